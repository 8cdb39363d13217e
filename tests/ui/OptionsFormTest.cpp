/*
 * Exercises the options dialog TOptions_frm by finding its controls by object name, changing them,
 * and then pressing OK, Cancel or another button. Results are read back from the settings store
 * under the "Options" and "Options\FTPSync" sections. They are also read from the FTP settings
 * loader, from the database's history table and sync flag, and from a second dialog that loads
 * what the first one stored. OptionsFormTest records messages and queued answers, and it opens a
 * test database only in tests that call openDatabase, so several tests compare behaviour with and
 * without one. OptionsFtpTest adds a helper that copies a local FTP server's settings into the
 * fields. The last test runs the dialog from the main window through ScriptedDialogs.
 */
#include "FtpServerFixture.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "sync/FtpSettingsStore.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/options/OptionsForm.h"
#include "ui/views/ItemGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Settings section for the general options; the FTP section below is nested under it with a
// backslash.
const QString kOptions = QStringLiteral("Options");
const QString kFtpSync = QStringLiteral("Options\\FTPSync");

// Looks a child up by object name. A missing one fails the current test with the name printed, and
// the pointer is returned as found.
template <typename T> T* control(QWidget& dialog, const char* name)
{
    auto* widget = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

QCheckBox* check(QWidget& d, const char* name)
{
    return control<QCheckBox>(d, name);
}
QLineEdit* edit(QWidget& d, const char* name)
{
    return control<QLineEdit>(d, name);
}
// Clicks the button named "bOK", so OK runs through its own click handler.
void pressOk(QWidget& d)
{
    control<QPushButton>(d, "bOK")->click();
}

// Counts the rows of PELLORA_HISTORY over the main connection, so a database must already be open.
int historyCount()
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select count(*) from PELLORA_HISTORY"));
    query.open();
    return query.firstField().asInteger();
}

class OptionsFormTest : public UiDbTest
{
protected:
    // Opens a fresh test database for the tests that need one; an empty path from
    // CreateTestDatabase stops the helper with a failure.
    void openDatabase() { ASSERT_FALSE(CreateTestDatabase().isEmpty()); }
    // Records the texts shown and the questions asked, and holds queued answers. With none queued
    // a question gets No, which the history test relies on.
    RecordingMessages messages;
};

// The check boxes, their keys and the value they show before any setting was stored.
struct FlagCase
{
    const char* control;
    const char* key;
    // The state the check box shows when no settings were stored yet. OK later stores 1 for
    // checked and 0 for unchecked.
    bool design;
};
// Ten check boxes shared by the defaults, round-trip and read-back tests.
const FlagCase kFlags[] = {
    {"cbWindowsStartup", "WindowsStartup", false},
    {"cbStayOnTop", "StayOnTop", false},
    {"cbConfirmDelete", "ConfirmDelete", true},
    {"cbTrayIcon", "TrayIcon", true},
    {"cbAutoFormat", "UseAutoFormat", true},
    {"cbOddRowColor", "OddRowColor", true},
    {"cbHideCreditCards", "HideCreditCards", false},
    {"cbClearClipboardOnMinimize", "ClearClipboardOnMinimize", true},
    {"cbLockDatabaseOnMinimize", "LockDatabaseOnMinimize", false},
    {"cbLockWhenInactive", "LockWhenInactive", false},
};

