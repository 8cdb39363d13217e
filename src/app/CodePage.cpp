/*
 * Converts text to and from single-byte legacy bytes. Page 1252 uses a built-in table, and any
 * other page uses Qt's "windows-N" codec, with the table as the fallback when Qt has no such
 * codec. The page is read from the settings on each call unless a LegacyCodePagePin holds it in a
 * shared global.
 */
#include "app/CodePage.h"

#include "app/Settings.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <atomic>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks the five unassigned bytes,
// which Windows maps to the control characters of the same value.
constexpr char16_t k1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Each byte maps to the same code point unless it is an assigned table slot in 0x80..0x9F, so
// every byte, unassigned ones included, gives one character that to1252 turns back into the same
// byte.
QString from1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (int i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b < 0xA0 && k1252High[b - 0x80] != 0)
            c = k1252High[b - 0x80];
        out[i] = QChar(c);
    }
    return text;
}

QByteArray to1252(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    int n = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char b = '?';
        // A code point under 0x100 is written as its own byte unless it falls on an assigned table
        // slot. Anything else is looked up in the table, where slot k becomes byte 0x80+k; a
        // character not found stays "?".
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF) || (c >= 0x80 && c < 0xA0 && k1252High[c - 0x80] == 0)) {
            b = static_cast<char>(c);
        } else {
            for (int k = 0; k < 32; ++k) {
                if (k1252High[k] == c) {
                    b = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        // A surrogate pair is one character: one "?".
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        bytes[n++] = b;
    }
    // A surrogate pair gives one byte for two characters, so the output can be shorter than the
    // text and its unused tail is cut off.
    bytes.truncate(n);
    return bytes;
}

QByteArray codecName(int codePage)
{
    return "windows-" + QByteArray::number(codePage);
}

// The page a conversion pinned for its length, 0 when none is pinned.
std::atomic<int> g_pinned{0};

} // namespace

// A nested pin finds a page already pinned, keeps it and restores that same value later. Only the
// outermost pin reads the settings, and its destructor restores 0.
LegacyCodePagePin::LegacyCodePagePin() : m_previous(g_pinned.load())
{
    if (m_previous == 0) {
        g_pinned.store(0);
        g_pinned.store(LegacyCodePage());
    }
}

LegacyCodePagePin::~LegacyCodePagePin()
{
    g_pinned.store(m_previous);
}

int LegacyCodePage()
{
    if (const int pinned = g_pinned.load(std::memory_order_relaxed))
        return pinned;
    bool ok = false;
    const int page =
        ReadSettingStr(QStringLiteral("LegacyCodePage"), QStringLiteral("Options")).trimmed().toInt(&ok);
    // The setting is trimmed before parsing, so " 1251 " gives 1251. An empty, non-numeric, zero
    // or negative value gives 1252.
    return ok && page > 0 ? page : 1252;
}

QString FromLegacyBytes(const QByteArray& bytes, int codePage)
{
    if (codePage != 1252) {
        QStringDecoder decoder(codecName(codePage).constData());
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return from1252(bytes);
}

QByteArray ToLegacyBytes(const QString& text, int codePage)
{
    if (codePage != 1252) {
        QStringEncoder encoder(codecName(codePage).constData());
        if (encoder.isValid())
            return encoder.encode(text);
    }
    return to1252(text);
}
