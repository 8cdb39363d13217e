#include "security/LegacyCipher.h"

#include "security/Base64Decoders.h"
#include "security/Cfb8.h"

#include <botan/block_cipher.h>
#include <botan/hash.h>
#include <botan/secmem.h>
#include <cstring>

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

} // namespace

// One stage keyed: its block cipher and its initial vector (the zero block encrypted once).
struct LegacyCipherKey::Stage
{
    std::unique_ptr<Botan::BlockCipher> cipher;
    Botan::secure_vector<std::uint8_t> iv;

    // CFB with 8-bit segments: each byte is xored with the first byte of the encrypted register, which
    // then takes in the ciphertext byte.
    QByteArray run(QByteArray data, Cfb8Direction direction) const
    {
        const std::size_t block = iv.size();
        Botan::secure_vector<std::uint8_t> reg = iv;
        Botan::secure_vector<std::uint8_t> out(block);
        auto* p = reinterpret_cast<std::uint8_t*>(data.data());
        for (qsizetype i = 0; i < data.size(); ++i) {
            cipher->encrypt(reg.data(), out.data());
            const std::uint8_t in = p[i];
            p[i] = static_cast<std::uint8_t>(in ^ out[0]);
            const std::uint8_t feedback = direction == Cfb8Direction::Encrypt ? p[i] : in;
            std::memmove(reg.data(), reg.data() + 1, block - 1);
            reg[block - 1] = feedback;
        }
        return data;
    }
};

LegacyCipherKey::LegacyCipherKey(const QByteArray& key)
{
    const auto digest = keyDigest(key);
    for (const auto& spec : kStages) {
        auto stage = std::make_unique<Stage>();
        stage->cipher = Botan::BlockCipher::create_or_throw(spec.cipher);
        stage->cipher->set_key(digest.data(), spec.keySize);
        stage->iv.assign(stage->cipher->block_size(), 0);
        stage->cipher->encrypt(stage->iv);
        m_stages.push_back(std::move(stage));
    }
}

LegacyCipherKey::~LegacyCipherKey() = default;

QByteArray LegacyCipherKey::encrypt(const QByteArray& text) const
{
    QByteArray s = kHead + text + kFoot;
    for (const auto& stage : m_stages)
        s = stage->run(s, Cfb8Direction::Encrypt).toBase64();
    return s;
}

QByteArray LegacyCipherKey::decrypt(const QByteArray& stored) const
{
    // Nothing here can fail on foreign input: the decoder takes any bytes and CFB-8 any length. The
    // guard covers allocation failure on absurd input, so that callers never see an exception.
    try {
        QByteArray s = stored;
        for (auto stage = m_stages.rbegin(); stage != m_stages.rend(); ++stage)
            s = (*stage)->run(DecodeLegacyBase64(s), Cfb8Direction::Decrypt);
        if (s.size() <= kFrameSize)
            return QByteArray();
        return s.mid(kFrameSize / 2, s.size() - kFrameSize);
    } catch (...) {
        return QByteArray();
    }
}

QByteArray LegacyEncryptText(const QByteArray& text, const QByteArray& key)
{
    return LegacyCipherKey(key).encrypt(text);
}

QByteArray LegacyDecryptText(const QByteArray& stored, const QByteArray& key)
{
    try {
        return LegacyCipherKey(key).decrypt(stored);
    } catch (...) {
        return QByteArray();
    }
}
