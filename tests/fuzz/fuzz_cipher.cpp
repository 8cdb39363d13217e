// libFuzzer target for the readers of stored secrets. The first byte chooses what is exercised, the
// second the key length; then the key, then the stored text (or the text to encrypt).
#include "security/FieldCipher.h"
#include "security/LegacyCipher.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

QString Utf16(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const unsigned mode = data[0] % 4;
    const std::size_t keySize = data[1] < size - 2 ? data[1] : size - 2;
    const std::uint8_t* rest = data + 2 + keySize;
    const std::size_t restSize = size - 2 - keySize;
    const QByteArray keyBytes(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(keySize));
    const QByteArray restBytes(reinterpret_cast<const char*>(rest), static_cast<qsizetype>(restSize));

    switch (mode) {
    case 0: // a stored field text as bytes (Latin-1), the usual shape of hostile input
    case 1: // a stored field text of arbitrary UTF-16 code units
    {
        const QString stored = mode == 0 ? QString::fromLatin1(restBytes) : Utf16(rest, restSize);
        const QString key = QString::fromLatin1(keyBytes);
        const QString text = DecryptText(stored, key);
        CheckDecryptText(stored, key);
        Require(text.size() <= stored.size());
        break;
    }
    case 2: // a stored legacy text
        LegacyDecryptText(restBytes, keyBytes);
        break;
    case 3: // any text and key come back through the field cipher
    {
        const QString text = Utf16(rest, restSize);
        const QString key = Utf16(data + 2, keySize);
        const QString stored = EncryptText(text, key, false);
        Require(DecryptText(stored, key) == text);
        Require(CheckDecryptText(stored, key));
        break;
    }
    }
    return 0;
}
