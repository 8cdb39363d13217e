// The File menu's commands on the database as a whole: change of the master password, backup,
// restore, and a new database while sync is on.
#include "FtpServerFixture.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/ItemListModel.h"
#include "db/OpenDatabase.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/Statement.h"
#include "db/SyncFlag.h"
#include "security/MasterKey.h"
#include "sync/FtpSettingsStore.h"
#include "sync/FtpTransfer.h"
#include "sync/SyncFileName.h"
#include "ui/dbsettings/ChangeDbPasswordForm.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Drives the main window's whole-database commands (password change, backup, restore, new
// database, options with sync) through their menu actions, then checks the recorded messages,
// wait-dialog lines, status bar, session state and list contents. Before triggering a command, a
// test queues file names and yes answers in RecordingMessages, answers modal dialogs with a
// ScriptedDialogs callback, and may create a WaitLines to capture or act on the wait dialog.
// DatabaseCommandsTest::logOn must run first: it creates the database file and shows the window so
// that the start-up logon succeeds with kOld. NewDatabaseSyncTest adds a local FTP server for the
// sync cases.
const QString kOld = QString::fromLatin1(kTestMasterPassword);
const QString kNew = QStringLiteral("a new master password");

// Types the three passwords and presses OK; returns the dialog's result.
int AnswerChangePassword(QDialog& dialog, const QString& current, const QString& next)
{
    // qobject_cast gives null for any other dialog class; the expectation then reports the class
    // actually shown, and Rejected is returned instead of dereferencing null.
    auto* form = qobject_cast<TChangeDbPassword_frm*>(&dialog);
    EXPECT_NE(form, nullptr) << "expected the password dialog, got " << dialog.metaObject()->className();
    if (!form)
        return QDialog::Rejected;
    form->eOldPassword->setText(current);
    form->eNewPassword->setText(next);
    // The confirmation repeats the new password, so only the current-password check can refuse the
    // change.
    form->eConfirmation->setText(next);
    form->bOk->click();
    return form->result();
}

// Whether the database file opens with the master password (closing it again).
bool OpensWith(const QString& path, const QString& password)
{
    // The session is closed whether or not the open succeeded, so two checks in a row each start
    // from a closed session.
    const bool opened = OpenDatabase(path, password);
    Session::Close();
    return opened;
}

// One row of the OK-button table: the texts typed into the current, new and confirmation fields,
// and whether OK should end up enabled; name becomes the test's suffix.
struct EnableCase
{
    const char* name;
    const char* current;
    const char* next;
    const char* confirmation;
    bool enabled;
};

// Test listings name the case, not its bytes.
void PrintTo(const EnableCase& c, std::ostream* os)
{
    *os << c.name;
}

// Only the language is set; no database is needed because OK is never clicked here.
class ChangePasswordOkEnabling : public ::testing::TestWithParam<EnableCase>
{
protected:
    void SetUp() override { UseEnglish(); }
};

