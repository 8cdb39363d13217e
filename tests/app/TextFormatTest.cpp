/*
 * Checks AutoFormatText, which raises the first letter of the text and each letter after a
 * separator; AutoFormatKey, which does the same for one typed key, depending on the UseAutoFormat
 * setting and the caret position; and IsPassVisible, which is true only when the stored value is
 * exactly 1.
 */
#include "app/TextFormat.h"
#include "CaseText.h"
#include "TestEnv.h"
#include "app/Settings.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct FormatCase
{
    const char16_t* in;
    const char16_t* out;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf16(c.in));
}

class AutoFormatTextTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(AutoFormatTextTest, UpperCasesAfterSeparators)
{
    EXPECT_EQ(AutoFormatText(QString::fromUtf16(GetParam().in)), QString::fromUtf16(GetParam().out));
}

// A blank, hyphen, bracket, quote, ampersand, comma, full stop, slash, colon or backslash raises
// the next letter, while a semicolon, underscore, apostrophe or em dash does not. Letters that are
// already upper case are kept, and accented letters are raised too.
INSTANTIATE_TEST_SUITE_P(Cases, AutoFormatTextTest,
                         testing::Values(FormatCase{u"new york-city (usa)", u"New York-City (Usa)"},
                                         FormatCase{u"", u""},
                                         FormatCase{u"a\"b&c,d.e/f:g\\h", u"A\"B&C,D.E/F:G\\H"},
                                         FormatCase{u"x;y_z'w", u"X;y_z'w"},
                                         FormatCase{u"\u00e9t\u00e9 \u00e0", u"\u00c9t\u00e9 \u00c0"},
                                         FormatCase{u"a\u2014b", u"A\u2014b"},
                                         FormatCase{u"MiXed", u"MiXed"}));

// In "Mr. x" caret 0 is the start, caret 3 follows the full stop and caret 4 follows the blank, so
// 'a' becomes 'A'; caret 2 follows 'r' and caret 5 follows 'x', so 'a' stays as it is.
TEST(AutoFormatKey, FollowsTheSettingTheCaretAndTheSeparators)
{
    const QString text = QStringLiteral("Mr. x");
    EXPECT_EQ(AutoFormatKey(text, QLatin1Char('a'), 0), QLatin1Char('a')); // setting off
    WriteSettingInt(QStringLiteral("UseAutoFormat"), QStringLiteral("Options"), 1);
    EXPECT_EQ(AutoFormatKey(text, QLatin1Char('a'), 0), QLatin1Char('A'));
    EXPECT_EQ(AutoFormatKey(text, QLatin1Char('a'), 3), QLatin1Char('A')); // right after the full stop
    EXPECT_EQ(AutoFormatKey(text, QLatin1Char('a'), 4), QLatin1Char('A')); // after the blank
    EXPECT_EQ(AutoFormatKey(text, QLatin1Char('a'), 2), QLatin1Char('a'));
    EXPECT_EQ(AutoFormatKey(text, QLatin1Char('a'), 5), QLatin1Char('a'));
}

TEST(IsPassVisible, OnlyTheValueOneCounts)
{
    EXPECT_FALSE(IsPassVisible());
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 2);
    EXPECT_FALSE(IsPassVisible());
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    EXPECT_TRUE(IsPassVisible());
}

} // namespace
