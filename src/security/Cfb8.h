#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <string>

// Cipher feedback with 8-bit segments (NIST SP 800-38A): each byte is xored with the first byte of the
// encrypted shift register, which then takes in the ciphertext byte. `cipher` is a Botan block cipher
// name ("AES-256", "Blowfish", "Twofish"); `iv` is one block of that cipher.
enum class Cfb8Direction
{
    Encrypt,
    Decrypt
};

QByteArray Cfb8(const std::string& cipher, const std::uint8_t* key, std::size_t keySize,
                const std::uint8_t* iv, QByteArray data, Cfb8Direction direction);
