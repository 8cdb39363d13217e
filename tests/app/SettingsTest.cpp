/*
 * Tests the settings store, the data and temp folder helpers, the autostart entry and two file
 * helpers. SettingsStoreTest runs each store case twice. With a true parameter the program folder
 * is a fresh tmpfs folder, so IsUsbMode must report true and texts and numbers land in the ini
 * file. With false it is an ordinary test folder and the ini file must never appear. Yes/no
 * settings are checked against the native file in both modes. SetUp must set the folder before any
 * read or write, and TearDown clears the override so later tests start without it.
 */
#include "app/Settings.h"
#include "TestEnv.h"
#include "app/FirstRun.h"
#include "app/IniFile.h"
#include "app/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs each case with the program folder on tmpfs (USB mode) or in an ordinary folder.
class SettingsStoreTest : public testing::TestWithParam<bool>
{
protected:
    // The parameter picks the backend, and the final assertion stops a case at once if the chosen
    // folder did not put the store into the expected mode.
    void SetUp() override
    {
        if (GetParam()) {
            // The XXXXXX pattern gives a unique folder under /dev/shm; QTemporaryDir removes it
            // when m_shm is destroyed after TearDown.
            m_shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/trelvani-usb-XXXXXX"));
            ASSERT_TRUE(m_shm->isValid());
            SetAppFolderForTesting(m_shm->path());
        } else {
            SetAppFolderForTesting(MakeTestFolder(QStringLiteral("program")));
        }
        ASSERT_EQ(IsUsbMode(), GetParam());
    }
    // An empty string undoes the folder override so tests outside this fixture do not inherit it.
    void TearDown() override { SetAppFolderForTesting(QString()); }

    bool usb() const { return GetParam(); }
    // Gives cases the raw ini text so they can check section headers, CRLF line breaks and which
    // keys were stored there.
    QString iniText() const { return QString::fromUtf8(ReadFileBytes(UsbSettingsFile())); }

    std::unique_ptr<QTemporaryDir> m_shm;
};

// Reads of absent keys must return the type's empty value or the given default, and no read may
// create either store file.
TEST_P(SettingsStoreTest, MissingValuesReadEmptyAndCreateNothing)
{
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Language"), QString()), QString());
    EXPECT_EQ(ReadSettingInt(QStringLiteral("FTP Port"), QStringLiteral("Options\\FTPSync")), 0);
    EXPECT_FALSE(ReadSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options")));
    // The third argument is the default returned when the key is absent, so here true comes back.
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options"), true));
    EXPECT_FALSE(QFileInfo::exists(UsbSettingsFile()));
    EXPECT_FALSE(QFileInfo::exists(NativeSettingsFile()));
}

TEST_P(SettingsStoreTest, TextsAndIntegersRoundTrip)
{
    EXPECT_TRUE(WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("Swedish")));
    EXPECT_TRUE(WriteSettingStr(QStringLiteral("FTP Host"), QStringLiteral("Options\\FTPSync"),
                                QStringLiteral("ftp.example.org")));
    EXPECT_TRUE(WriteSettingInt(QStringLiteral("LockAfterMinutes"), QStringLiteral("Options"), -7));
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Language"), QString()), QStringLiteral("Swedish"));
    EXPECT_EQ(ReadSettingStr(QStringLiteral("FTP Host"), QStringLiteral("Options\\FTPSync")),
              QStringLiteral("ftp.example.org"));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockAfterMinutes"), QStringLiteral("Options")), -7);
    // A text that is not a number reads as 0.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("FTP Host"), QStringLiteral("Options\\FTPSync")), 0);
    // In USB mode an empty section name is stored under [Default], each entry follows its section
    // header after CRLF, and a negative number is kept as -7. In native mode the ini file must not
    // exist.
    if (usb()) {
        const QString ini = iniText();
        EXPECT_TRUE(ini.contains(QStringLiteral("[Default]\r\nLanguage=Swedish")));
        EXPECT_TRUE(ini.contains(QStringLiteral("[Options\\FTPSync]\r\nFTP Host=ftp.example.org")));
        EXPECT_TRUE(ini.contains(QStringLiteral("LockAfterMinutes=-7")));
    } else {
        EXPECT_FALSE(QFileInfo::exists(UsbSettingsFile()));
    }
}

