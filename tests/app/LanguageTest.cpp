/*
 * Tests the language-file loader against files written into a private program folder. The tests
 * cover text lookup, placeholder filling, messages for a missing id or a missing file, choosing
 * the file from the setting or the system locale, decoding several encodings and line ends, and
 * the list of languages. Each fixture test redirects the program folder in SetUp and resets it in
 * TearDown, so LoadLanguageFile and ListLanguages see only the files the test writes.
 */
#include "app/Language.h"
#include "CaseText.h"
#include "TestEnv.h"
#include "app/Platform.h"
#include "app/Settings.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// A program folder of its own with a language folder the test fills.
class LanguageTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own program folder with an empty language folder, so no file from
        // another test or from the machine is seen.
        m_program = MakeTestFolder(QStringLiteral("program"));
        QDir(m_program).mkpath(QStringLiteral("language"));
        // Redirects the program folder for the loader. TearDown undoes this so later tests do not
        // read this folder.
        SetAppFolderForTesting(m_program);
    }
    void TearDown() override { SetAppFolderForTesting(QString()); }

    void writeLanguage(const QString& name, const QByteArray& data)
    {
        // The file name is the language name plus .dat. The tests write it in lower case, and
        // LanguageFilePath still finds it from a capitalised name.
        WriteTextFile(m_program + QStringLiteral("/language/") + name + QStringLiteral(".dat"), data);
    }

    QString m_program;
};

// A header line with the language and translator names separated by '|', then one text per line as
// a four-digit id and '='. Id 3 has an empty text and id 4 has no '=' at all. The file begins with
// a byte order mark and uses CRLF line ends.
const QByteArray kEnglish = "\xEF\xBB\xBF"
                            "English | Trelvani team\r\n"
                            "0001=OK\r\n"
                            "0002=   indented text  \r\n"
                            "0003=\r\n"
                            "0004\r\n"
                            "0005=Hello %s and %s\r\n"
                            "0006=Upper %S here\r\n"
                            "0007=NoPlaceholder\r\n";

// Tests that '0001=OK' gives 'OK'. The text begins after the four-digit id and '=', five
// characters in all, and spaces at both ends are trimmed, as id 2 shows.
TEST_F(LanguageTest, TextsDropTheFiveCharacterPrefixAndTrim)
{
    writeLanguage(QStringLiteral("english"), kEnglish);
    ASSERT_TRUE(LoadLanguageFile());
    EXPECT_EQ(GetLangText(1), QStringLiteral("OK"));
    EXPECT_EQ(GetLangText(2), QStringLiteral("indented text"));
    EXPECT_EQ(GetLangText(3), QString());
    EXPECT_EQ(GetLangText(4), QString()); // a line shorter than the prefix
    // The header parts on either side of '|' give the language and translator names, without the
    // spaces around them.
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("English"));
    EXPECT_EQ(GetTranslatorName(), QStringLiteral("Trelvani team"));
}

TEST_F(LanguageTest, FormatReplacesOnlyTheFirstPlaceholderInAnyCase)
{
    writeLanguage(QStringLiteral("english"), kEnglish);
    ASSERT_TRUE(LoadLanguageFile());
    // Of the two %s in text 5, only the first is filled; the second stays as written.
    EXPECT_EQ(GetLangTextFmt(5, QStringLiteral("Ann")), QStringLiteral("Hello Ann and %s"));
    // An upper-case %S counts as a placeholder too.
    EXPECT_EQ(GetLangTextFmt(6, QStringLiteral("x")), QStringLiteral("Upper x here"));
    // An argument holding a placeholder itself is inserted whole.
    EXPECT_EQ(GetLangTextFmt(6, QStringLiteral("%s")), QStringLiteral("Upper %s here"));
    EXPECT_EQ(GetLangTextFmt(7, QStringLiteral("--")), QStringLiteral("N--oPlaceholder"));
}

TEST_F(LanguageTest, SeveralArgumentsFillThePlaceholdersInOrder)
{
    writeLanguage(QStringLiteral("english"), kEnglish);
    ASSERT_TRUE(LoadLanguageFile());
    // An argument holding a placeholder is not filled by the next one.
    EXPECT_EQ(GetLangTextArgs(5, {QStringLiteral("%s"), QStringLiteral("Bo")}),
              QStringLiteral("Hello %s and Bo"));
    EXPECT_EQ(GetLangTextArgs(6, {QStringLiteral("x")}), QStringLiteral("Upper x here"));
    // Surplus arguments are dropped, and so is a placeholder without one.
    EXPECT_EQ(GetLangTextArgs(7, {QStringLiteral("x")}), QStringLiteral("NoPlaceholder"));
    // Dropping the unfilled placeholder leaves no trailing space: the expected text ends at 'and'.
    EXPECT_EQ(GetLangTextArgs(5, {QStringLiteral("Ann")}), QStringLiteral("Hello Ann and"));
}

