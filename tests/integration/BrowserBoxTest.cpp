/*
 * Checks that the box `Seal` makes opens only with the peer keys that match the sealing ones and
 * the same nonce. A wrong sender key, the next nonce, a flipped last byte and a truncated box all
 * fail to open it, and a 23-byte nonce gives an empty result. It also checks that `Incremented`
 * counts up from byte 0 with a carry.
 */
#include "integration/browser/BrowserBox.h"

#include <gtest/gtest.h>

TEST(BrowserBox, SealedTextOpensOnlyWithTheMatchingKeysAndNonce)
{
    const BrowserBox::KeyPair a = BrowserBox::NewKeyPair();
    const BrowserBox::KeyPair b = BrowserBox::NewKeyPair();
    const BrowserBox::KeyPair c = BrowserBox::NewKeyPair();
    const QByteArray nonce = BrowserBox::RandomNonce();
    const QByteArray box = BrowserBox::Seal("secret text", nonce, b.publicKey, a.secretKey);
    ASSERT_FALSE(box.isEmpty());

    QByteArray plain;
    ASSERT_TRUE(BrowserBox::Open(box, nonce, a.publicKey, b.secretKey, &plain));
    EXPECT_EQ(plain, "secret text");
    EXPECT_FALSE(BrowserBox::Open(box, nonce, c.publicKey, b.secretKey, &plain));
    EXPECT_FALSE(BrowserBox::Open(box, BrowserBox::Incremented(nonce), a.publicKey, b.secretKey, &plain));
    QByteArray altered = box;
    // Flips the lowest bit of the last byte, so the box length stays the same while its content
    // changes.
    altered[altered.size() - 1] = char(altered[altered.size() - 1] ^ 1);
    EXPECT_FALSE(BrowserBox::Open(altered, nonce, a.publicKey, b.secretKey, &plain));
    EXPECT_FALSE(BrowserBox::Open(box.left(10), nonce, a.publicKey, b.secretKey, &plain));
    EXPECT_TRUE(BrowserBox::Seal("x", nonce.left(23), b.publicKey, a.secretKey).isEmpty());
}

TEST(BrowserBox, NonceIncrementsAsALittleEndianNumberWithCarry)
{
    // Bytes 0 and 1 are 0xff, so the increment carries twice: bytes 0 and 1 become 0 and byte 2
    // becomes 1, and the rest is left as it was.
    QByteArray nonce(24, '\0');
    nonce[0] = char(0xff);
    nonce[1] = char(0xff);
    const QByteArray next = BrowserBox::Incremented(nonce);
    EXPECT_EQ(quint8(next[0]), 0);
    EXPECT_EQ(quint8(next[1]), 0);
    EXPECT_EQ(quint8(next[2]), 1);
    EXPECT_EQ(next.mid(3), nonce.mid(3));

    // Every byte at 0xff wraps around to 24 zero bytes.
    const QByteArray top(24, char(0xff));
    EXPECT_EQ(BrowserBox::Incremented(top), QByteArray(24, '\0'));
}
