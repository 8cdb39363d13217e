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

} // namespace