// With nothing stored the dialog shows design values: spin boxes at 5 and 30, English, an empty
// FTP port field, a masked FTP password and the General page first.
TEST_F(OptionsFormTest, WithoutStoredSettingsTheDesignValuesShow)
{
    TOptions_frm dialog;
    for (const FlagCase& flag : kFlags)
        EXPECT_EQ(check(dialog, flag.control)->isChecked(), flag.design) << flag.control;
    EXPECT_FALSE(check(dialog, "cbCheckboxSelect")->isChecked());
    EXPECT_FALSE(check(dialog, "cbUseLiveSync")->isChecked());
    EXPECT_EQ(control<QSpinBox>(dialog, "seLockMinutes")->value(), 5);
    EXPECT_EQ(control<QSpinBox>(dialog, "seClearClipboardSeconds")->value(), 30);
    EXPECT_EQ(control<QComboBox>(dialog, "cbLanguage")->currentText(), QStringLiteral("English"));
    EXPECT_EQ(control<QComboBox>(dialog, "cbLanguage")->maxVisibleItems(), 20);
    EXPECT_TRUE(edit(dialog, "eFTPPort")->text().isEmpty());
    EXPECT_EQ(edit(dialog, "eFTPPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(control<QTabWidget>(dialog, "pcOptions")->currentWidget()->objectName(),
              QStringLiteral("pageGeneral"));
    EXPECT_EQ(dialog.windowTitle(), GetLangText(46));
    // The StayOnTop label comes from text 90 formatted with one argument.
    EXPECT_EQ(check(dialog, "cbStayOnTop")->text(), GetLangTextFmt(90, QStringLiteral("Trelvani")));
}

// Every flag except autostart is set opposite its design value; autostart is tested separately
// because it writes a file. Each flag is then expected back from the settings and from a second
// dialog.
TEST_F(OptionsFormTest, OkWritesEverySettingAndTheDialogReadsThemBack)
{
    openDatabase();
    {
        TOptions_frm dialog;
        for (const FlagCase& flag : kFlags) {
            if (std::string(flag.control) != "cbWindowsStartup")
                check(dialog, flag.control)->setChecked(!flag.design);
        }
        check(dialog, "cbCheckboxSelect")->setChecked(true);
        control<QSpinBox>(dialog, "seLockMinutes")->setValue(17);
        control<QSpinBox>(dialog, "seClearClipboardSeconds")->setValue(0);
        check(dialog, "cbUseLiveSync")->setChecked(true);
        edit(dialog, "eFTPHost")->setText(QStringLiteral("  ftp.example.org "));
        edit(dialog, "eFTPPort")->setText(QStringLiteral("2121"));
        edit(dialog, "eFTPUser")->setText(QStringLiteral(" sync "));
        edit(dialog, "eFTPPassword")->setText(QStringLiteral(" secret "));
        edit(dialog, "eFTPAccount")->setText(QStringLiteral(" acct "));
        edit(dialog, "eFTPDirectory")->setText(QStringLiteral(" /backup "));
        check(dialog, "cbUsePassiveMode")->setChecked(true);
        edit(dialog, "eProxyHost")->setText(QStringLiteral(" proxy.example.org"));
        edit(dialog, "eProxyPort")->setText(QStringLiteral("8021"));
        edit(dialog, "eProxyUser")->setText(QStringLiteral("puser "));
        edit(dialog, "eProxyPassword")->setText(QStringLiteral("ppass"));
        pressOk(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // OK also writes Verification "A1" beside the values.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Verification"), kOptions), QStringLiteral("A1"));
    for (const FlagCase& flag : kFlags) {
        if (std::string(flag.control) != "cbWindowsStartup") {
            // A flag whose design was on is now stored as 0, and one whose design was off is
            // stored as 1.
            EXPECT_EQ(ReadSettingInt(QString::fromLatin1(flag.key), kOptions), flag.design ? 0 : 1)
                << flag.key;
        }
    }
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("CheckboxSelect"), kOptions));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockAfterMinutes"), kOptions), 17);
    // A clear-clipboard delay of 0 is stored as "0" rather than left out.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("ClearClipboardSeconds"), kOptions), QStringLiteral("0"));
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("Use FTPSync"), kFtpSync));
    const FtpSettings ftp = LoadFtpSettings();
    // Host, user, password, account and proxy fields lose their surrounding blanks, so "
    // ftp.example.org " becomes "ftp.example.org". The directory " /backup " is stored as typed.
    EXPECT_EQ(ftp.host, QStringLiteral("ftp.example.org"));
    EXPECT_EQ(ftp.port, 2121);
    EXPECT_EQ(ftp.user, QStringLiteral("sync"));
    EXPECT_EQ(ftp.password, QStringLiteral("secret"));
    EXPECT_EQ(ftp.account, QStringLiteral("acct"));
    EXPECT_EQ(ftp.directory, QStringLiteral(" /backup "));
    EXPECT_TRUE(ftp.passive);
    EXPECT_EQ(ftp.proxyHost, QStringLiteral("proxy.example.org"));
    EXPECT_EQ(ftp.proxyPort, 8021);
    EXPECT_EQ(ftp.proxyUser, QStringLiteral("puser"));
    EXPECT_EQ(ftp.proxyPassword, QStringLiteral("ppass"));
    // The passwords are not in the settings file in clear.
    EXPECT_NE(ReadSettingStr(QStringLiteral("FTP Password"), kFtpSync), QStringLiteral("secret"));
    EXPECT_NE(ReadSettingStr(QStringLiteral("Proxy Password"), kFtpSync), QStringLiteral("ppass"));

    TOptions_frm again;
    for (const FlagCase& flag : kFlags) {
        if (std::string(flag.control) != "cbWindowsStartup") {
            EXPECT_EQ(check(again, flag.control)->isChecked(), !flag.design) << flag.control;
        }
    }
    EXPECT_TRUE(check(again, "cbCheckboxSelect")->isChecked());
    EXPECT_EQ(control<QSpinBox>(again, "seLockMinutes")->value(), 17);
    EXPECT_EQ(control<QSpinBox>(again, "seClearClipboardSeconds")->value(), 0);
    // Read back under the same database key, the password shows in clear again.
    EXPECT_EQ(edit(again, "eFTPPassword")->text(), QStringLiteral("secret"));
    EXPECT_EQ(edit(again, "eProxyPort")->text(), QStringLiteral("8021"));
}

