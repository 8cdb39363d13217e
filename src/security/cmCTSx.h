#pragma once

#include <botan/block_cipher.h>
#include <cstddef>
#include <cstdint>
#include <memory>

// The chaining mode of the field format over AES-256. The feedback register F starts as the
// encryption of sixteen 0xFF bytes. Full blocks: C = AES(P xor F), then F = F xor C. The short tail is
// taken byte by byte: c = p xor AES(F)[0], then F shifts left one byte and its new last byte is the old
// last byte xor c. The tag (`CalcMAC`) is AES(F) with the final F. A tail of t bytes shifts the first t
// bytes of F out before the tag is made, so the first t bytes of each full block do not reach the tag.
// One object carries one message: encrypt or decrypt it in one call or in pieces, then take the tag.
class cmCTSx
{
public:
    static constexpr std::size_t kBlockSize = 16;
    static constexpr std::size_t kKeySize = 32;

    explicit cmCTSx(const std::uint8_t* key);
    ~cmCTSx();
    cmCTSx(const cmCTSx&) = delete;
    cmCTSx& operator=(const cmCTSx&) = delete;

    // Full blocks while 16 bytes remain, then the short tail: the whole message in one call.
    void encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
    void decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size);
    void CalcMAC(std::uint8_t* tag) const;

private:
    void tailByte(std::uint8_t cipherByte);

    std::unique_ptr<Botan::BlockCipher> m_aes;
    std::uint8_t m_feedback[kBlockSize];
};
