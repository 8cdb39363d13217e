/*
 * Checks that VisibleText replaces control characters with visible symbols, and that CutForMessage
 * shortens a text to a single line of at most 80 characters. C0 controls and DEL become the
 * matching symbols of the Unicode Control Pictures block. A C1 control is written as its code
 * point in angle brackets.
 */
#include "app/SafeText.h"

#include <gtest/gtest.h>

struct VisibleCase
{
    const char* name;
    QString text;
    bool keepLineBreaks;
    QString visible;
};

class VisibleTextCases : public testing::TestWithParam<VisibleCase>
{
};

TEST_P(VisibleTextCases, ControlCharactersShowInsteadOfActing)
{
    EXPECT_EQ(VisibleText(GetParam().text, GetParam().keepLineBreaks), GetParam().visible);
}

// '\x9b' is closed before '31m' because a hex escape would otherwise take those digits. Line feed
// and tab stay only with keepLineBreaks, while a carriage return is shown as a symbol even then.
// Letters beyond ASCII and a character outside the basic plane pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Cases, VisibleTextCases,
                         testing::Values(VisibleCase{"Plain", QStringLiteral("Bank \u00e4\u00f6 \U0001F511"),
                                                     false, QStringLiteral("Bank \u00e4\u00f6 \U0001F511")},
                                         VisibleCase{"Osc52", QStringLiteral("\x1b]52;c;eA==\x07"), false,
                                                     QStringLiteral("\u241b]52;c;eA==\u2407")},
                                         VisibleCase{"CursorMoves", QStringLiteral("a\x1b[2A\rb"), false,
                                                     QStringLiteral("a\u241b[2A\u240db")},
                                         VisibleCase{"DeleteAndC1",
                                                     QStringLiteral("x\x7f\x9b"
                                                                    "31m"),
                                                     false, QStringLiteral("x\u2421<U+009B>31m")},
                                         VisibleCase{"LineBreaksKept", QStringLiteral("one\ntwo\tthree\r"),
                                                     true, QStringLiteral("one\ntwo\tthree\u240d")},
                                         VisibleCase{"LineBreaksShown", QStringLiteral("one\ntwo"), false,
                                                     QStringLiteral("one\u240atwo")},
                                         VisibleCase{"NulAndVerticalTab", QString::fromLatin1("a\0b\x0b", 4),
                                                     false, QStringLiteral("a\u2400b\u240b")}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CutForMessage, LongTitlesAreCutAndStayOneLine)
{
    EXPECT_EQ(CutForMessage(QStringLiteral("Short")), QStringLiteral("Short"));
    // 500 letters and a line break are cut to 80 characters, the last of them the ellipsis, so the
    // line break and the markup after it are gone.
    const QString cut = CutForMessage(QString(500, QLatin1Char('t')) + QStringLiteral("\n<h1>"));
    EXPECT_EQ(cut.size(), 80);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026)));
    // A short text keeps its length, but its line break is shown as a symbol so the title stays on
    // one line.
    EXPECT_EQ(CutForMessage(QStringLiteral("a\nb")), QStringLiteral("a\u240ab"));
    // A character outside the basic plane is never split at the cut.
    const QString keys = QString(79, QLatin1Char('k')) + QStringLiteral("\U0001F511\U0001F511");
    EXPECT_FALSE(CutForMessage(keys).at(CutForMessage(keys).size() - 2).isHighSurrogate());
}
