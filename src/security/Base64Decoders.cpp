/*
 * Two Base64 decoders sharing one 128-entry lookup of alphabet values, built at compile time, with
 * -1 for characters outside the alphabet.
 */
#include "security/Base64Decoders.h"

#include <array>

namespace {

constexpr int kNotInAlphabet = -1;

constexpr std::array<signed char, 128> makeValues()
{
    std::array<signed char, 128> values{};
    for (auto& v : values)
        v = kNotInAlphabet;
    const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    return values;
}

constexpr std::array<signed char, 128> kValues = makeValues();

inline int valueOf(unsigned c)
{
    // Code units of 128 and above, such as any non-ASCII QChar, map to not-in-alphabet without
    // indexing the table.
    return c < kValues.size() ? kValues[c] : kNotInAlphabet;
}

} // namespace

QByteArray DecodeFieldBase64(QStringView text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    unsigned bits = 0;
    int bitCount = 0;
    for (const QChar ch : text) {
        const unsigned c = ch.unicode();
        if (c == '=')
            break;
        const int v = valueOf(c);
        if (v == kNotInAlphabet)
            continue;
        // At most 11 bits are ever pending, so masking to 16 loses nothing. Example "TQ": 19, then
        // 16, gives 0x4D0; with 12 bits the byte (0x4D0 >> 4) & 0xFF = 0x4D is emitted and 4 bits
        // stay.
        bits = ((bits << 6) | static_cast<unsigned>(v)) & 0xFFFF;
        bitCount += 6;
        if (bitCount >= 8) {
            bitCount -= 8;
            out.append(static_cast<char>((bits >> bitCount) & 0xFF));
        }
    }
    return out;
}

QByteArray DecodeLegacyBase64(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size() / 4 * 3);
    for (qsizetype at = 0; at + 4 <= text.size(); at += 4) {
        unsigned group = 0;
        for (int i = 0; i < 4; ++i) {
            const int v = valueOf(static_cast<unsigned char>(text[at + i]));
            // Invalid characters count as zero bits, so the group still yields bytes.
            group = (group << 6) | static_cast<unsigned>(v == kNotInAlphabet ? 0 : v);
        }
        // The third place is tested first: "TQ==" gives 1 byte, "TWE=" gives 2, and "=" only in
        // the third place still gives 1.
        const int bytes = text[at + 2] == '=' ? 1 : text[at + 3] == '=' ? 2 : 3;
        for (int i = 0; i < bytes; ++i)
            out.append(static_cast<char>((group >> (16 - 8 * i)) & 0xFF));
    }
    return out;
}