// Cleared port fields are stored as 21 for FTP and "0" for the proxy.
TEST_F(OptionsFormTest, EmptyPortsAreStoredAsTheStandardPortAndZero)
{
    openDatabase();
    TOptions_frm dialog;
    edit(dialog, "eFTPPort")->clear();
    edit(dialog, "eProxyPort")->clear();
    pressOk(dialog);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("FTP Port"), kFtpSync), 21);
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Proxy Port"), kFtpSync), QStringLiteral("0"));
    // A port that was never stored shows as 0.
    WriteSettingStr(QStringLiteral("Verification"), kOptions, QStringLiteral("A1"));
    DeleteSettingSection(kFtpSync);
    TOptions_frm loaded;
    EXPECT_EQ(edit(loaded, "eFTPPort")->text(), QStringLiteral("0"));
    EXPECT_EQ(edit(loaded, "eProxyPort")->text(), QStringLiteral("0"));
}

// Picking a language takes effect before OK: the setting, the active language, the dialog texts
// and Qt's standard button texts all switch at once. Cancel keeps that choice while dropping
// everything else.
TEST_F(OptionsFormTest, CancelAfterALanguageChangeKeepsOnlyTheLanguage)
{
    TOptions_frm dialog;
    int changes = 0;
    // Counts languageChanged emissions; one selection must give exactly one.
    QObject::connect(&dialog, &TOptions_frm::languageChanged, [&] { ++changes; });
    auto* language = control<QComboBox>(dialog, "cbLanguage");
    // Languages are found by item data, not by the shown text.
    const int german = language->findData(QStringLiteral("German"));
    ASSERT_GE(german, 0);
    check(dialog, "cbStayOnTop")->setChecked(true);
    language->setCurrentIndex(german);
    EXPECT_EQ(changes, 1);
    // The language is written with an empty section name, apart from the Options section.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Language"), QString()), QStringLiteral("German"));
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("German"));
    EXPECT_EQ(dialog.windowTitle(), GetLangText(46));
    EXPECT_EQ(control<QLabel>(dialog, "lLanguage")->text(), GetLangText(103) + QLatin1Char(':'));
    // Qt's own texts follow: the message boxes' standard buttons.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Ja"));
    language->setCurrentIndex(language->findData(QStringLiteral("English")));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    // Switches back to German before cancelling, so the check after Cancel sees the last selection
    // kept.
    language->setCurrentIndex(german);
    control<QPushButton>(dialog, "bCancel")->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Language"), QString()), QStringLiteral("German"));
    // StayOnTop was checked, but Cancel stored nothing of it, and Verification is still unset.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("StayOnTop"), kOptions), 0);
    EXPECT_TRUE(ReadSettingStr(QStringLiteral("Verification"), kOptions).isEmpty());
}