TEST_F(LanguageTest, MissingIdsShowTheProblemMessagesAndGiveEmptyText)
{
    writeLanguage(QStringLiteral("english"), kEnglish);
    ASSERT_TRUE(LoadLanguageFile());
    // From here on, the messages the loader shows are collected in entries.
    RecordingMessages messages;
    EXPECT_EQ(GetLangText(300), QString());
    EXPECT_EQ(GetLangText(-1), QString());
    // Each missing id gives two messages: the id with its empty result, then the information that
    // the language file has a problem. Two lookups therefore give four.
    ASSERT_EQ(messages.entries.size(), 4u);
    EXPECT_EQ(messages.entries[0].text, QStringLiteral("ID:300  Result:"));
    EXPECT_EQ(messages.entries[1].kind, IMessages::Kind::Information);
    EXPECT_EQ(messages.entries[1].text,
              QStringLiteral("There is a problem with your language file. Please contact technical support"));
    EXPECT_EQ(messages.entries[2].text, QStringLiteral("ID:-1  Result:"));
    messages.clear();
    // A missing id in the formatting call records a single information message, not the id line.
    EXPECT_EQ(GetLangTextFmt(300, QStringLiteral("x")), QString());
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Information);
}

TEST_F(LanguageTest, SettingChoosesTheFileWithEnglishAsFallback)
{
    writeLanguage(QStringLiteral("english"), kEnglish);
    writeLanguage(QStringLiteral("swedish"), "\xEF\xBB\xBFSwedish | Someone\r\n0001=OK på svenska\r\n");
    // The setting Swedish loads swedish.dat, so the setting finds the lower-case file.
    WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("Swedish"));
    ASSERT_TRUE(LoadLanguageFile());
    EXPECT_EQ(GetLangText(1), QString::fromUtf8("OK på svenska"));
    // A language without a file falls back to english.dat instead of failing.
    WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("Klingon"));
    ASSERT_TRUE(LoadLanguageFile());
    EXPECT_EQ(GetLangText(1), QStringLiteral("OK"));
    WriteSettingStr(QStringLiteral("Language"), QString(), QString());
    ASSERT_TRUE(LoadLanguageFile());
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("English"));
}

TEST_F(LanguageTest, NoLanguageFileAtAllIsReported)
{
    RecordingMessages messages;
    // Unlike a missing id, which gives information messages, a missing file is reported once, as
    // an error.
    EXPECT_FALSE(LoadLanguageFile());
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_EQ(messages.entries[0].text,
              QStringLiteral("Translation file not found. Please contact Technical Support."));
    EXPECT_TRUE(ListLanguages().empty());
}

// A named block of raw language-file bytes; PrintTo shows the name instead of the bytes.
struct EncodingCase
{
    const char* name;
    QByteArray data;
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const EncodingCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

class LanguageEncodingTest : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(LanguageEncodingTest, ByteOrderMarkAndLineEndsAreHonoured)
{
    // Each case holds the same three lines in another encoding or with other line ends, so all
    // must decode alike. The trailing line end of Utf8CrLf and LegacyCr adds no empty fourth line.
    const QStringList lines = DecodeLanguageLines(GetParam().data);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("Deutsch | X"));
    EXPECT_EQ(lines[1], QString::fromUtf8("0001=Schließen"));
    EXPECT_EQ(lines[2], QString::fromUtf8("0002=€"));
}

