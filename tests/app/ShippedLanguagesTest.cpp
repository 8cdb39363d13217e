/*
 * Loads each shipped language file from the source tree and checks that it loads without recorded
 * messages, names its language and its translator, and has a text for every id from 1 to 235 that
 * isUsedId keeps. A second suite checks that GetLangTextCount picks the singular or plural text
 * for counts 0, 1, 2 and 21 in English, German and Swedish, comparing against full expected
 * sentences. Loading a file replaces the active language, so each case loads its own file before
 * asking for any text.
 */
#include "TestEnv.h"
#include "app/Language.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Every id of the original table that a window or message uses; the ids from 236 on are checked by
// data/language/check_language.py.
bool isUsedId(int id)
{
    // Ids in this list and ids 143 to 156 are skipped. For example, 150 and 195 give false, while
    // 1, 142 and 235 give true.
    static const int unused[] = {3, 39, 48, 51, 63, 67, 68, 104, 105, 106, 107, 118, 121, 123, 195, 230};
    if (id >= 143 && id <= 156)
        return false;
    return std::find(std::begin(unused), std::end(unused), id) == std::end(unused);
}

class ShippedLanguageTest : public testing::TestWithParam<const char*>
{
};

TEST_P(ShippedLanguageTest, HasAHeaderAndATextForEveryUsedId)
{
    const QString path =
        QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/") + QString::fromLatin1(GetParam());
    // Messages recorded while the file loads and its texts are looked up are kept in
    // messages.entries; any that are left make the last check fail and are printed one per line.
    RecordingMessages messages;
    ASSERT_TRUE(LoadLanguageFileFrom(path));
    EXPECT_FALSE(GetActiveLanguageName().isEmpty());
    EXPECT_FALSE(GetTranslatorName().isEmpty());
    for (int id = 1; id <= 235; ++id) {
        if (isUsedId(id)) {
            EXPECT_FALSE(GetLangText(id).isEmpty()) << "id " << id;
        }
    }
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageTest,
                         testing::Values("english.dat", "german.dat", "swedish.dat"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The case name is the file name up to its first dot, so german.dat
                             // is listed as german.
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

// One row per file and count; the four texts are the exact strings that count must produce.
struct CountCase
{
    const char* file;
    qint64 count;
    const char* items;   // the status bar's count of rows
    const char* days;    // the days left before a password expires
    const char* others;  // the connections that keep a database from being used alone
    const char* history; // the first sentence of the question before clearing the password history
};

// Listings show the file and the count instead of the struct's bytes.
void PrintTo(const CountCase& c, std::ostream* os)
{
    *os << c.file << " " << c.count;
}

class ShippedCountTexts : public testing::TestWithParam<CountCase>
{
};

// German and Swedish, like English, have one singular (1) and one plural (0, 2, 21, ...).
TEST_P(ShippedCountTexts, TakeTheSingularOrPluralOfTheirLanguage)
{
    // In each id pair the first id is the singular and the second the plural. For example, in
    // german.dat count 1 gives "1 Eintrag" and count 21 gives "21 Einträge".
    const CountCase& c = GetParam();
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/") +
                                     QString::fromLatin1(c.file)));
    EXPECT_EQ(GetLangTextCount(520, 521, c.count), QString::fromUtf8(c.items));
    EXPECT_EQ(GetLangTextCount(522, 86, c.count), QString::fromUtf8(c.days));
    // The clipboard countdown: the singular only for one second.
    EXPECT_EQ(GetLangTextCount(523, 247, c.count) == GetLangTextFmt(523, QString::number(c.count)),
              c.count == 1);
    EXPECT_EQ(GetLangTextCount(883, 884, c.count), QString::fromUtf8(c.others));
    // Text 460 takes two counted parts as arguments. Only its first sentence, up to the first full
    // stop, is compared, so the rest of the question may differ between files.
    const QString question =
        GetLangTextArgs(460, {GetLangTextCount(559, 560, c.count), GetLangTextCount(561, 562, c.count)});
    EXPECT_EQ(question.section(QLatin1Char('.'), 0, 0), QString::fromUtf8(c.history));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ShippedCountTexts,
    testing::Values(
        CountCase{"english.dat", 0, "0 items", "(in 0 days)", "0 other connections use it now",
                  "The password history holds 0 earlier passwords of 0 entries"},
        CountCase{"english.dat", 1, "1 item", "(in 1 day)", "1 other connection uses it now",
                  "The password history holds 1 earlier password of 1 entry"},
        CountCase{"english.dat", 2, "2 items", "(in 2 days)", "2 other connections use it now",
                  "The password history holds 2 earlier passwords of 2 entries"},
        CountCase{"english.dat", 21, "21 items", "(in 21 days)", "21 other connections use it now",
                  "The password history holds 21 earlier passwords of 21 entries"},
        CountCase{"german.dat", 0, "0 Einträge", "(in 0 Tagen)", "0 andere Verbindungen nutzen sie gerade",
                  "Der Passwortverlauf enthält 0 frühere Passwörter von 0 Einträgen"},
        CountCase{"german.dat", 1, "1 Eintrag", "(in 1 Tag)", "1 andere Verbindung nutzt sie gerade",
                  "Der Passwortverlauf enthält 1 früheres Passwort von 1 Eintrag"},
        CountCase{"german.dat", 2, "2 Einträge", "(in 2 Tagen)", "2 andere Verbindungen nutzen sie gerade",
                  "Der Passwortverlauf enthält 2 frühere Passwörter von 2 Einträgen"},
        CountCase{"german.dat", 21, "21 Einträge", "(in 21 Tagen)",
                  "21 andere Verbindungen nutzen sie gerade",
                  "Der Passwortverlauf enthält 21 frühere Passwörter von 21 Einträgen"},
        CountCase{"swedish.dat", 0, "0 poster", "(om 0 dagar)", "0 andra anslutningar använder den nu",
                  "Lösenordshistoriken innehåller 0 tidigare lösenord för 0 poster"},
        CountCase{"swedish.dat", 1, "1 post", "(om 1 dag)", "1 annan anslutning använder den nu",
                  "Lösenordshistoriken innehåller 1 tidigare lösenord för 1 post"},
        CountCase{"swedish.dat", 2, "2 poster", "(om 2 dagar)", "2 andra anslutningar använder den nu",
                  "Lösenordshistoriken innehåller 2 tidigare lösenord för 2 poster"},
        CountCase{"swedish.dat", 21, "21 poster", "(om 21 dagar)", "21 andra anslutningar använder den nu",
                  "Lösenordshistoriken innehåller 21 tidigare lösenord för 21 poster"}),
    [](const testing::TestParamInfo<CountCase>& info) {
        // The name joins the file stem and the count, for example swedish_21.
        return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')) + "_" +
               std::to_string(info.param.count);
    });

} // namespace