// As the cases show, OK depends only on each field holding a non-blank character: a confirmation
// that differs still enables it (the mismatch is refused only on OK, as the next suite shows),
// fields of spaces alone count as empty, and spaces around text do not.
TEST_P(ChangePasswordOkEnabling, NeedsAllThreeFieldsBeyondBlanks)
{
    TChangeDbPassword_frm dialog;
    EXPECT_FALSE(dialog.bOk->isEnabled());
    // keyClicks sends key events one character at a time, so the dialog sees the text as typed
    // input.
    QTest::keyClicks(dialog.eOldPassword, QString::fromUtf8(GetParam().current));
    QTest::keyClicks(dialog.eNewPassword, QString::fromUtf8(GetParam().next));
    QTest::keyClicks(dialog.eConfirmation, QString::fromUtf8(GetParam().confirmation));
    EXPECT_EQ(dialog.bOk->isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(Fields, ChangePasswordOkEnabling,
                         ::testing::Values(EnableCase{"AllFilled", "old", "new", "new", true},
                                           EnableCase{"ConfirmationDiffers", "old", "new", "other", true},
                                           EnableCase{"CurrentEmpty", "", "new", "new", false},
                                           EnableCase{"CurrentBlanks", "   ", "new", "new", false},
                                           EnableCase{"NewBlanks", "old", "  ", "  ", false},
                                           EnableCase{"ConfirmationEmpty", "old", "new", "", false},
                                           EnableCase{"BlanksAroundText", " old ", " n ", " n ", true}),
                         [](const ::testing::TestParamInfo<EnableCase>& info) {
                             // The case name becomes the parameter suffix, e.g.
                             // Fields/ChangePasswordOkEnabling.NeedsAllThreeFieldsBeyondBlanks/CurrentBlanks.
                             return std::string(info.param.name);
                         });

// Adds a RecordingMessages that collects every message box the dialog shows during the test.
class ChangePasswordDialogTest : public UiDbTest
{
protected:
    RecordingMessages messages;
};

TEST_F(ChangePasswordDialogTest, WrongInputShowsItsMessageAndChangesNothing)
{
    const QString path = CreateTestDatabase();
    const QString key = GetDbKey();
    TChangeDbPassword_frm dialog;
    dialog.eOldPassword->setText(kOld);
    dialog.eNewPassword->setText(kNew);
    // The confirmation differs from the new password only by a trailing blank, so the comparison
    // on OK is made on the exact text, not on trimmed text.
    dialog.eConfirmation->setText(kNew + QLatin1Char(' '));
    dialog.bOk->click();
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(115)});
    EXPECT_EQ(messages.entries.at(0).kind, IMessages::Kind::Information);

    // Cleared so that the second check sees only its own message.
    messages.clear();
    dialog.eOldPassword->setText(kOld + QLatin1Char('x'));
    // The confirmation now matches; only the current password (kOld plus an x) is wrong.
    dialog.eConfirmation->setText(kNew);
    dialog.bOk->click();
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(116)});
    EXPECT_EQ(messages.entries.at(0).kind, IMessages::Kind::Information);

    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.bOk->isEnabled());
    // Neither refusal touched the key in use, and the file still opens with the old password only.
    EXPECT_EQ(GetDbKey(), key);
    Session::Close();
    EXPECT_TRUE(OpensWith(path, kOld));
    EXPECT_FALSE(OpensWith(path, kNew));
}

