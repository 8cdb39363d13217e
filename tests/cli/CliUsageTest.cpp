// The command line's own rules: usage errors end with status 2 before anything is touched, and the
// generator prints one password of the asked length and sets.
#include "CliRunner.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// One row of the usage table: a name for the test listing, the arguments after the program name,
// and a piece of text that must appear on standard error.
struct UsageCase
{
    const char* name;
    QStringList arguments;
    const char* message; // part of the error text
};

// Test listings name the case, not its bytes.
void PrintTo(const UsageCase& c, std::ostream* os)
{
    *os << c.name;
}

class UsageErrors : public testing::TestWithParam<UsageCase>
{
};

TEST_P(UsageErrors, EndWithStatusTwoAndSayWhy)
{
    // No input lines are given, so a case cannot get past the argument checks by reading a master
    // password.
    const CliResult result = RunCli(GetParam().arguments);
    EXPECT_EQ(result.status, 2);
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(GetParam().message))) << result.err.toStdString();
    // Empty standard output shows nothing was printed before the error.
    EXPECT_TRUE(result.out.isEmpty());
}

// The test never creates "x.fdb", so every case relies on the argument error being found before
// any file is used.
INSTANTIATE_TEST_SUITE_P(
    Table, UsageErrors,
    testing::Values(
        UsageCase{"NoCommand", {}, "no command"},
        UsageCase{"UnknownCommand", {"frobnicate"}, "unknown command \"frobnicate\""},
        UsageCase{"UnknownSyncCommand", {"sync", "pull", "x.fdb"}, "unknown command \"sync pull\""},
        UsageCase{"UnknownOption", {"ls", "x.fdb", "--colour"}, "unknown option \"--colour\""},
        UsageCase{"ShortOption", {"ls", "x.fdb", "-j"}, "unknown option \"-j\""},
        UsageCase{"MissingArgument", {"show", "x.fdb"}, "missing argument"},
        UsageCase{"SurplusArgument", {"info", "x.fdb", "y.fdb"}, "surplus argument \"y.fdb\""},
        UsageCase{"MissingValue", {"ls", "x.fdb", "--group"}, "needs a value"},
        UsageCase{"ValueOnFlag", {"ls", "x.fdb", "--json=yes"}, "takes no value"},
        UsageCase{"OptionTwice", {"generate", "--signs", "--signs"}, "given twice"},
        UsageCase{
            "LengthTooShort", {"generate", "--length", "2"}, "--length must be a whole number from 3 to 99"},
        UsageCase{"LengthNotANumber", {"generate", "--length=ten"}, "--length must be"},
        // No option takes a secret: a password on the command line is refused, not used.
        UsageCase{
            "NoPasswordOption", {"create", "x.fdb", "--password", "secret"}, "unknown option \"--password\""},
        UsageCase{"PasswordTakesNoValue", {"edit", "x.fdb", "0", "--password=secret"}, "takes no value"}),
    ByName());

// The pattern describes the password alone; the test anchors it to the whole output.
struct GenerateCase
{
    const char* name;
    QStringList arguments;
    const char* pattern; // the whole output line
};

void PrintTo(const GenerateCase& c, std::ostream* os)
{
    *os << c.name;
}

class Generate : public testing::TestWithParam<GenerateCase>
{
};

TEST_P(Generate, PrintsOnePasswordOfTheAskedForm)
{
    // "generate" is put in front, so the table rows hold only options.
    const CliResult result = RunCli(QStringList{"generate"} + GetParam().arguments);
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    // \A and \n\z tie the pattern to the whole output: "[0-9]{3}" accepts "042\n" but not "0423\n"
    // or "042\n\n".
    const QRegularExpression pattern(QStringLiteral("\\A") + QString::fromUtf8(GetParam().pattern) +
                                     QStringLiteral("\\n\\z"));
    EXPECT_TRUE(pattern.match(result.out).hasMatch()) << result.out.toStdString();
}

// DigitsOnly uses length 3 and SignsOnly length 99, the two ends of the range named in the
// LengthTooShort message; in the signs pattern the "-" is escaped so it stays a literal inside the
// class.
INSTANTIATE_TEST_SUITE_P(
    Table, Generate,
    testing::Values(GenerateCase{"Default", {}, "[A-Za-z0-9]{16}"},
                    GenerateCase{"DigitsOnly", {"--length", "3", "--no-upper", "--no-lower"}, "[0-9]{3}"},
                    // no box ticked: lower-case letters and digits
                    GenerateCase{"NoSetTicked",
                                 {"--length=40", "--no-upper", "--no-lower", "--no-digits"},
                                 "[a-z0-9]{40}"},
                    GenerateCase{"SignsOnly",
                                 {"--length", "99", "--no-upper", "--no-lower", "--no-digits", "--signs"},
                                 "[!\"#\u00A4%&/()=?\\-_]{99}"}),
    ByName());

// Help must go to standard output with status 0; a sample of command headings, including the
// two-word "sync configure DB", must appear in it.
TEST(Help, ListsEveryCommandOnStandardOutput)
{
    const CliResult result = RunCli({"--help"});
    EXPECT_EQ(result.status, 0);
    // A missing heading is reported by its own text.
    for (const char* command : {"create DB", "ls DB", "add-card DB", "sync configure DB", "generate"})
        EXPECT_TRUE(result.out.contains(QString::fromUtf8(command))) << command;
}

} // namespace
