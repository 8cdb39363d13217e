#pragma once

#include <QByteArray>

// NaCl's crypto_box (X25519, XSalsa20-Poly1305) as the browser protocol uses it, from libsodium.
// Keys and nonces are raw bytes here; the protocol carries them in Base64.
namespace BrowserBox {

constexpr int kKeyBytes = 32;
constexpr int kNonceBytes = 24;

struct KeyPair
{
    QByteArray publicKey;
    QByteArray secretKey;
};

// False when libsodium cannot start (it then refuses every call below).
bool Ready();
KeyPair NewKeyPair();
QByteArray RandomNonce();
// The nonce plus one, read as a little-endian number (the protocol's answer nonce).
QByteArray Incremented(const QByteArray& nonce);

// The box of plain for theirPublic from ourSecret; empty when a key or the nonce has the wrong size.
QByteArray Seal(const QByteArray& plain, const QByteArray& nonce, const QByteArray& theirPublic,
                const QByteArray& ourSecret);
// The plain text of a box; false when it does not open (wrong keys, altered, too short).
bool Open(const QByteArray& box, const QByteArray& nonce, const QByteArray& theirPublic,
          const QByteArray& ourSecret, QByteArray* plain);

// Overwrites a secret in place.
void Wipe(QByteArray& secret);

} // namespace BrowserBox