TEST_F(ChangePasswordDialogTest, AChangeThatFailsHalfWayLeavesTheOldPasswordValid)
{
    const QString path = CreateTestDatabase();
    const QString key = GetDbKey();
    TPellora_Main entry;
    // As for each new record in this file, the index is -1 before the save.
    entry.SetPelloraIndex(-1);
    entry.SetTitle(QStringLiteral("Mail"));
    entry.SetUserName(QStringLiteral("ann@example.org"));
    entry.SetPass(QStringLiteral("first"));
    // Both an entry and a card must exist, since the trigger below fires only when a card row is
    // updated during the rewrite.
    ASSERT_TRUE(entry.SaveToDatabase(true));
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(QStringLiteral("Visa"));
    card.SetPin(QStringLiteral("4321"));
    ASSERT_TRUE(card.SaveToDatabase());
    // The cards come last: by then the verification record, entries and history are rewritten.
    DbStatement ddl(dm1->MainConnection);
    // The exception is created and committed before the trigger that raises it is created.
    ddl.setSql(QStringLiteral("create exception E_STOP 'stopped half-way'"));
    ddl.execute();
    dm1->MainConnection.commitRetaining();
    // Any update of a card row raises E_STOP; its message text is what the error box is checked
    // for below.
    ddl.setSql(QStringLiteral(
        "create trigger T_STOP for PELLORA_CARD before update as begin exception E_STOP; end"));
    ddl.execute();
    dm1->MainConnection.commitRetaining();

    TChangeDbPassword_frm dialog;
    dialog.eOldPassword->setText(kOld);
    dialog.eNewPassword->setText(kNew);
    dialog.eConfirmation->setText(kNew);
    dialog.bOk->click();

    // Exactly one box, an Error, carrying the database's own exception text.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("stopped half-way")))
        << messages.entries[0].text.toStdString();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // The dialog stays open and editable after the failure, so the user can try again.
    EXPECT_TRUE(dialog.eOldPassword->isEnabled());
    EXPECT_EQ(GetDbKey(), key);
    Session::Close();
    // The new password opens nothing, and the entry reads back under kOld with its clear user name
    // and password, so no part of the rewrite stayed under the new key.
    EXPECT_FALSE(OpensWith(path, kNew));
    ASSERT_TRUE(OpenDatabase(path, kOld));
    TPellora_Main read;
    ASSERT_TRUE(read.LoadFromDatabase(entry.PelloraIndex()));
    EXPECT_EQ(read.UserName(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(read.Pass(), QStringLiteral("first"));
}

// The main window logged on to a database of its own, as after the start-up logon.
class DatabaseCommandsTest : public UiDbTest
{
protected:
    // Creates mine.fdb with the given titles, registers it as known and stores it as DB Location,
    // so the window's start-up logon targets it; databasePath keeps it for later checks.
    void logOn(TMainFormQV_frm& window, const QStringList& titles)
    {
        databasePath = MakeDatabaseFile(QStringLiteral("mine.fdb"), titles);
        AddKnownDatabase(databasePath);
        WriteSettingStr(QStringLiteral("DB Location"), QString(), databasePath);
        // The script lives only until logOn returns; later dialogs need a script of their own.
        ScriptedDialogs script([](QDialog& dialog) { return AnswerLogon(dialog, kOld); });
        window.show();
        // Posted events are delivered while the script is still in scope, so a logon the window
        // posts on showing is answered with kOld.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(Session::IsLoggedOn());
    }

    // Reads the TITLE column in the model's row order; tests that created Mail then Bank expect
    // Bank first, so that display order is part of what is compared.
    static QStringList titles(TMainFormQV_frm& window)
    {
        QStringList list;
        ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
        const int column = view->columnOf(QStringLiteral("TITLE"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            list << view->model()->index(row, column).data().toString();
        return list;
    }

    static QString firstUserName(TMainFormQV_frm& window)
    {
        ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
        return view->model()->index(0, view->columnOf(QStringLiteral("USERNAME_CALC"))).data().toString();
    }

    // Tests queue file names and answers here before triggering a command and read the boxes and
    // questions back afterwards.
    RecordingMessages messages;
    QString databasePath;
};

// The wait dialog as the tests see it: the lines shown, and something to do when it first appears.
class WaitLines : public IWait
{
public:
    // Registered as the wait seam for its lifetime only, so the scope of a WaitLines decides which
    // command's lines it records.
    WaitLines() { SetWaitSeam(this); }
    ~WaitLines() override { SetWaitSeam(nullptr); }
    // Each shown line is recorded; the first-show action is moved out and cleared before it runs,
    // so it runs once even if it causes another show.
    void show(const QString& text, int) override
    {
        lines << text;
        if (onFirstShow) {
            auto action = std::move(onFirstShow);
            onFirstShow = nullptr;
            action();
        }
    }
    // Progress and hiding are ignored; the tests compare only the texts shown.
    void setProgress(int) override {}
    void hide() override {}

    QStringList lines;
    std::function<void()> onFirstShow;
};

TEST_F(DatabaseCommandsTest, ChangingThePasswordFromTheMenuKeepsTheListsReadable)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    WaitLines wait;
    ScriptedDialogs script([](QDialog& dialog) { return AnswerChangePassword(dialog, kOld, kNew); });
    window.Commands->miChangeDbPasswordL->trigger();

    // A change that worked says so; the user must know which password opens the database now.
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(462)});
    EXPECT_EQ(messages.entries.at(0).kind, IMessages::Kind::Information);
    // The first wait line is text 335 followed by three dots.
    EXPECT_EQ(wait.lines.value(0), GetLangText(335) + QStringLiteral("..."));
    // The key in use is now the one made from kNew, and the list reloaded under it still shows the
    // clear titles and user name.
    EXPECT_EQ(GetDbKey(), MakeDbKey(kNew));
    // The list read again under the new key shows the same clear texts.
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
    EXPECT_EQ(firstUserName(window), QStringLiteral("bank@example.org"));
    EXPECT_TRUE(window.RefreshViewOnChange());
}

TEST_F(DatabaseCommandsTest, ClosingDuringTheChangeWaitsUntilTheDatabaseIsConsistent)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    // form points at the dialog only while the script callback runs; it is set before answering
    // and cleared after, so the first-show action acts on the dialog whose change is in progress.
    TChangeDbPassword_frm* form = nullptr;
    WaitLines wait;
    wait.onFirstShow = [&] {
        // The user closes the dialog, presses Esc and closes the main window while the change runs.
        form->close();
        form->reject();
        window.close();
        EXPECT_TRUE(form->Busy());
        EXPECT_TRUE(Session::IsLoggedOn());
    };
    int result = QDialog::Rejected;
    ScriptedDialogs script([&](QDialog& dialog) {
        form = qobject_cast<TChangeDbPassword_frm*>(&dialog);
        result = AnswerChangePassword(dialog, kOld, kNew);
        form = nullptr;
        return result;
    });
    window.Commands->miChangeDbPasswordL->trigger();
    // An empty onFirstShow proves the action ran, since show clears it before calling it.
    EXPECT_FALSE(wait.onFirstShow);
    // The close, Esc and window close issued mid-change did not turn the result into Rejected.
    EXPECT_EQ(result, QDialog::Accepted);
    // The window closes once the change is complete.
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(window.isVisible());
    // The window's close was held back during the change and carried out by the posted events,
    // which also logged the session off.
    EXPECT_FALSE(Session::IsLoggedOn());
    EXPECT_FALSE(OpensWith(databasePath, kOld));
    ASSERT_TRUE(OpenDatabase(databasePath, kNew));
    TPellora_Main entry;
    // Record 0's user name still matches its title in the builder's form, so it decrypts correctly
    // under the new key.
    ASSERT_TRUE(entry.LoadFromDatabase(0));
    EXPECT_EQ(entry.UserName(), entry.Title().toLower() + QStringLiteral("@example.org"));
}