// In both modes the boolean must be stored in the native file and never in the ini text, while the
// text written beside it reaches the ini file only in USB mode.
TEST_P(SettingsStoreTest, YesNoSettingsAlwaysLiveInTheNativeStore)
{
    EXPECT_TRUE(WriteSettingBool(QStringLiteral("Use FTPSync"), QStringLiteral("Options\\FTPSync"), true));
    EXPECT_TRUE(
        WriteSettingStr(QStringLiteral("FTP Host"), QStringLiteral("Options\\FTPSync"), QStringLiteral("h")));
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("Use FTPSync"), QStringLiteral("Options\\FTPSync")));
    EXPECT_TRUE(QFileInfo::exists(NativeSettingsFile()));
    EXPECT_EQ(iniText().contains(QStringLiteral("FTP Host=h")), usb());
    EXPECT_FALSE(iniText().contains(QStringLiteral("Use FTPSync")));
    EXPECT_TRUE(WriteSettingBool(QStringLiteral("Use FTPSync"), QStringLiteral("Options\\FTPSync"), false));
    // A stored false must win over the true default, which shows the key still exists after the
    // second write.
    EXPECT_FALSE(ReadSettingBool(QStringLiteral("Use FTPSync"), QStringLiteral("Options\\FTPSync"), true));
}

// ReadSettingFlag looks only at the low byte: 256 is 0x100, whose low byte is 0, so false; 257 is
// 0x101, whose low byte is 1, so true.
TEST_P(SettingsStoreTest, FlagsCountTheLowByte)
{
    WriteSettingInt(QStringLiteral("StayOnTop"), QStringLiteral("Options"), 256);
    EXPECT_FALSE(ReadSettingFlag(QStringLiteral("StayOnTop"), QStringLiteral("Options")));
    WriteSettingInt(QStringLiteral("StayOnTop"), QStringLiteral("Options"), 257);
    EXPECT_TRUE(ReadSettingFlag(QStringLiteral("StayOnTop"), QStringLiteral("Options")));
}

// Deleting Menus must clear its keys while a key in Options keeps its value.
TEST_P(SettingsStoreTest, DeleteSectionRemovesOnlyThatSection)
{
    WriteSettingStr(QStringLiteral("Bar"), QStringLiteral("Menus"), QStringLiteral("x"));
    WriteSettingStr(QStringLiteral("Keep"), QStringLiteral("Options"), QStringLiteral("y"));
    EXPECT_TRUE(DeleteSettingSection(QStringLiteral("Menus")));
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Bar"), QStringLiteral("Menus")), QString());
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Keep"), QStringLiteral("Options")), QStringLiteral("y"));
}

// With no RegVer stored, ApplyRegVer drops the Menus section; once RegVer is 3 it leaves the
// section alone. WriteFirstRunValues fills only keys that are missing, so a LockAfterMinutes
// changed to 9 survives a second call.
TEST_P(SettingsStoreTest, FirstRunValuesAreWrittenOnceAndRegVerDropsMenus)
{
    WriteSettingStr(QStringLiteral("Bar"), QStringLiteral("Menus"), QStringLiteral("layout"));
    ApplyRegVer();
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Bar"), QStringLiteral("Menus")), QString());

    WriteFirstRunValues();
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Verification"), QStringLiteral("Options")),
              QStringLiteral("A1"));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("ConfirmDelete"), QStringLiteral("Options")), 1);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockAfterMinutes"), QStringLiteral("Options")), 5);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("InfoBarWidth"), QString()), 185);
    WriteSettingInt(QStringLiteral("LockAfterMinutes"), QStringLiteral("Options"), 9);
    WriteFirstRunValues();
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockAfterMinutes"), QStringLiteral("Options")), 9);

    WriteSettingInt(QStringLiteral("RegVer"), QString(), 3);
    WriteSettingStr(QStringLiteral("Bar"), QStringLiteral("Menus"), QStringLiteral("layout"));
    ApplyRegVer();
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Bar"), QStringLiteral("Menus")), QStringLiteral("layout"));
}

// The name generator turns false and true into Native and Usb, so each case is listed once per
// backend.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Usb" : "Native";
                         });