// Builds the input of the Utf16 case: a two-byte byte order mark, followed by each UTF-16 code
// unit of the text as two bytes.
QByteArray utf16le(const QString& text)
{
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

// Each literal is split right after a \x escape, because a hex escape takes every hex digit that
// follows and 'e' is one. The Legacy cases have no mark and use single bytes for the non-ASCII
// characters. The Utf16 text mixes CRLF and LF.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LanguageEncodingTest,
    testing::Values(EncodingCase{"Utf8CrLf", "\xEF\xBB\xBF"
                                             "Deutsch | X\r\n0001=Schlie\xC3\x9F"
                                             "en\r\n0002=\xE2\x82\xAC\r\n"},
                    EncodingCase{"LegacyLf", "Deutsch | X\n0001=Schlie\xDF"
                                             "en\n0002=\x80"},
                    EncodingCase{"LegacyCr", "Deutsch | X\r0001=Schlie\xDF"
                                             "en\r0002=\x80\r"},
                    EncodingCase{"Utf16",
                                 utf16le(QString::fromUtf8("Deutsch | X\r\n0001=Schließen\n0002=€"))}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

TEST_F(LanguageTest, LanguageListNamesFilesWithTheirFlags)
{
    for (const char* name : {"english", "chinese (simplified)", "klingon"})
        writeLanguage(QString::fromLatin1(name), kEnglish);
    // Neither the folder named folder.dat nor readme.txt appears in the list, so only regular
    // files ending in .dat count.
    QDir(m_program).mkpath(QStringLiteral("language/folder.dat"));
    WriteTextFile(m_program + QStringLiteral("/language/readme.txt"), "x");
    std::vector<LanguageItem> items = ListLanguages();
    // The test does not rely on the order ListLanguages returns, so the items are sorted by
    // display name first.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.display < b.display; });
    ASSERT_EQ(items.size(), 3u);
    // The display name capitalises each word of the file name, inside parentheses too: 'chinese
    // (simplified)' becomes 'Chinese (Simplified)'.
    EXPECT_EQ(items[0].display, QStringLiteral("Chinese (Simplified)"));
    EXPECT_EQ(items[0].flagIndex, 17);
    EXPECT_EQ(items[1].display, QStringLiteral("English"));
    EXPECT_EQ(items[1].flagIndex, 0);
    EXPECT_EQ(items[2].display, QStringLiteral("Klingon"));
    // klingon gets the flag index -1, unlike the two languages above.
    EXPECT_EQ(items[2].flagIndex, -1);
    // The display name finds the lower-case file again.
    WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("Chinese (Simplified)"));
    EXPECT_TRUE(LanguageFilePath(QStringLiteral("Chinese (Simplified)"))
                    .endsWith(QStringLiteral("chinese (simplified).dat")));
}

// Three small language files; the German and Swedish ones name themselves in their own language.
QByteArray languageFile(const char* header, const char* first, const char* ownName)
{
    // Ids 2 to 523 are filled as four-digit, zero-padded lines, so 2 becomes '0002' and the file's
    // own name lands at id 524.
    QByteArray data = QByteArray("\xEF\xBB\xBF") + header + "\r\n0001=" + first + "\r\n";
    for (int id = 2; id < 524; ++id)
        data += QByteArray::number(id).rightJustified(4, '0') + "=(unused)\r\n";
    return data + "0524=" + ownName + "\r\n";
}

// The three locale environment variables, in the order of their fields; an empty field unsets the
// variable.
struct LocaleCase
{
    const char* name;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* expected; // language header loaded with no setting yet
};

// Combines the folder fixture with the parameters, so each locale case gets a fresh program folder
// and no setting.
class FirstStartLanguage : public LanguageTest, public testing::WithParamInterface<LocaleCase>
{
};

// With no Language setting, LC_ALL wins over LC_MESSAGES, and LC_MESSAGES wins over LANG. Only the
// language part of the locale counts, so de_AT gives German. French has no file and C.UTF-8 names
// no language, so both end in English.
TEST_P(FirstStartLanguage, FollowsTheSystemLocaleUntilALanguageIsChosen)
{
    writeLanguage(QStringLiteral("english"), languageFile("English | T", "OK", "English"));
    writeLanguage(QStringLiteral("german"), languageFile("German | T", "OK", "Deutsch"));
    writeLanguage(QStringLiteral("swedish"), languageFile("Swedish | T", "OK", "Svenska"));
    const LocaleCase& c = GetParam();
    const auto set = [](const char* variable, const char* value) {
        // Each variable is set or unset explicitly, so a value from the environment the tests run
        // in cannot decide a case.
        if (*value)
            qputenv(variable, value);
        else
            qunsetenv(variable);
    };
    set("LC_ALL", c.lcAll);
    set("LC_MESSAGES", c.lcMessages);
    set("LANG", c.lang);
    ASSERT_TRUE(LoadLanguageFile());
    EXPECT_EQ(GetActiveLanguageName(), QString::fromLatin1(c.expected));
    // A language the user chose wins over the locale.
    WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("English"));
    ASSERT_TRUE(LoadLanguageFile());
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("English"));
}

INSTANTIATE_TEST_SUITE_P(
    Locales, FirstStartLanguage,
    testing::Values(LocaleCase{"GermanLang", "", "", "de_DE.UTF-8", "German"},
                    LocaleCase{"AustrianLang", "", "", "de_AT", "German"},
                    LocaleCase{"SwedishLang", "", "", "sv_SE.UTF-8", "Swedish"},
                    LocaleCase{"SwedishMessagesOverGermanLang", "", "sv_FI.UTF-8", "de_DE.UTF-8", "Swedish"},
                    LocaleCase{"LcAllOverMessages", "de_CH.UTF-8", "sv_SE.UTF-8", "", "German"},
                    LocaleCase{"FrenchFallsBackToEnglish", "", "", "fr_FR.UTF-8", "English"},
                    LocaleCase{"PosixLocale", "", "", "C.UTF-8", "English"},
                    LocaleCase{"NoLocaleAtAll", "", "", "", "English"}),
    [](const testing::TestParamInfo<LocaleCase>& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, LanguageListShowsEachLanguageByItsOwnName)
{
    writeLanguage(QStringLiteral("german"), languageFile("German | T", "OK", "Deutsch"));
    // A file without the text (an older or a third-party translation) shows its file name.
    writeLanguage(QStringLiteral("klingon"), kEnglish);
    std::vector<LanguageItem> items = ListLanguages();
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.display < b.display; });
    ASSERT_EQ(items.size(), 2u);
    // The display name comes from the file name. ownName is the text of id 524, or the display
    // name when the file has no such text.
    EXPECT_EQ(items[0].display, QStringLiteral("German"));
    EXPECT_EQ(items[0].ownName, QStringLiteral("Deutsch"));
    EXPECT_EQ(items[1].display, QStringLiteral("Klingon"));
    EXPECT_EQ(items[1].ownName, QStringLiteral("Klingon"));
}

} // namespace
