#include "security/Base64Decoders.h"
#include "CaseText.h"

#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct DecodeCase
{
    const char* input;
    const char* hex;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.input));
}

class FieldBase64 : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(FieldBase64, DecodesAsTheFieldFormatReadsIt)
{
    EXPECT_EQ(DecodeFieldBase64(QString::fromLatin1(GetParam().input)).toHex(), QByteArray(GetParam().hex));
}

INSTANTIATE_TEST_SUITE_P(Cases, FieldBase64,
                         testing::Values(DecodeCase{"", ""}, DecodeCase{"TWFu", "4d616e"},
                                         DecodeCase{"TWE=", "4d61"}, DecodeCase{"TQ==", "4d"},
                                         // Leftover bits that make no whole byte are dropped.
                                         DecodeCase{"TWFuT", "4d616e"},
                                         // Line breaks, blanks and foreign characters are skipped.
                                         DecodeCase{" T\r\nW\tF*u\xe4", "4d616e"},
                                         // Decoding stops at the first "=".
                                         DecodeCase{"TQ==TWFu", "4d"}, DecodeCase{"=TWFu", ""},
                                         DecodeCase{"+/+/", "fbffbf"}));

class LegacyBase64 : public testing::TestWithParam<DecodeCase>
{
};

TEST_P(LegacyBase64, DecodesAsTheLegacyFormatReadsIt)
{
    EXPECT_EQ(DecodeLegacyBase64(QByteArray(GetParam().input)).toHex(), QByteArray(GetParam().hex));
}

INSTANTIATE_TEST_SUITE_P(Cases, LegacyBase64,
                         testing::Values(DecodeCase{"", ""}, DecodeCase{"TWFu", "4d616e"},
                                         DecodeCase{"TWE=", "4d61"}, DecodeCase{"TQ==", "4d"},
                                         // An incomplete last group is ignored.
                                         DecodeCase{"TWFuTWE", "4d616e"}, DecodeCase{"TQ=", ""},
                                         // Groups are read on after padding.
                                         DecodeCase{"TQ==TWFu", "4d4d616e"},
                                         // Characters outside the alphabet count as zero bits.
                                         DecodeCase{"T*Fu", "4c016e"},
                                         DecodeCase{"\xff\xff\xff\xff", "000000"}));

} // namespace
