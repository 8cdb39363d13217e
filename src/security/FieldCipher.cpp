#include "security/FieldCipher.h"

#include "security/Base64Decoders.h"
#include "security/KDFx.h"
#include "security/Whirlpool0.h"
#include "security/cmCTSx.h"

#include <botan/mem_ops.h>
#include <botan/system_rng.h>

// Constants of the stored format: every build that opens the same databases needs the same values.
const char* const kVerificationConstant = "Trelvani database key verification text";

namespace {

constexpr std::size_t kSeedSize = 16;
constexpr std::size_t kTagSize = 16;
constexpr std::uint8_t kFixedSeed[kSeedSize] = {0xED, 0xF0, 0x12, 0x7D, 0xA5, 0x21, 0x82, 0x23,
                                                0xD3, 0x6C, 0x2F, 0x29, 0xFB, 0x2C, 0x61, 0x7B};

// The frame around the text, in code units. The plain decryption drops it without looking at it; the
// checked one requires it, because the tag cannot see a change in the head of a full block that the
// short tail later shifts out of the feedback register, and such a change garbles the tail, which
// holds the foot.
constexpr char16_t kHead[] = u"!+1!";
constexpr char16_t kFoot[] = u"?-7?";
constexpr std::size_t kFrameUnits = 4;

using Bytes = Botan::secure_vector<std::uint8_t>;

// UTF-16 little-endian, whatever the byte order of the machine.
void putUnit(std::uint8_t* out, char16_t unit)
{
    out[0] = static_cast<std::uint8_t>(unit);
    out[1] = static_cast<std::uint8_t>(unit >> 8);
}

void putUnits(std::uint8_t* out, const char16_t* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        putUnit(out + 2 * i, units[i]);
}

Bytes utf16Bytes(const QString& text)
{
    Bytes bytes(2 * static_cast<std::size_t>(text.size()));
    putUnits(bytes.data(), reinterpret_cast<const char16_t*>(text.utf16()),
             static_cast<std::size_t>(text.size()));
    return bytes;
}

Bytes deriveKey(const QString& key, const std::uint8_t* seed)
{
    const Bytes keyBytes = utf16Bytes(key);
    return KDFx(keyBytes.data(), keyBytes.size(), seed, kSeedSize);
}

// The decoded parts of a stored text: seed, ciphertext of n bytes (n may be any size, also odd,
// for a text this program did not write), tag. Empty when there are fewer bytes than seed and tag.
struct Decrypted
{
    bool decoded = false;
    Bytes plain;
    bool intact = false; // tag and frame both as written
};

bool hasUnits(const std::uint8_t* bytes, const char16_t* units, std::size_t count)
{
    std::uint8_t expected[2 * kFrameUnits];
    putUnits(expected, units, count);
    return Botan::constant_time_compare(bytes, expected, 2 * count);
}

// Whole code units only, room for both halves of the frame, and each half where it belongs.
bool frameMatches(const Bytes& plain)
{
    const std::size_t n = plain.size();
    if (n % 2 != 0 || n < 4 * kFrameUnits)
        return false;
    // Both halves are compared whatever the first gives, so the timing does not tell which failed.
    const bool head = hasUnits(plain.data(), kHead, kFrameUnits);
    const bool foot = hasUnits(plain.data() + n - 2 * kFrameUnits, kFoot, kFrameUnits);
    return head && foot;
}

Decrypted decryptStored(const QString& stored, const QString& key, bool checkTag)
{
    Decrypted result;
    const QByteArray raw = DecodeFieldBase64(stored);
    if (static_cast<std::size_t>(raw.size()) < kSeedSize + kTagSize)
        return result;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(raw.constData());
    const std::size_t n = static_cast<std::size_t>(raw.size()) - kSeedSize - kTagSize;

    cmCTSx mode(deriveKey(key, bytes).data());
    result.plain.resize(n);
    mode.decrypt(bytes + kSeedSize, result.plain.data(), n);
    result.decoded = true;
    if (checkTag) {
        std::uint8_t tag[kTagSize];
        mode.CalcMAC(tag);
        // Constant time: how far a forged tag matches must not show in the timing.
        const bool tagMatches = Botan::constant_time_compare(tag, bytes + kSeedSize + n, kTagSize);
        result.intact = frameMatches(result.plain) && tagMatches;
    }
    return result;
}

} // namespace

QString EncryptText(const QString& text, const QString& key, bool randomSeed)
{
    const std::size_t units = kFrameUnits + static_cast<std::size_t>(text.size()) + kFrameUnits;
    const std::size_t n = 2 * units;
    Bytes raw(kSeedSize + n + kTagSize);
    std::uint8_t* seed = raw.data();
    std::uint8_t* body = seed + kSeedSize;

    if (randomSeed)
        Botan::system_rng().randomize(seed, kSeedSize);
    else
        Botan::copy_mem(seed, kFixedSeed, kSeedSize);

    putUnits(body, kHead, kFrameUnits);
    putUnits(body + 2 * kFrameUnits, reinterpret_cast<const char16_t*>(text.utf16()),
             static_cast<std::size_t>(text.size()));
    putUnits(body + n - 2 * kFrameUnits, kFoot, kFrameUnits);

    cmCTSx mode(deriveKey(key, seed).data());
    mode.encrypt(body, body, n);
    mode.CalcMAC(body + n);

    const QByteArray encoded =
        QByteArray::fromRawData(reinterpret_cast<const char*>(raw.data()), static_cast<qsizetype>(raw.size()))
            .toBase64();
    return QString::fromLatin1(encoded);
}

namespace {

QString textOf(const Decrypted& d)
{
    const std::size_t units = d.plain.size() / 2;
    if (units <= 2 * kFrameUnits)
        return QString();
    QString text(static_cast<qsizetype>(units - 2 * kFrameUnits), Qt::Uninitialized);
    QChar* out = text.data();
    const std::uint8_t* in = d.plain.data() + 2 * kFrameUnits;
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(static_cast<char16_t>(in[2 * i] | (in[2 * i + 1] << 8)));
    return text;
}

} // namespace

QString DecryptText(const QString& stored, const QString& key)
{
    try {
        return textOf(decryptStored(stored, key, false));
    } catch (...) {
        // Only allocation failure on absurd input can get here; a stored text that cannot be read
        // reads as empty.
        return QString();
    }
}

bool DecryptCheckedText(const QString& stored, const QString& key, QString& text)
{
    try {
        const Decrypted d = decryptStored(stored, key, true);
        if (!d.decoded || !d.intact)
            return false;
        text = textOf(d);
        return true;
    } catch (...) {
        return false;
    }
}

bool CheckDecryptText(const QString& stored, const QString& key)
{
    try {
        const Decrypted d = decryptStored(stored, key, true);
        return d.decoded && d.intact;
    } catch (...) {
        return false;
    }
}
