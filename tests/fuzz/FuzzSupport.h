#pragma once
// Small helpers shared by the libFuzzer targets.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// A broken promise of the code under test: libFuzzer keeps the input that led here.
inline void Require(bool condition)
{
    if (!condition)
        std::abort();
}

// Bytes read as UTF-16 little-endian code units (an odd last byte is dropped): any code unit,
// surrogates alone or in pairs included.
inline QString Utf16(const std::uint8_t* data, std::size_t size)
{
    QString text(static_cast<qsizetype>(size / 2), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    return text;
}

// Loads the shipped English texts, which the error messages of the readers are made from.
void LoadEnglishTexts();
