/*
 * Runs Botan's CFB mode with 8-bit segments over a copy of the data, in one call, returning it
 * encrypted or decrypted.
 */
#include "security/Cfb8.h"

#include <botan/block_cipher.h>
#include <botan/cipher_mode.h>

QByteArray Cfb8(const std::string& cipher, const std::uint8_t* key, std::size_t keySize,
                const std::uint8_t* iv, QByteArray data, Cfb8Direction direction)
{
    const auto mode = Botan::Cipher_Mode::create_or_throw(
        cipher + "/CFB(8)", direction == Cfb8Direction::Encrypt ? Botan::ENCRYPTION : Botan::DECRYPTION);
    mode->set_key(key, keySize);
    // The default nonce length is the cipher's block size, so iv must hold one full block.
    mode->start(iv, mode->default_nonce_length());
    // data is taken by value and processed in place, so the caller's array is untouched.
    if (!data.isEmpty())
        mode->process(reinterpret_cast<std::uint8_t*>(data.data()), static_cast<std::size_t>(data.size()));
    return data;
}
