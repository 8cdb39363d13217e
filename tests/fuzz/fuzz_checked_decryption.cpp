// libFuzzer target for the checked decryption under a fixed key. The first byte chooses:
// - 0: the rest is a stored text as it stands in a database or sync file;
// - 1: the rest is a text; it is encrypted, then the byte at the position that the first two bytes
//      of the text name is changed by the third (not 0): only a change the tag cannot see may pass;
// - else: the input is a decoded value (seed, ciphertext, tag) of random bytes.
// Whatever passes reads the same through the plain decryption.
#include "FuzzSupport.h"
#include "security/Base64Decoders.h"
#include "security/FieldCipher.h"

#include <QByteArray>

namespace {

const QString kKey = QStringLiteral("fixed key of the fuzz target");

bool accepted(const QString& stored, QString& text)
{
    const bool ok = DecryptCheckedText(stored, kKey, text);
    Require(ok == CheckDecryptText(stored, kKey));
    if (ok)
        Require(DecryptText(stored, kKey) == text);
    return ok;
}

// The bytes of a value whose change the tag cannot see: with a tail of t bytes, the first t bytes of
// each full block.
bool tagBlind(qsizetype units, qsizetype at)
{
    const qsizetype n = 2 * (units + 8);
    const qsizetype t = 2 * (units % 8);
    const qsizetype offset = at - 16;
    return offset >= 0 && offset < n / 16 * 16 && offset % 16 < t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    QString text;
    switch (data[0]) {
    case 0:
        accepted(QString::fromLatin1(rest), text);
        break;
    case 1: {
        if (rest.size() < 3 || rest[2] == 0)
            return 0;
        const QString original = Utf16(data + 4, size - 4);
        QByteArray raw = DecodeFieldBase64(EncryptText(original, kKey, false));
        const qsizetype at =
            ((static_cast<std::uint8_t>(rest[0]) << 8) | static_cast<std::uint8_t>(rest[1])) % raw.size();
        raw[at] = static_cast<char>(raw[at] ^ rest[2]);
        if (accepted(QString::fromLatin1(raw.toBase64()), text)) {
            Require(tagBlind(original.size(), at));
            Require(text != original);
        }
        break;
    }
    default:
        accepted(
            QString::fromLatin1(
                QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).toBase64()),
            text);
        break;
    }
    return 0;
}
