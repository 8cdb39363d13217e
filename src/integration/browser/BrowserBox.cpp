/*
 * Wraps libsodium's crypto_box for the browser protocol over QByteArray buffers. Ready starts the
 * library once. The other calls check it first and then return empty or false results instead of
 * calling into an unstarted library. Seal and Open also refuse any nonce or key whose size is not
 * the one crypto_box expects, so callers may pass decoded protocol fields straight in.
 */
#include "integration/browser/BrowserBox.h"

#include <sodium.h>

namespace BrowserBox {

bool Ready()
{
    // A function-local static, so sodium_init runs on the first call only and later calls reuse
    // its result; it reports failure as -1 and success as 0 or 1.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

KeyPair NewKeyPair()
{
    KeyPair pair;
    // Without the library both arrays stay empty, which Seal and Open then refuse by their size.
    if (!Ready())
        return pair;
    pair.publicKey.resize(crypto_box_PUBLICKEYBYTES);
    pair.secretKey.resize(crypto_box_SECRETKEYBYTES);
    crypto_box_keypair(reinterpret_cast<unsigned char*>(pair.publicKey.data()),
                       reinterpret_cast<unsigned char*>(pair.secretKey.data()));
    return pair;
}

QByteArray RandomNonce()
{
    QByteArray nonce(crypto_box_NONCEBYTES, '\0');
    if (Ready())
        randombytes_buf(nonce.data(), size_t(nonce.size()));
    return nonce;
}

QByteArray Incremented(const QByteArray& nonce)
{
    QByteArray next = nonce;
    sodium_increment(reinterpret_cast<unsigned char*>(next.data()), size_t(next.size()));
    return next;
}

QByteArray Seal(const QByteArray& plain, const QByteArray& nonce, const QByteArray& theirPublic,
                const QByteArray& ourSecret)
{
    if (!Ready() || nonce.size() != crypto_box_NONCEBYTES ||
        theirPublic.size() != crypto_box_PUBLICKEYBYTES || ourSecret.size() != crypto_box_SECRETKEYBYTES)
        return {};
    // The box is the plain text plus the 16-byte MAC, e.g. 10 bytes of plain text give a 26-byte
    // box.
    QByteArray box(plain.size() + int(crypto_box_MACBYTES), '\0');
    if (crypto_box_easy(reinterpret_cast<unsigned char*>(box.data()),
                        reinterpret_cast<const unsigned char*>(plain.constData()), size_t(plain.size()),
                        reinterpret_cast<const unsigned char*>(nonce.constData()),
                        reinterpret_cast<const unsigned char*>(theirPublic.constData()),
                        reinterpret_cast<const unsigned char*>(ourSecret.constData())) != 0)
        return {};
    return box;
}

bool Open(const QByteArray& box, const QByteArray& nonce, const QByteArray& theirPublic,
          const QByteArray& ourSecret, QByteArray* plain)
{
    if (!Ready() || box.size() < int(crypto_box_MACBYTES) || nonce.size() != crypto_box_NONCEBYTES ||
        theirPublic.size() != crypto_box_PUBLICKEYBYTES || ourSecret.size() != crypto_box_SECRETKEYBYTES)
        return false;
    // Opening gives back the box minus the MAC, so a 16-byte box opens to empty text; plain is
    // written only after the box authenticates.
    QByteArray out(box.size() - int(crypto_box_MACBYTES), '\0');
    if (crypto_box_open_easy(reinterpret_cast<unsigned char*>(out.data()),
                             reinterpret_cast<const unsigned char*>(box.constData()), size_t(box.size()),
                             reinterpret_cast<const unsigned char*>(nonce.constData()),
                             reinterpret_cast<const unsigned char*>(theirPublic.constData()),
                             reinterpret_cast<const unsigned char*>(ourSecret.constData())) != 0)
        return false;
    *plain = out;
    return true;
}

void Wipe(QByteArray& secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace BrowserBox
