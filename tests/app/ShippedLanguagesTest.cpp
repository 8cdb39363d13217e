#include "TestEnv.h"
#include "app/Language.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Every id of the original table that a window or message uses; the ids from 236 on are checked by
// data/language/check_language.py.
bool isUsedId(int id)
{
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
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

struct CountCase
{
    const char* file;
    qint64 count;
    const char* items; // the status bar's count of rows
    const char* days;  // the days left before a password expires
};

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
    const CountCase& c = GetParam();
    ASSERT_TRUE(LoadLanguageFileFrom(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/") +
                                     QString::fromLatin1(c.file)));
    EXPECT_EQ(GetLangTextCount(520, 521, c.count), QString::fromUtf8(c.items));
    EXPECT_EQ(GetLangTextCount(522, 86, c.count), QString::fromUtf8(c.days));
    // The clipboard countdown: the singular only for one second.
    EXPECT_EQ(GetLangTextCount(523, 247, c.count) == GetLangTextFmt(523, QString::number(c.count)),
              c.count == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ShippedCountTexts,
    testing::Values(CountCase{"english.dat", 0, "0 items", "(in 0 days)"},
                    CountCase{"english.dat", 1, "1 item", "(in 1 day)"},
                    CountCase{"english.dat", 2, "2 items", "(in 2 days)"},
                    CountCase{"english.dat", 21, "21 items", "(in 21 days)"},
                    CountCase{"german.dat", 0, "0 Einträge", "(in 0 Tagen)"},
                    CountCase{"german.dat", 1, "1 Eintrag", "(in 1 Tag)"},
                    CountCase{"german.dat", 2, "2 Einträge", "(in 2 Tagen)"},
                    CountCase{"german.dat", 21, "21 Einträge", "(in 21 Tagen)"},
                    CountCase{"swedish.dat", 0, "0 poster", "(om 0 dagar)"},
                    CountCase{"swedish.dat", 1, "1 post", "(om 1 dag)"},
                    CountCase{"swedish.dat", 2, "2 poster", "(om 2 dagar)"},
                    CountCase{"swedish.dat", 21, "21 poster", "(om 21 dagar)"}),
    [](const testing::TestParamInfo<CountCase>& info) {
        return std::string(info.param.file).substr(0, std::string(info.param.file).find('.')) + "_" +
               std::to_string(info.param.count);
    });

} // namespace
