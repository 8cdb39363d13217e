/*
 * Implements the field chaining mode on a Botan AES-256 cipher. The constructor keys the cipher
 * and sets the feedback register. encrypt and decrypt advance that register, first block by block
 * and then byte by byte, and CalcMAC encrypts the register as it stands into the tag.
 */
#include "security/cmCTSx.h"

#include <botan/mem_ops.h>

cmCTSx::cmCTSx(const std::uint8_t* key) : m_aes(Botan::BlockCipher::create_or_throw("AES-256"))
{
    m_aes->set_key(key, kKeySize);
    for (auto& b : m_feedback)
        b = 0xFF;
    m_aes->encrypt(m_feedback);
}

cmCTSx::~cmCTSx()
{
    // The register depends on the key and the message, so it is scrubbed when the object goes.
    Botan::secure_scrub_memory(m_feedback, sizeof m_feedback);
}

void cmCTSx::tailByte(std::uint8_t cipherByte)
{
    // Example: F = f0..f15 becomes f1..f15 followed by (f15 xor c). Encryption and decryption both
    // pass the ciphertext byte, so both sides keep the same register.
    const std::uint8_t last = m_feedback[kBlockSize - 1];
    for (std::size_t i = 0; i + 1 < kBlockSize; ++i)
        m_feedback[i] = m_feedback[i + 1];
    m_feedback[kBlockSize - 1] = static_cast<std::uint8_t>(last ^ cipherByte);
}

void cmCTSx::encrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    std::size_t at = 0;
    // size - at never underflows, because at grows only while a full block remains.
    for (; size - at >= kBlockSize; at += kBlockSize) {
        for (std::size_t i = 0; i < kBlockSize; ++i)
            out[at + i] = in[at + i] ^ m_feedback[i];
        m_aes->encrypt(out + at);
        Botan::xor_buf(m_feedback, out + at, kBlockSize);
    }
    std::uint8_t stream[kBlockSize];
    for (; at < size; ++at) {
        m_aes->encrypt(m_feedback, stream);
        out[at] = in[at] ^ stream[0];
        tailByte(out[at]);
    }
    Botan::secure_scrub_memory(stream, sizeof stream);
}

void cmCTSx::decrypt(const std::uint8_t* in, std::uint8_t* out, std::size_t size)
{
    std::size_t at = 0;
    std::uint8_t block[kBlockSize];
    for (; size - at >= kBlockSize; at += kBlockSize) {
        // `in` and `out` may be the same buffer: keep the ciphertext block for the feedback.
        Botan::copy_mem(block, in + at, kBlockSize);
        m_aes->decrypt(block, out + at);
        Botan::xor_buf(out + at, m_feedback, kBlockSize);
        Botan::xor_buf(m_feedback, block, kBlockSize);
    }
    for (; at < size; ++at) {
        const std::uint8_t c = in[at];
        m_aes->encrypt(m_feedback, block);
        out[at] = c ^ block[0];
        tailByte(c);
    }
    Botan::secure_scrub_memory(block, sizeof block);
}

void cmCTSx::CalcMAC(std::uint8_t* tag) const
{
    m_aes->encrypt(m_feedback, tag);
}
