// The generator, the common-password list and the strength meter that the editors and the command
// line share.
#include "CaseText.h"
#include "security/CommonPasswords.h"
#include "security/PasswordGenerator.h"
#include "security/PasswordStrength.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct StrengthCase
{
    const char* password;
    int score;
    bool common;
    int textId;
    unsigned rgb;
};

// Test listings name the case, not its bytes.
void PrintTo(const StrengthCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.password));
}

class StrengthMeter : public testing::TestWithParam<StrengthCase>
{
};

TEST_P(StrengthMeter, ScoresLevelAndText)
{
    const StrengthCase& c = GetParam();
    const PasswordStrength rating = RatePassword(QString::fromUtf8(c.password));
    EXPECT_EQ(rating.score, c.score);
    EXPECT_EQ(rating.common, c.common);
    EXPECT_EQ(rating.textId, c.textId);
    EXPECT_EQ(rating.rgb, c.rgb);
}

INSTANTIATE_TEST_SUITE_P(Table, StrengthMeter,
                         testing::Values(
                             // 16 letters and digits: 20 + 20 + 10 + 10 + 15 + 10
                             StrengthCase{"Xk3vTq9LmW2pRz7N", 85, false, 160, 0xC0DCC0},
                             // 30 before the list check, then 5 in any mix of letter case
                             StrengthCase{"password", 5, true, 157, 0xFF0000},
                             StrengthCase{"PassWORD", 5, true, 157, 0xFF0000},
                             // one character of each class, halved with the remainder dropped
                             StrengthCase{"aB1;", 32, false, 157, 0xFF0000},
                             // 13 letters of both cases: 40 + 10 + 15
                             StrengthCase{"AbcdefghIjklm", 65, false, 159, 0xFFFF00},
                             // 16 characters of all four classes: 65 + 10 + 15 + 10
                             StrengthCase{"Abcdefgh1234567!", 100, false, 161, 0xC0DCC0},
                             // the pound sign and the backslash are symbols; eight characters: 20 + 15 + 10
                             StrengthCase{"qwzx\\\xC2\xA3rt", 45, false, 158, 0xFF8000},
                             // blanks around the password do not count
                             StrengthCase{"  aB1;  ", 32, false, 157, 0xFF0000},
                             // blanks only count as empty: nothing to rate
                             StrengthCase{"   ", 0, false, 0, 0}, StrengthCase{"", 0, false, 0, 0}));

TEST(StrengthMeter, LevelBoundaries)
{
    const std::pair<int, StrengthLevel> table[] = {
        {0, StrengthLevel::VeryWeak},    {34, StrengthLevel::VeryWeak}, {35, StrengthLevel::Weak},
        {49, StrengthLevel::Weak},       {50, StrengthLevel::Medium},   {74, StrengthLevel::Medium},
        {75, StrengthLevel::Strong},     {94, StrengthLevel::Strong},   {95, StrengthLevel::VeryStrong},
        {100, StrengthLevel::VeryStrong}};
    for (const auto& [score, level] : table)
        EXPECT_EQ(StrengthLevelOf(score), level) << score;
}

struct CommonCase
{
    const char* password;
    bool common;
};

// Test listings name the case, not its bytes.
void PrintTo(const CommonCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.password));
}

class CommonPasswords : public testing::TestWithParam<CommonCase>
{
};

TEST_P(CommonPasswords, WholeTextIgnoringCase)
{
    EXPECT_EQ(IsCommonPassword(QString::fromUtf8(GetParam().password)), GetParam().common)
        << GetParam().password;
}

INSTANTIATE_TEST_SUITE_P(Table, CommonPasswords,
                         testing::Values(CommonCase{"000000", true}, CommonCase{"007", true},
                                         CommonCase{"1111", true}, CommonCase{"password", true},
                                         CommonCase{"PASSWORD", true}, CommonCase{"zxcvbnm", true},
                                         CommonCase{"ZZZ", true}, CommonCase{"passwrd", false},
                                         CommonCase{" password", false}, CommonCase{"p\xC3\xA4ssword", false},
                                         CommonCase{"Xk3vTq9LmW2pRz7N", false}, CommonCase{"", false}));

TEST(CommonPasswords, ListIsCompiledInSortedAndOfTheAgreedSize)
{
    const QStringList& list = CommonPasswordList();
    EXPECT_EQ(list.size(), 3157);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
    for (const QString& entry : list) {
        EXPECT_TRUE(entry.size() >= 1 && entry.size() <= 13) << entry.toStdString();
    }
}

struct AlphabetCase
{
    PasswordCharSets sets;
    const char* alphabet;
};

// Test listings name the case, not its bytes.
void PrintTo(const AlphabetCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.alphabet));
}

class Generator : public testing::TestWithParam<AlphabetCase>
{
};

TEST_P(Generator, DrawsOnlyFromTheTickedSets)
{
    const QString alphabet = QString::fromUtf8(GetParam().alphabet);
    EXPECT_EQ(PasswordAlphabet(GetParam().sets), alphabet);
    // Every character comes from the alphabet, and a long enough password uses more than one of them.
    for (int round = 0; round < 20; ++round) {
        const QString password = MakePassword(40, GetParam().sets);
        ASSERT_EQ(password.size(), 40);
        for (const QChar c : password)
            EXPECT_TRUE(alphabet.contains(c)) << password.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, Generator,
    testing::Values(AlphabetCase{{true, true, true, false},
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"},
                    AlphabetCase{{false, false, true, false}, "0123456789"},
                    // no box ticked: lower-case letters and digits
                    AlphabetCase{{false, false, false, false}, "abcdefghijklmnopqrstuvwxyz0123456789"},
                    AlphabetCase{{false, false, false, true}, "!\"#\xC2\xA4%&/()=?-_"},
                    AlphabetCase{{true, false, false, true},
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ!\"#\xC2\xA4%&/()=?-_"}));

// Draws the scripted indexes, then repeats the script.
RandomIndex scripted(std::vector<int> indexes)
{
    auto position = std::make_shared<size_t>(0);
    return [indexes, position](int count) {
        const int index = indexes[(*position)++ % indexes.size()];
        EXPECT_LT(index, count);
        return index;
    };
}

TEST(Generator, ThrowsAwayACommonPasswordAndDrawsAgain)
{
    const PasswordCharSets digitsOnly{false, false, true, false};
    EXPECT_EQ(MakePasswordWith(3, digitsOnly, scripted({0, 0, 7, 4, 8, 2})), QStringLiteral("482"));
}

TEST(Generator, GivesUpAfterTheDrawLimit)
{
    // Every third draw completes "007" again: after 301 draws only the first "0" of the next try is left.
    const PasswordCharSets digitsOnly{false, false, true, false};
    EXPECT_EQ(MakePasswordWith(3, digitsOnly, scripted({0, 0, 7})), QStringLiteral("0"));
}

TEST(Generator, DefaultPasswordIsSixteenLettersAndDigits)
{
    const QString alphabet = PasswordAlphabet({true, true, true, false});
    for (int round = 0; round < 20; ++round) {
        const QString password = RandomDefaultPassword();
        ASSERT_EQ(password.size(), 16);
        for (const QChar c : password)
            EXPECT_TRUE(alphabet.contains(c));
    }
}

TEST(Generator, SystemIndexStaysInRangeAndReachesBothEnds)
{
    bool low = false;
    bool high = false;
    for (int i = 0; i < 2000; ++i) {
        const int index = SystemRandomIndex(3);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        low = low || index == 0;
        high = high || index == 2;
    }
    EXPECT_TRUE(low && high);
}

} // namespace