// One sync row: the stored "Use FTPSync" value, the check state chosen, and whether the database
// should end up marked as needing sync.
struct SyncSwitchCase
{
    const char* name;
    bool storedOn;
    bool checked;
    bool marked;
};

// Test listings name the case, not its bytes.
void PrintTo(const SyncSwitchCase& c, std::ostream* os)
{
    *os << c.name;
}

class SyncSwitch : public OptionsFormTest, public ::testing::WithParamInterface<SyncSwitchCase>
{
};

// Only the change from off to on marks the database. Keeping sync on, turning it off and leaving
// it off all leave the flag clear, while the check state is stored in every case.
TEST_P(SyncSwitch, OnlyNewlySwitchingOnMarksTheDatabase)
{
    openDatabase();
    ASSERT_FALSE(ReadNeedsSync());
    // Verification makes the dialog load the stored switch rather than the unchecked default.
    WriteSettingStr(QStringLiteral("Verification"), kOptions, QStringLiteral("A1"));
    WriteSettingBool(QStringLiteral("Use FTPSync"), kFtpSync, GetParam().storedOn);
    TOptions_frm dialog;
    check(dialog, "cbUseLiveSync")->setChecked(GetParam().checked);
    pressOk(dialog);
    EXPECT_EQ(ReadNeedsSync(), GetParam().marked);
    EXPECT_EQ(ReadSettingBool(QStringLiteral("Use FTPSync"), kFtpSync), GetParam().checked);
}

INSTANTIATE_TEST_SUITE_P(States, SyncSwitch,
                         ::testing::Values(SyncSwitchCase{"NewlyOn", false, true, true},
                                           SyncSwitchCase{"AlreadyOn", true, true, false},
                                           SyncSwitchCase{"SwitchedOff", true, false, false},
                                           SyncSwitchCase{"StaysOff", false, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// click() goes through the check box's user handler. Without an open database the tick is undone
// and text 175 is shown; with one, the tick stays and nothing is shown.
TEST_F(OptionsFormTest, SyncCanBeSwitchedOnOnlyForAnOpenLocalDatabase)
{
    {
        TOptions_frm dialog;
        check(dialog, "cbUseLiveSync")->click();
        EXPECT_FALSE(check(dialog, "cbUseLiveSync")->isChecked());
        EXPECT_EQ(messages.texts(), QStringList{GetLangText(175)});
    }
    messages.clear();
    openDatabase();
    TOptions_frm dialog;
    check(dialog, "cbUseLiveSync")->click();
    EXPECT_TRUE(check(dialog, "cbUseLiveSync")->isChecked());
    EXPECT_TRUE(messages.texts().isEmpty());
}

// One refused FTP value: the field it goes into, the text typed, and the id of the single message
// expected.
struct BadFtpCase
{
    const char* name;
    const char* field;
    const char* value;
    int textId;
};

// Test listings name the case, not its bytes.
void PrintTo(const BadFtpCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadFtpField : public OptionsFormTest, public ::testing::WithParamInterface<BadFtpCase>
{
};

// StayOnTop is changed too, so a stored Verification or FTP host would show that the refused OK
// had written something.
TEST_P(BadFtpField, IsRefusedAndNothingIsStored)
{
    openDatabase();
    TOptions_frm dialog;
    check(dialog, "cbStayOnTop")->setChecked(true);
    edit(dialog, GetParam().field)->setText(QString::fromUtf8(GetParam().value));
    pressOk(dialog);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.texts().size(), 1);
    // Text 317 is formatted with text 166; the other ids are used as they stand.
    const QString expected =
        GetParam().textId == 317 ? GetLangTextFmt(317, GetLangText(166)) : GetLangText(GetParam().textId);
    EXPECT_EQ(messages.texts()[0], expected);
    // The dialog switches to the live-sync page, so the bad field is in view.
    EXPECT_EQ(control<QTabWidget>(dialog, "pcOptions")->currentWidget()->objectName(),
              QStringLiteral("pageLiveSync"));
    EXPECT_TRUE(ReadSettingStr(QStringLiteral("Verification"), kOptions).isEmpty());
    EXPECT_TRUE(ReadSettingStr(QStringLiteral("FTP Host"), kFtpSync).isEmpty());

    // The connection test refuses the same values before it connects anywhere.
    messages.clear();
    // No server runs in this test, so the single message must come from the same checks rather
    // than from a failed connection.
    control<QPushButton>(dialog, "bTestConnect")->click();
    EXPECT_EQ(messages.texts().size(), 1);
}

// A line break in the host, and ports above 65535 for both FTP and proxy.
INSTANTIATE_TEST_SUITE_P(Fields, BadFtpField,
                         ::testing::Values(BadFtpCase{"HostWithLineBreak", "eFTPHost",
                                                      "ftp.example.org\nDELE x", 317},
                                           BadFtpCase{"Port99999", "eFTPPort", "99999", 318},
                                           BadFtpCase{"ProxyPort70000", "eProxyPort", "70000", 318}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OptionsFormTest, BothLocksStayAvailableSinceBothAct)
{
    // The inactivity lock acts whether or not minimising locks too: it is never shown greyed.
    WriteSettingStr(QStringLiteral("Verification"), kOptions, QStringLiteral("A1"));
    WriteSettingInt(QStringLiteral("LockDatabaseOnMinimize"), kOptions, 1);
    WriteSettingInt(QStringLiteral("LockWhenInactive"), kOptions, 1);
    WriteSettingInt(QStringLiteral("LockAfterMinutes"), kOptions, 17);
    TOptions_frm dialog;
    // The loop clicks the minimise lock twice, so it ends checked again and OK stores all three
    // values as they were loaded.
    for (bool onMinimise : {true, false}) {
        EXPECT_EQ(check(dialog, "cbLockDatabaseOnMinimize")->isChecked(), onMinimise);
        EXPECT_TRUE(check(dialog, "cbLockWhenInactive")->isEnabled());
        EXPECT_TRUE(control<QSpinBox>(dialog, "seLockMinutes")->isEnabled());
        EXPECT_TRUE(control<QLabel>(dialog, "lMinOfInactivity")->isEnabled());
        check(dialog, "cbLockDatabaseOnMinimize")->click();
    }
    // The label text comes from text 96 with no colon appended.
    EXPECT_EQ(control<QLabel>(dialog, "lMinOfInactivity")->text(), GetLangText(96));
    pressOk(dialog);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockDatabaseOnMinimize"), kOptions), 1);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockWhenInactive"), kOptions), 1);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("LockAfterMinutes"), kOptions), 17);
}

