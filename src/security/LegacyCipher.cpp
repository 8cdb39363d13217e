#include "security/LegacyCipher.h"

#include "security/Base64Decoders.h"
#include "security/Cfb8.h"

#include <botan/block_cipher.h>
#include <botan/hash.h>
#include <botan/secmem.h>
#include <iterator>

namespace {

// The three stages, in the order of encryption; each keyed with the start of SHA-512 of the key bytes
// (the cipher's largest key size).
struct Stage
{
    const char* cipher;
    std::size_t keySize;
};

constexpr Stage kStages[] = {{"Blowfish", 56}, {"AES-256", 32}, {"Twofish", 32}};

// The frame around the text; decryption drops it without looking at it.
constexpr char kHead[] = "!+1!";
constexpr char kFoot[] = "?-7?";
constexpr int kFrameSize = 8;

Botan::secure_vector<std::uint8_t> keyDigest(const QByteArray& key)
{
    const auto sha = Botan::HashFunction::create_or_throw("SHA-512");
    sha->update(reinterpret_cast<const std::uint8_t*>(key.constData()), static_cast<std::size_t>(key.size()));
    return sha->final();
}

// The initial vector of a stage: the cipher's zero block encrypted once under the stage key.
Botan::secure_vector<std::uint8_t> initialVector(const Stage& stage, const std::uint8_t* key)
{
    const auto cipher = Botan::BlockCipher::create_or_throw(stage.cipher);
    cipher->set_key(key, stage.keySize);
    Botan::secure_vector<std::uint8_t> iv(cipher->block_size());
    cipher->encrypt(iv);
    return iv;
}

QByteArray runStage(const Stage& stage, const Botan::secure_vector<std::uint8_t>& digest,
                    const QByteArray& data, Cfb8Direction direction)
{
    const auto iv = initialVector(stage, digest.data());
    return Cfb8(stage.cipher, digest.data(), stage.keySize, iv.data(), data, direction);
}

} // namespace

QByteArray LegacyEncryptText(const QByteArray& text, const QByteArray& key)
{
    const auto digest = keyDigest(key);
    QByteArray s = kHead + text + kFoot;
    for (const Stage& stage : kStages)
        s = runStage(stage, digest, s, Cfb8Direction::Encrypt).toBase64();
    return s;
}

QByteArray LegacyDecryptText(const QByteArray& stored, const QByteArray& key)
{
    // Nothing here can fail on foreign input: the decoder takes any bytes and CFB-8 any length. The
    // guard covers allocation failure on absurd input, so that callers never see an exception.
    try {
        const auto digest = keyDigest(key);
        QByteArray s = stored;
        for (auto stage = std::rbegin(kStages); stage != std::rend(kStages); ++stage)
            s = runStage(*stage, digest, DecodeLegacyBase64(s), Cfb8Direction::Decrypt);
        if (s.size() <= kFrameSize)
            return QByteArray();
        return s.mid(kFrameSize / 2, s.size() - kFrameSize);
    } catch (...) {
        return QByteArray();
    }
}