TEST_F(DatabaseCommandsTest, BackupThenRestoreFromTheMenuAsksForTheLogonOfTheBackup)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    const QString backup = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/mine.bak");

    {
        WaitLines wait;
        // The command's file choice is answered with this path.
        messages.fileNames.push_back(backup);
        window.Commands->miBackupDatabaseL->trigger();
        EXPECT_TRUE(QFileInfo(backup).size() > 0);
        EXPECT_EQ(window.StatusText(1), GetLangText(59));
        EXPECT_EQ(messages.texts(), QStringList{GetLangText(59)});
        // The service's lines came through the wait dialog after its first line.
        EXPECT_EQ(wait.lines.value(0), GetLangText(58));
        // More than three lines: the command's own first line, then those passed through from the
        // backup service.
        EXPECT_GT(wait.lines.size(), 3);
    }
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));

    // After the backup: a new master password and one more entry.
    {
        ScriptedDialogs script([](QDialog& dialog) { return AnswerChangePassword(dialog, kOld, kNew); });
        window.Commands->miChangeDbPasswordL->trigger();
    }
    TPellora_Main added;
    added.SetPelloraIndex(-1);
    added.SetTitle(QStringLiteral("Forum"));
    ASSERT_TRUE(added.SaveToDatabase(true));
    // The entry was saved directly, not through the window, so the list is refreshed to show the
    // third title.
    window.RefreshCurrentView();
    EXPECT_EQ(titles(window).size(), 3);

    QStringList logons;
    int refused = 0;
    // Each logon dialog's class is recorded; refused counts first tries with kNew that did not get
    // in.
    ScriptedDialogs script([&](QDialog& dialog) {
        logons << dialog.metaObject()->className();
        // The restored database has the master password it had when it was backed up.
        if (AnswerLogon(dialog, kNew) == QDialog::Accepted)
            return int(QDialog::Accepted);
        ++refused;
        // The same logon dialog is answered again with kOld after the refused try, which is why
        // logons holds one name while refused is 1.
        return AnswerLogon(dialog, kOld);
    });
    WaitLines wait;
    messages.clear();
    messages.fileNames.push_back(backup);
    // Yes to the question about replacing the open database.
    messages.answers.push_back(true);
    window.Commands->miRestoreBackupL->trigger();

    // Asked before anything was closed, naming the database that goes.
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].contains(QStringLiteral("\"mine.fdb\"")))
        << messages.questions[0].toStdString();
    // Said before the logon (whose first, refused password adds its own message).
    EXPECT_EQ(messages.texts().value(0), GetLangText(65));
    EXPECT_EQ(logons, QStringList{QStringLiteral("TLogon_frm")});
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(wait.lines.value(0), GetLangText(64));
    ASSERT_TRUE(Session::IsLoggedOn());
    // The restore returns to a working window rather than ending the application.
    EXPECT_FALSE(window.ApplicationEnded());
    // Forum, added after the backup, is gone; only the two backed-up titles remain.
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
    EXPECT_EQ(firstUserName(window), QStringLiteral("bank@example.org"));
}