// Checking autostart writes the file WindowsStartupFile names and stores 1. Unchecking removes the
// file and stores 0.
TEST_F(OptionsFormTest, StartWithTheDesktopWritesTheAutostartEntry)
{
    {
        TOptions_frm dialog;
        EXPECT_TRUE(check(dialog, "cbWindowsStartup")->isEnabled());
        check(dialog, "cbWindowsStartup")->setChecked(true);
        pressOk(dialog);
    }
    EXPECT_TRUE(QFile::exists(WindowsStartupFile()));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("WindowsStartup"), kOptions), 1);
    {
        TOptions_frm dialog;
        EXPECT_TRUE(check(dialog, "cbWindowsStartup")->isChecked());
        check(dialog, "cbWindowsStartup")->setChecked(false);
        pressOk(dialog);
    }
    EXPECT_FALSE(QFile::exists(WindowsStartupFile()));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("WindowsStartup"), kOptions), 0);
}

TEST_F(OptionsFormTest, RemovableDriveModeLeavesTheAutostartAlone)
{
    // A temporary folder under /dev/shm becomes the program folder, which IsUsbMode then reports
    // as removable-drive mode.
    QTemporaryDir drive(QStringLiteral("/dev/shm/trelvani-usb-XXXXXX"));
    ASSERT_TRUE(drive.isValid());
    SetAppFolderForTesting(drive.path());
    ASSERT_TRUE(IsUsbMode());
    {
        TOptions_frm dialog;
        EXPECT_FALSE(check(dialog, "cbWindowsStartup")->isEnabled());
        // Checking the disabled box from code still must not write the autostart entry, and 0 is
        // stored.
        check(dialog, "cbWindowsStartup")->setChecked(true);
        pressOk(dialog);
    }
    EXPECT_FALSE(QFile::exists(WindowsStartupFile()));
    EXPECT_EQ(ReadSettingInt(QStringLiteral("WindowsStartup"), kOptions), 0);
    // The other settings went to the file beside the program.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Verification"), kOptions), QStringLiteral("A1"));
    EXPECT_TRUE(QFile::exists(UsbSettingsFile()));
    // Resets the program folder so later tests use the normal settings location.
    SetAppFolderForTesting(QString());
}

