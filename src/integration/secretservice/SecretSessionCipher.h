#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// How the secrets of one keyring session cross the bus. "plain": as they are. The
// "dh-ietf1024-sha256-aes128-cbc-pkcs7" algorithm: a Diffie-Hellman exchange in the 1024-bit MODP
// group of RFC 2409, the shared value (padded to the group's 128 bytes) through HKDF-SHA256 with no
// salt and no info into a 16-byte key, then AES-128-CBC with PKCS#7 padding and a fresh IV per secret
// (the IV travels as the secret's parameters).
class SecretSessionCipher
{
public:
    virtual ~SecretSessionCipher() = default;

    // The cipher of a new session for the algorithm the client asked for, with the client's input
    // (its public key for the exchange; empty for plain). Null when the algorithm is unknown
    // (*unsupported set) or the input is not valid (*unsupported cleared). *output is what the
    // client gets back: our public key, or empty for plain.
    static std::unique_ptr<SecretSessionCipher> Open(const QString& algorithm, const QByteArray& input,
                                                     QByteArray* output, bool* unsupported);

    static QString PlainAlgorithm();
    static QString DhAlgorithm();

    // Seals a secret for the client: parameters and value as the secret structure carries them.
    virtual void Seal(const QByteArray& secret, QByteArray* parameters, QByteArray* value) const = 0;
    // Opens a secret from the client; false when it does not decrypt (wrong IV size, bad padding).
    virtual bool Unseal(const QByteArray& parameters, const QByteArray& value, QByteArray* secret) const = 0;
};