// No file names are queued, so both file choices come back empty and count as cancelled: still
// logged on, same list, empty status text.
TEST_F(DatabaseCommandsTest, CancellingTheBackupFileChoiceChangesNothing)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    window.Commands->miBackupDatabaseL->trigger();
    window.Commands->miRestoreBackupL->trigger();
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), QStringList{QStringLiteral("Mail")});
    EXPECT_TRUE(window.StatusText(1).isEmpty());
}

TEST_F(DatabaseCommandsTest, ABackupFileThatCannotBeReadIsRefusedBeforeTheDatabaseIsClosed)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    // A folder of that name: no file to read.
    const QString notAFile = MakeTestFolder(QStringLiteral("folder.bak"));
    QStringList dialogs;
    ScriptedDialogs script([&](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    messages.fileNames.push_back(notAFile);
    window.Commands->miRestoreBackupL->trigger();
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Warning);
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangText(336)));
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), QStringList{QStringLiteral("Mail")});
}

TEST_F(DatabaseCommandsTest, ARestoreTargetThatCannotBeWrittenIsRefusedBeforeTheDatabaseIsClosed)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    const QString backup = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/mine.bak");
    messages.fileNames.push_back(backup);
    window.Commands->miBackupDatabaseL->trigger();
    const QString folder = QFileInfo(databasePath).absolutePath();
    // The database folder becomes read-and-enter only, so the restore cannot write its target
    // there.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    messages.clear();
    messages.fileNames.push_back(backup);
    window.Commands->miRestoreBackupL->trigger();
    // Write permission is restored before any ASSERT can return early, so the fixture's teardown
    // can still clean the folder.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangText(337)));
    EXPECT_TRUE(Session::IsLoggedOn());
}

TEST_F(DatabaseCommandsTest, AFailedRestoreOfAHugeFileStillAsksForTheLogonAndKeepsTheDatabase)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    // 2 GB without a backup's header (a sparse file: no disk space used).
    const QString huge = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/huge.bak");
    QFile file(huge);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 2 * 1024 * 1024 * 1024 = 2147483648 bytes, one more than the largest signed 32-bit value;
    // the qint64 factor keeps the product from overflowing int.
    ASSERT_TRUE(file.resize(qint64(2) * 1024 * 1024 * 1024));
    file.close();

    QStringList dialogs;
    ScriptedDialogs script([&](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        return AnswerLogon(dialog, kOld);
    });
    messages.fileNames.push_back(huge);
    messages.answers.push_back(true);
    window.Commands->miRestoreBackupL->trigger();
    // The logon is still asked after the failure, because the open database was closed before the
    // restore was tried.
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TLogon_frm")});
    EXPECT_EQ(window.StatusText(1), GetLangText(66));
    // The failure says why, in the engine's words, not only in the status bar.
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    const QString prefix = GetLangText(66) + QStringLiteral("\n\n") + GetLangText(141) + QLatin1Char('\n');
    EXPECT_TRUE(messages.entries[0].text.startsWith(prefix)) << messages.entries[0].text.toStdString();
    // More than five characters after the prefix: the engine's own reason follows it.
    EXPECT_GT(messages.entries[0].text.size(), prefix.size() + 5);
    ASSERT_TRUE(Session::IsLoggedOn());
    // The original titles show the existing database file was kept.
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
}