// Without a database the button answers with a message starting with text 320. With one, it asks
// text 460 filled with counts and clears only on Yes.
TEST_F(OptionsFormTest, ClearHistoryAsksNamingWhatGoesAndClearsOnlyOnYes)
{
    {
        // Without a database there is nothing to clear: a clear sentence, not an escaped error.
        TOptions_frm dialog;
        control<QPushButton>(dialog, "bClearPasswordHistory")->click();
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith(GetLangText(320)));
        messages.clear();
    }
    openDatabase();
    // Two new entries, each saved with two passwords, give four history rows.
    for (const char* title : {"Mail", "Bank"}) {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QString::fromLatin1(title));
        entry.SetPass(QStringLiteral("first"));
        ASSERT_TRUE(entry.SaveToDatabase(true));
        entry.SetPass(QStringLiteral("second"));
        ASSERT_TRUE(entry.SaveToDatabase(true));
    }
    ASSERT_EQ(historyCount(), 4);
    TOptions_frm dialog;
    // No (the answer Enter gives) keeps every row.
    control<QPushButton>(dialog, "bClearPasswordHistory")->click();
    // The arguments give the counts in words: four earlier passwords across two entries.
    EXPECT_EQ(messages.questions, QStringList{GetLangTextArgs(460, {QStringLiteral("4 earlier passwords"),
                                                                    QStringLiteral("2 entries")})});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(historyCount(), 4);

    // Queues one Yes for the next question.
    messages.answers.push_back(true);
    control<QPushButton>(dialog, "bClearPasswordHistory")->click();
    EXPECT_EQ(historyCount(), 0);
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(225)});
    // Cancel after clearing does not bring rows back, since clearing acts at once.
    control<QPushButton>(dialog, "bCancel")->click();
    EXPECT_EQ(historyCount(), 0);
}

