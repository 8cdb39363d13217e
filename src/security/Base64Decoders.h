#pragma once

#include <QByteArray>
#include <QStringView>

// The two Base64 readers of the stored formats (RFC 4648 alphabet). Each accepts any input and never
// reads past it; they differ in how they treat text that is not clean Base64, as the formats require.

// Field format: skips every character outside the 64 alphabet characters and "=" (line breaks, blanks,
// anything else) and stops at the first "=". Bits left over at the end are dropped.
QByteArray DecodeFieldBase64(QStringView text);

// Legacy format: groups of four characters, an incomplete last group ignored. "=" in the third or
// fourth place of a group shortens that group's output; any other character outside the alphabet
// counts as zero bits, so the output length depends only on the input length and the padding.
QByteArray DecodeLegacyBase64(const QByteArray& text);
