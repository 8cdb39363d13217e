/*
 * Implements the two session algorithms a client may open. With plain, secrets travel unchanged.
 * With DH, the service uses the 1024-bit IETF MODP group and HKDF-SHA-256 to derive a 16-byte key
 * for AES-128-CBC with PKCS7 padding. Open picks the cipher by name; for DH it checks the client's
 * public value, makes a fresh key pair, derives the shared key and hands back the service's own
 * public value. Each cipher then seals outgoing secrets and unseals incoming ones with that key.
 */
#include "integration/secretservice/SecretSessionCipher.h"

#include <botan/auto_rng.h>
#include <botan/cipher_mode.h>
#include <botan/dh.h>
#include <botan/dl_group.h>
#include <botan/kdf.h>
#include <botan/pubkey.h>

namespace {

const uint8_t* bytes(const QByteArray& data)
{
    return reinterpret_cast<const uint8_t*>(data.constData());
}

QByteArray toQByteArray(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size));
}

class PlainCipher final : public SecretSessionCipher
{
public:
    void Seal(const QByteArray& secret, QByteArray* parameters, QByteArray* value) const override
    {
        // Plain sends no parameters, and the value is the secret as it is.
        parameters->clear();
        *value = secret;
    }
    bool Unseal(const QByteArray&, const QByteArray& value, QByteArray* secret) const override
    {
        *secret = value;
        return true;
    }
};

class AesCipher final : public SecretSessionCipher
{
public:
    explicit AesCipher(Botan::secure_vector<uint8_t> key) : m_key(std::move(key)) {}

    void Seal(const QByteArray& secret, QByteArray* parameters, QByteArray* value) const override
    {
        Botan::AutoSeeded_RNG rng;
        // Every seal draws a fresh random 16-byte IV and sends it as the parameters. PKCS7 always
        // pads, so a 5-byte secret seals to 16 bytes and a 16-byte secret seals to 32.
        const Botan::secure_vector<uint8_t> iv = rng.random_vec(16);
        auto mode = Botan::Cipher_Mode::create_or_throw("AES-128/CBC/PKCS7", Botan::ENCRYPTION);
        mode->set_key(m_key);
        mode->start(iv);
        Botan::secure_vector<uint8_t> buffer(secret.begin(), secret.end());
        mode->finish(buffer);
        *parameters = toQByteArray(iv.data(), iv.size());
        *value = toQByteArray(buffer.data(), buffer.size());
    }

    bool Unseal(const QByteArray& parameters, const QByteArray& value, QByteArray* secret) const override
    {
        // Refuses before decrypting: the IV must be 16 bytes, and the ciphertext must be non-empty
        // whole 16-byte blocks.
        if (parameters.size() != 16 || value.isEmpty() || value.size() % 16 != 0)
            return false;
        try {
            auto mode = Botan::Cipher_Mode::create_or_throw("AES-128/CBC/PKCS7", Botan::DECRYPTION);
            mode->set_key(m_key);
            mode->start(bytes(parameters), 16);
            Botan::secure_vector<uint8_t> buffer(value.begin(), value.end());
            mode->finish(buffer);
            *secret = toQByteArray(buffer.data(), buffer.size());
            return true;
        } catch (const std::exception&) {
            return false; // bad padding
        }
    }

private:
    Botan::secure_vector<uint8_t> m_key;
};

std::unique_ptr<SecretSessionCipher> openDh(const QByteArray& clientPublic, QByteArray* output)
{
    try {
        Botan::AutoSeeded_RNG rng;
        const Botan::DL_Group group("modp/ietf/1024");
        // The client's bytes are read as a big-endian unsigned number. Empty input decodes to 0
        // and so fails the range check below.
        const Botan::BigInt y = Botan::BigInt::decode(bytes(clientPublic), clientPublic.size());
        // 1 and p - 1 (and anything outside the group) would make the shared value guessable.
        if (clientPublic.isEmpty() || y <= 1 || y >= group.get_p() - 1)
            return nullptr;
        // Each session gets its own new private key.
        const Botan::DH_PrivateKey own(rng, group);
        Botan::PK_Key_Agreement agreement(own, rng, "Raw");
        // The raw value comes padded to the length of the prime, as the clients pad theirs.
        const Botan::SymmetricKey shared = agreement.derive_key(0, bytes(clientPublic), clientPublic.size());
        const std::unique_ptr<Botan::KDF> hkdf = Botan::KDF::create_or_throw("HKDF(SHA-256)");
        // The 16 bytes that HKDF derives from the shared value, with empty salt and label, become
        // the AES-128 key.
        Botan::secure_vector<uint8_t> key =
            hkdf->derive_key(16, shared.bits_of(), std::string(), std::string());
        const std::vector<uint8_t> ownPublic = own.public_value();
        *output = toQByteArray(ownPublic.data(), ownPublic.size());
        return std::make_unique<AesCipher>(std::move(key));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

QString SecretSessionCipher::PlainAlgorithm()
{
    return QStringLiteral("plain");
}

QString SecretSessionCipher::DhAlgorithm()
{
    return QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7");
}

std::unique_ptr<SecretSessionCipher> SecretSessionCipher::Open(const QString& algorithm,
                                                               const QByteArray& input, QByteArray* output,
                                                               bool* unsupported)
{
    // output and unsupported are reset first, so the caller sees defined values on every return
    // path.
    output->clear();
    *unsupported = false;
    if (algorithm == PlainAlgorithm())
        return std::make_unique<PlainCipher>();
    if (algorithm == DhAlgorithm())
        return openDh(input, output);
    *unsupported = true;
    return nullptr;
}