TEST_F(OptionsFormTest, WithoutAnOpenDatabaseTheStoredFtpPasswordsStay)
{
    openDatabase();
    WriteSettingStr(QStringLiteral("Verification"), kOptions, QStringLiteral("A1"));
    // Stored while the database is open, so the text is encrypted under its key.
    ASSERT_TRUE(StoreFtpPassword(QStringLiteral("kept")));
    const QString stored = ReadSettingStr(QStringLiteral("FTP Password"), kFtpSync);
    // With the session closed the password cannot be decrypted, so the field is disabled and shows
    // text 319 as its tooltip.
    Session::Close();
    TOptions_frm dialog;
    EXPECT_FALSE(edit(dialog, "eFTPPassword")->isEnabled());
    EXPECT_EQ(edit(dialog, "eFTPPassword")->toolTip(), GetLangText(319));
    pressOk(dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // OK with the disabled field leaves the stored ciphertext exactly as it was.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("FTP Password"), kFtpSync), stored);
}

// A stored password that does not decrypt under this database's key (stored while another database
// was open) shows as empty; OK keeps it unless a new one is typed.
TEST_F(OptionsFormTest, OkKeepsAStoredPasswordThatCannotBeDecryptedUntilANewOneIsTyped)
{
    openDatabase();
    // Encrypted under a key other than this database's, so the dialog cannot read it back.
    const QString foreign =
        EncryptText(QStringLiteral("old secret"), QStringLiteral("another database's key"));
    WriteSettingStr(QStringLiteral("FTP Password"), kFtpSync, foreign);
    WriteSettingStr(QStringLiteral("Proxy Password"), kFtpSync, foreign);
    {
        TOptions_frm dialog;
        EXPECT_TRUE(edit(dialog, "eFTPPassword")->text().isEmpty());
        edit(dialog, "eFTPHost")->setText(QStringLiteral("ftp.example.org"));
        pressOk(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted);
    }
    // Both foreign values survive an OK that changed only the host.
    EXPECT_EQ(ReadSettingStr(QStringLiteral("FTP Password"), kFtpSync), foreign);
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Proxy Password"), kFtpSync), foreign);
    EXPECT_EQ(ReadSettingStr(QStringLiteral("FTP Host"), kFtpSync), QStringLiteral("ftp.example.org"));
    {
        TOptions_frm dialog;
        edit(dialog, "eFTPPassword")->setText(QStringLiteral("new secret"));
        pressOk(dialog);
    }
    // A typed FTP password replaces its stored value, while the untouched proxy password keeps the
    // foreign one.
    EXPECT_EQ(ReadFtpPassword(), QStringLiteral("new secret"));
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Proxy Password"), kFtpSync), foreign);
}

class OptionsFtpTest : public OptionsFormTest
{
protected:
    // Copies host, port, user, password, directory and passive mode from the given settings; the
    // account and proxy fields stay as loaded.
    void fillServer(TOptions_frm& dialog, const FtpSettings& s)
    {
        edit(dialog, "eFTPHost")->setText(s.host);
        edit(dialog, "eFTPPort")->setText(QString::number(s.port));
        edit(dialog, "eFTPUser")->setText(s.user);
        edit(dialog, "eFTPPassword")->setText(s.password);
        edit(dialog, "eFTPDirectory")->setText(s.directory);
        check(dialog, "cbUsePassiveMode")->setChecked(s.passive);
    }
};

TEST_F(OptionsFtpTest, TestConnectUsesTheTypedValues)
{
    openDatabase();
    // A local FTP server whose settings() give the values to connect with.
    FtpServer server;
    ASSERT_TRUE(server.running());
    TOptions_frm dialog;
    fillServer(dialog, server.settings());
    control<QPushButton>(dialog, "bTestConnect")->click();
    // Reaching the question means the test file went up and was found; No declines the download.
    EXPECT_EQ(messages.questions, QStringList{GetLangText(179)});
    EXPECT_TRUE(messages.texts().isEmpty());
    // Nothing typed was stored by the test.
    EXPECT_TRUE(ReadSettingStr(QStringLiteral("FTP Host"), kFtpSync).isEmpty());

    messages.clear();
    messages.questions.clear();
    // Only the password changes, so the single failure message starting with text 182 comes from
    // the login.
    edit(dialog, "eFTPPassword")->setText(QStringLiteral("wrong password"));
    control<QPushButton>(dialog, "bTestConnect")->click();
    EXPECT_TRUE(messages.questions.isEmpty());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith(GetLangText(182))) << messages.texts()[0].toStdString();
}

// The options dialog opened from the main window changes the window's menu texts while it is still
// open. After OK, the grid and the inactivity timer follow the new settings.
TEST_F(OptionsFormTest, MainWindowAppliesTheSettingsAndTheLanguageAtOnce)
{
    TMainFormQV_frm window;
    {
        // ScriptedDialogs runs this callback on the dialog that the trigger opens, returning the
        // result the dialog closed with.
        ScriptedDialogs script([&](QDialog& dialog) {
            auto* language = control<QComboBox>(dialog, "cbLanguage");
            language->setCurrentIndex(language->findData(QStringLiteral("German")));
            // The window changed with the dialog, before it closed.
            EXPECT_EQ(window.Commands->miNewL->text(), GetLangText(10));
            control<QPushButton>(dialog, "bCancel")->click();
            return dialog.result();
        });
        window.Commands->miOptionsL->trigger();
    }
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("German"));
    EXPECT_EQ(window.Commands->miNewL->text(), GetLangText(10));
    // LevelTabs are shown before HideCreditCards is checked.
    EXPECT_FALSE(window.cxgPellora->LevelTabs->isHidden());
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            check(dialog, "cbHideCreditCards")->setChecked(true);
            control<QSpinBox>(dialog, "seLockMinutes")->setValue(2);
            pressOk(dialog);
            return dialog.result();
        });
        window.Commands->miOptionsL->trigger();
    }
    EXPECT_TRUE(window.cxgPellora->LevelTabs->isHidden());
    // Two minutes of inactivity become a timer interval of 2 × 60000 = 120000 ms.
    EXPECT_EQ(window.timerTimeout.interval(), 2 * 60000);
}

} // namespace
