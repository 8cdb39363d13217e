/*
 * Checks Cfb8 with AES-256 against fixed known answers in both directions. It also checks that
 * encrypting any prefix of the plaintext gives the same-length prefix of the ciphertext, so no
 * padding or block alignment is involved.
 */
#include "security/Cfb8.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

// NIST SP 800-38A, F.3.17 and F.3.18: CFB8-AES256.
const QByteArray kKey =
    QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const QByteArray kIv = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray kPlain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d");
// Eighteen bytes is one AES block plus two, so the prefix loop also covers zero and lengths that
// end partway through a block.
const QByteArray kCipher = QByteArray::fromHex("dc1f1a8520a64db55fcc8ac554844e889700");

// Views the QByteArray's bytes as unsigned for the key and IV parameters.
const std::uint8_t* Bytes(const QByteArray& data)
{
    return reinterpret_cast<const std::uint8_t*>(data.constData());
}

TEST(Cfb8, Aes256KnownAnswerBothWays)
{
    EXPECT_EQ(Cfb8("AES-256", Bytes(kKey), kKey.size(), Bytes(kIv), kPlain, Cfb8Direction::Encrypt).toHex(),
              kCipher.toHex());
    EXPECT_EQ(Cfb8("AES-256", Bytes(kKey), kKey.size(), Bytes(kIv), kCipher, Cfb8Direction::Decrypt).toHex(),
              kPlain.toHex());
}

TEST(Cfb8, EveryPrefixEncryptsToThePrefixOfTheCiphertext)
{
    // Byte-wise feedback: no padding, any length.
    for (int size = 0; size <= kPlain.size(); ++size)
        EXPECT_EQ(
            Cfb8("AES-256", Bytes(kKey), kKey.size(), Bytes(kIv), kPlain.left(size), Cfb8Direction::Encrypt),
            kCipher.left(size));
}

} // namespace
