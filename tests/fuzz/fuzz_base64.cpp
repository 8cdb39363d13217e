// libFuzzer target for the two Base64 readers of the stored formats. The first byte chooses the
// reader and how the rest is read as text.
#include "FuzzSupport.h"
#include "security/Base64Decoders.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t* rest = data + 1;
    const std::size_t restSize = size - 1;
    const QByteArray bytes(reinterpret_cast<const char*>(rest), static_cast<qsizetype>(restSize));
    switch (data[0] % 3) {
    case 0:
    case 1: {
        const QString text = data[0] % 3 == 0 ? QString::fromLatin1(bytes) : Utf16(rest, restSize);
        const QByteArray decoded = DecodeFieldBase64(text);
        // Six bits a character at most.
        Require(decoded.size() <= text.size() * 3 / 4);
        // Clean Base64 of what came out reads back the same.
        Require(DecodeFieldBase64(QString::fromLatin1(decoded.toBase64())) == decoded);
        break;
    }
    case 2: {
        const QByteArray decoded = DecodeLegacyBase64(bytes);
        // Groups of four characters give three bytes at most; an incomplete last group nothing.
        Require(decoded.size() <= bytes.size() / 4 * 3);
        Require(DecodeLegacyBase64(decoded.toBase64()) == decoded);
        break;
    }
    }
    return 0;
}