// Writing to a file in a missing folder must answer false and reading it must give no value. A
// value with a line break is refused even for a valid path, because in ini text "b\nc=d" would add
// a second entry c.
TEST(SettingsStoreFailures, UnwritableStoreAnswersFalse)
{
    const QString folder = MakeTestFolder(QStringLiteral("readonly"));
    SetAppFolderForTesting(QStringLiteral("/dev/shm"));
    IniFile ini(folder + QStringLiteral("/missing/pellora.ini"));
    EXPECT_FALSE(ini.write(QStringLiteral("Default"), QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_FALSE(ini.read(QStringLiteral("Default"), QStringLiteral("A")).has_value());
    // Line breaks would split the entry.
    IniFile good(folder + QStringLiteral("/pellora.ini"));
    EXPECT_FALSE(good.write(QStringLiteral("Default"), QStringLiteral("A"), QStringLiteral("b\nc=d")));
    SetAppFolderForTesting(QString());
}

// A tmpfs path counts as USB mode; the test home and a folder that does not exist do not.
TEST(UsbMode, TmpfsIsUsbAndAnOrdinaryOrMissingFolderIsNot)
{
    EXPECT_TRUE(IsUsbModeForPath(QStringLiteral("/dev/shm")));
    EXPECT_FALSE(IsUsbModeForPath(TestHome()));
    EXPECT_FALSE(IsUsbModeForPath(QStringLiteral("/no/such/folder")));
}

// Outside USB mode the DB and Temp folders are created under the test home's data folder and end
// with a slash, and the database folder gives group and others no read bit. In USB mode only the
// database folder moves beside the program; the temp folder stays where it was.
TEST(Folders, DataFoldersAreCreatedUnderTheUserDataFolderAndEndWithTheSeparator)
{
    SetAppFolderForTesting(MakeTestFolder(QStringLiteral("program")));
    const QString db = GetDatabaseFolder();
    const QString temp = GetTempFolder();
    EXPECT_EQ(db, TestHome() + QStringLiteral("/data/Pellora/DB/"));
    EXPECT_EQ(temp, TestHome() + QStringLiteral("/data/Pellora/Temp/"));
    EXPECT_TRUE(QFileInfo(db).isDir());
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_EQ(QFileInfo(db).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    QTemporaryDir shm(QStringLiteral("/dev/shm/trelvani-usb-XXXXXX"));
    SetAppFolderForTesting(shm.path());
    EXPECT_EQ(GetDatabaseFolder(), shm.path() + QStringLiteral("/DB/"));
    EXPECT_EQ(GetTempFolder(), temp);
    SetAppFolderForTesting(QString());
}

// Turning autostart on writes a desktop file in an autostart folder whose command line ends in "
// /m". Turning it off deletes the file, and turning it off again still answers true.
TEST(Folders, AutostartEntryIsAddedAndRemoved)
{
    EXPECT_TRUE(SetWindowsStartup(true));
    const QString entry = QString::fromUtf8(ReadFileBytes(WindowsStartupFile()));
    EXPECT_TRUE(WindowsStartupFile().endsWith(QStringLiteral("/autostart/trelvani.desktop")));
    EXPECT_TRUE(entry.contains(QStringLiteral("Name=Trelvani")));
    EXPECT_TRUE(entry.contains(QStringLiteral(" /m\n")));
    EXPECT_TRUE(SetWindowsStartup(false));
    EXPECT_FALSE(QFileInfo::exists(WindowsStartupFile()));
    EXPECT_TRUE(SetWindowsStartup(false));
}

// The copy must replace the longer old contents completely, so the size afterwards is exactly
// 70000. FileSizeOf gives 0 for a missing path and for a folder, and copying from a missing file
// throws std::runtime_error.
TEST(Files, CopyFileContentsAndFileSizeOf)
{
    const QString folder = MakeTestFolder(QStringLiteral("files"));
    WriteTextFile(folder + QStringLiteral("/a"), QByteArray(70000, 'x'));
    WriteTextFile(folder + QStringLiteral("/b"), "old contents that are longer");
    CopyFileContents(folder + QStringLiteral("/a"), folder + QStringLiteral("/b"));
    EXPECT_EQ(FileSizeOf(folder + QStringLiteral("/b")), 70000);
    EXPECT_EQ(FileSizeOf(folder + QStringLiteral("/missing")), 0);
    EXPECT_EQ(FileSizeOf(folder), 0);
    EXPECT_THROW(CopyFileContents(folder + QStringLiteral("/missing"), folder + QStringLiteral("/c")),
                 std::runtime_error);
}

} // namespace