TEST_F(DatabaseCommandsTest, RestoreAnsweredNoLeavesTheDatabaseOpenAndUntouched)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    const QString backup = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/mine.bak");
    messages.fileNames.push_back(backup);
    window.Commands->miBackupDatabaseL->trigger();
    messages.clear();
    QStringList dialogs;
    ScriptedDialogs script([&](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    WaitLines wait;
    messages.fileNames.push_back(backup);
    // No answer is queued, so the replace question comes back No: no wait line, no logon, nothing
    // closed.
    window.Commands->miRestoreBackupL->trigger();
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(wait.lines.isEmpty());
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), QStringList{QStringLiteral("Mail")});
}

TEST_F(DatabaseCommandsTest, AFailedBackupShowsItsReasonInABox)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    // A folder that is a file: no backup can be written into it, whatever rights the test has.
    const QString notAFolder = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/file");
    // A regular file stands where the backup's folder should be, so the backup path below cannot
    // be created.
    WriteTextFile(notAFolder, "x");
    messages.fileNames.push_back(notAFolder + QStringLiteral("/mine.bak"));
    window.Commands->miBackupDatabaseL->trigger();
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangText(60) + QStringLiteral("\n\n")))
        << messages.entries[0].text.toStdString();
    EXPECT_EQ(window.StatusText(1), GetLangText(60));
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), QStringList{QStringLiteral("Mail")});
}

TEST_F(DatabaseCommandsTest, ReplacingABackupIsAskedBeforeTheListsCloseAndNoChangesNothing)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    const QString backup = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/old.bak");
    WriteTextFile(backup, "an older backup");
    const ItemListModel* listBefore = window.qryPellora;
    bool listOpenWhenAsked = false;
    WaitLines wait;
    messages.fileNames.push_back(backup);
    // Evaluated when the question is asked: the list must still be open and no wait line shown,
    // proving the question comes before anything is closed.
    messages.onQuestion = [&] { listOpenWhenAsked = window.qryPellora->isOpen() && wait.lines.isEmpty(); };
    window.Commands->miBackupDatabaseL->trigger();
    EXPECT_EQ(messages.questions, QStringList{GetLangText(55)});
    EXPECT_TRUE(listOpenWhenAsked);
    EXPECT_TRUE(wait.lines.isEmpty());
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("an older backup"));
    // The same model pointer shows the list was not closed and recreated.
    EXPECT_EQ(window.qryPellora, listBefore);
    EXPECT_TRUE(window.StatusText(1).isEmpty());
}

TEST_F(DatabaseCommandsTest, AFailedNewDatabaseShowsTheLogonInsteadOfTheOldItems)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    // A name longer than any file system takes: the folder is fine, the creation fails.
    const QString tooLong = MakeTestFolder(QStringLiteral("second")) + QLatin1Char('/') +
                            QString(300, QLatin1Char('n')) + QStringLiteral(".fdb");
    QStringList dialogs;
    ScriptedDialogs script([&](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        // dialogs.size() is 1 on the first call because the class name is appended first; every
        // later dialog is a logon answered with kOld.
        if (dialogs.size() == 1) {
            AnswerNewDatabase(dialog, tooLong, QStringLiteral("second secret"));
            // The dialog stays with what was typed; the user gives up.
            return int(QDialog::Rejected);
        }
        return AnswerLogon(dialog, kOld);
    });
    window.Commands->miNewDatabaseL->trigger();
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangText(321)));
    EXPECT_EQ(dialogs, (QStringList{QStringLiteral("TNewDatabase_frm"), QStringLiteral("TLogon_frm")}));
    // Logged on again, the window works on a database that is open.
    ASSERT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
}

TEST_F(DatabaseCommandsTest, AFailedBackupSaysWhy)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail")});
    // The subfolder gone does not exist, so the backup fails and its reason names the path.
    const QString missing = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/gone/mine.bak");
    messages.fileNames.push_back(missing);
    window.Commands->miBackupDatabaseL->trigger();
    EXPECT_EQ(window.StatusText(1), GetLangText(60));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(
        messages.entries[0].text.startsWith(GetLangText(60) + QStringLiteral("\n\n") + GetLangText(141)))
        << messages.entries[0].text.toStdString();
    EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("gone")))
        << messages.entries[0].text.toStdString();
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(titles(window), QStringList{QStringLiteral("Mail")});
}

