/*
 * Checks DataFolderFor with a single parameterized test over a table of folder layouts. Each case
 * makes the program folder, and optionally one more folder, below a fresh test folder. It then
 * expects the data folder at a given path below that test folder.
 */
#include "TestEnv.h"
#include "app/Platform.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

struct DataFolderCase
{
    const char* name;
    const char* appFolder;  // below the test folder
    const char* madeFolder; // made below the test folder before asking, or ""
    bool usbMode;
    const char* expected; // below the test folder
};

// opt/x/bin with an existing opt/x/share/trelvani gives the share folder. The same kind of layout
// in USB mode (stick) or without a bin folder (apps/trelvani) stays beside the program, and so
// does a language folder next to the program.
const DataFolderCase kCases[] = {
    {"BuildFolderKeepsDataBesideProgram", "build/bin", "build/bin/language", false, "build/bin"},
    {"BuildFolderWinsOverShareFolder", "usr/bin", "usr/bin/language", false, "usr/bin"},
    {"UsbModeKeepsDataBesideProgram", "stick/bin", "stick/share/trelvani", true, "stick/bin"},
    {"InstalledFindsShareOfItsPrefix", "opt/x/bin", "opt/x/share/trelvani", false, "opt/x/share/trelvani"},
    {"InstalledWithoutShareFolderStaysBesideProgram", "usr/local/bin", "", false, "usr/local/bin"},
    {"NoBinFolderStaysBesideProgram", "apps/trelvani", "apps/share/trelvani", false, "apps/trelvani"},
};

class DataFolder : public ::testing::TestWithParam<DataFolderCase>
{
};

TEST_P(DataFolder, OneRuleForEveryPlace)
{
    const DataFolderCase& c = GetParam();
    const QString root = MakeTestFolder(QStringLiteral("data-folder"));
    ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(c.appFolder)));
    // Checking the first character skips the extra mkpath for cases that make no second folder.
    if (*c.madeFolder) {
        ASSERT_TRUE(QDir().mkpath(root + QLatin1Char('/') + QLatin1String(c.madeFolder)));
    }
    EXPECT_EQ(DataFolderFor(root + QLatin1Char('/') + QLatin1String(c.appFolder), c.usbMode),
              root + QLatin1Char('/') + QLatin1String(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Places, DataFolder, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DataFolderCase>& info) {
                             // The case name becomes the test name, so each name must be unique
                             // and use only letters, digits and underscores.
                             return info.param.name;
                         });

} // namespace