class NewDatabaseSyncTest : public DatabaseCommandsTest
{
protected:
    // The server starts after the base setup and is destroyed before the base teardown, so it
    // lives within the base fixture's lifetime; an ASSERT failure here stops the test.
    void SetUp() override
    {
        DatabaseCommandsTest::SetUp();
        server = std::make_unique<FtpServer>();
        ASSERT_TRUE(server->running());
    }
    void TearDown() override
    {
        server.reset();
        DatabaseCommandsTest::TearDown();
    }
    std::unique_ptr<FtpServer> server;
};

TEST_F(NewDatabaseSyncTest, NewDatabaseFromTheMenuUploadsTheOldOneFirst)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    ASSERT_TRUE(SaveFtpSettings(server->settings()));
    WriteSettingBool(QStringLiteral("Use FTPSync"), QString::fromLatin1(kFtpSyncSection), true);
    // The upload lands under the server root with the sync file name.
    const QString uploaded = server->root() + QLatin1Char('/') + GetSyncFileName();

    const QString fresh = MakeTestFolder(QStringLiteral("second")) + QStringLiteral("/other.fdb");
    ScriptedDialogs script(
        [&](QDialog& dialog) { return AnswerNewDatabase(dialog, fresh, QStringLiteral("second secret")); });
    window.Commands->miNewDatabaseL->trigger();

    // What reached the server is the database that was left, with its entries.
    const QByteArray sent = ReadFileBytes(uploaded);
    // The raw bytes sent contain both titles, so it is the left database, with its entries, that
    // was uploaded.
    EXPECT_TRUE(sent.contains("Mail") && sent.contains("Bank"));
    EXPECT_EQ(Session::HeldDatabasePath(), fresh);
    EXPECT_TRUE(Session::IsLoggedOn());
    // The new database is held and logged on, and its list is empty.
    EXPECT_TRUE(titles(window).isEmpty());
}

TEST_F(NewDatabaseSyncTest, YesAfterTheConnectionTestShowsTheMergedEntriesAtOnce)
{
    TMainFormQV_frm window;
    logOn(window, {QStringLiteral("Mail"), QStringLiteral("Bank")});
    ASSERT_TRUE(SaveFtpSettings(server->settings()));
    // The options dialog shows the stored settings once they were saved by it.
    WriteSettingStr(QStringLiteral("Verification"), QStringLiteral("Options"), QStringLiteral("A1"));
    MarkNeedsSync();
    // The server's copy is made while both entries still exist.
    ASSERT_TRUE(UploadtoFTP());
    // Here the entry is gone; the file on the server still has it.
    DbStatement remove(dm1->MainConnection);
    // Deleted straight through SQL, so the list is refreshed before checking that only Mail
    // remains.
    remove.setSql(QStringLiteral("delete from PELLORA_MAIN where TITLE = 'Bank'"));
    remove.execute();
    dm1->MainConnection.commitRetaining();
    window.RefreshCurrentView();
    ASSERT_EQ(titles(window), QStringList{QStringLiteral("Mail")});

    messages.clear();
    // Yes to the question asked after the connection test; the options dialog itself is then
    // cancelled.
    messages.answers.push_back(true);
    ScriptedDialogs options([](QDialog& dialog) {
        dialog.findChild<QPushButton*>(QStringLiteral("bTestConnect"))->click();
        return int(QDialog::Rejected);
    });
    window.Commands->miOptionsL->trigger();
    EXPECT_EQ(messages.questions, QStringList{GetLangText(179)});
    EXPECT_TRUE(messages.contains(GetLangText(180))) << messages.texts().join(QLatin1Char('|')).toStdString();
    // Cancel in Options: the merged entries show all the same.
    EXPECT_EQ(titles(window), (QStringList{QStringLiteral("Bank"), QStringLiteral("Mail")}));
}

} // namespace
