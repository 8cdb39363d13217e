/*
 * Drives the main window through locks and logons: each test writes its settings, calls start() to
 * create the window and log on, then locks by command, shortcut, minimising, the tray or the
 * inactivity timer and checks what the window still shows. Every logon dialog that ScriptedDialogs
 * intercepts goes to the handler from logons(), which counts it in logonCount and first runs
 * onLogon. A test can therefore inspect the locked window at the very moment the logon appears.
 * Settings go in before start(), which writes lockWhenInactive and only then creates the window.
 * SetUp forces the tray to be unavailable unless a test turns it on, and TearDown resets it.
 */
#include "UiTestSupport.h"

#include "app/FirstRun.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "security/MasterKey.h"
#include "ui/common/AppLook.h"
#include "ui/common/SecretClipboard.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainTray.h"
#include "ui/views/FindPanel.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/widgets/DragValueLabel.h"
#include "ui/widgets/LinkLabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Settings section shared by every option the tests write.
const QString kOptions = QStringLiteral("Options");

// Each test starts from the first-run values plus one database file holding the single item
// "Mail", listed as known and stored as "DB Location".
class LockingTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // With the tray forced off, minimising behaves as on a desktop without a notification area
        // unless a test passes 1 itself.
        TMainTray::SetTrayAvailableForTesting(0);
        // The tests' own settings come after the first-run values.
        WriteFirstRunValues();
        // The one item gives the reopened list exactly one row, which the first test counts after
        // the logon.
        const QString path = MakeDatabaseFile(QStringLiteral("mine.fdb"), {QStringLiteral("Mail")});
        AddKnownDatabase(path);
        // A stored "DB Location" makes the logon dialog start on this path, so the handler only
        // has to supply the password.
        WriteSettingStr(QStringLiteral("DB Location"), QString(), path);
    }
    void TearDown() override
    {
        // The tray override goes back to -1 before the base teardown, so it does not leak into the
        // next test.
        TMainTray::SetTrayAvailableForTesting(-1);
        UiDbTest::TearDown();
    }

    // Answers every logon with the right password (or cancels it) and counts the logons.
    DialogHandler logons(bool accept = true)
    {
        // Capturing this means logonCount and onLogon are read at each logon rather than when the
        // handler is built. A test may therefore set onLogon after the ScriptedDialogs object
        // already holds the handler.
        return [this, accept](QDialog& dialog) {
            // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void-returning
            // function and this lambda returns the dialog result.
            EXPECT_NE(qobject_cast<TLogon_frm*>(&dialog), nullptr) << dialog.metaObject()->className();
            // The count rises before onLogon runs, so a check inside onLogon already sees this
            // logon counted.
            ++logonCount;
            if (onLogon)
                onLogon();
            // The cast gives both branches the type int that the handler must return.
            return accept ? AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword))
                          : int(QDialog::Rejected);
        };
    }

    // Creates the window after the settings of a test and logs on.
    void start()
    {
        // Written here rather than in SetUp so a test can change lockWhenInactive before calling
        // start().
        WriteSettingInt(QStringLiteral("LockWhenInactive"), kOptions, lockWhenInactive);
        window = std::make_unique<TMainFormQV_frm>();
        window->show();
        // Flushes what the window posted while showing, so its first logon has run before
        // IsLoggedOn is checked.
        QCoreApplication::sendPostedEvents();
        ASSERT_TRUE(Session::IsLoggedOn());
        // From here on, logonCount counts only the logons that the test's locks bring.
        logonCount = 0;
    }

    // What a locked window may still show: nothing of the items.
    void expectNothingOfTheItemsShown()
    {
        // The session is checked first: no logon, no held path and an empty key, then every view
        // that could show an item.
        EXPECT_FALSE(Session::IsLoggedOn());
        EXPECT_TRUE(Session::HeldDatabasePath().isEmpty());
        EXPECT_TRUE(GetDbKey().isEmpty());
        EXPECT_FALSE(window->qryPellora->isOpen());
        EXPECT_EQ(window->cxgPellora->cxgPelloraDBTableView1->model()->rowCount(), 0);
        // The title shows a language text instead of an entry title, the other detail fields are
        // blank and the find panel is empty.
        EXPECT_EQ(window->Details->lTitle->text(), GetLangText(54));
        EXPECT_TRUE(window->Details->memoComment->toPlainText().isEmpty());
        EXPECT_TRUE(window->Details->lUsername->text().isEmpty());
        EXPECT_TRUE(window->Details->lURL->text().isEmpty());
        EXPECT_TRUE(window->cxgPellora->FindPanel1->text().isEmpty());
        // The lock command is hidden and Restore Window shown, so the menu also marks the window
        // as locked.
        EXPECT_FALSE(window->Commands->miLockPellora->isVisible());
        EXPECT_TRUE(window->Commands->miRestoreWindow->isVisible());
        EXPECT_TRUE(window->IsLocked());
    }

    void minimize()
    {
        // OR-ing the flag keeps the other window-state bits. Flushing posted events lets the
        // window react to the minimise (hiding to the tray, locking, clearing the clipboard)
        // before the test goes on.
        window->setWindowState(window->windowState() | Qt::WindowMinimized);
        QCoreApplication::sendPostedEvents();
    }

    // Records the message boxes raised during the test instead of showing them.
    RecordingMessages messages;
    // Created only by start(); tests that never call it have no window.
    std::unique_ptr<TMainFormQV_frm> window;
    int logonCount = 0;
    // 0 keeps the inactivity timer off, as TheInactivityLockIsOffUnlessChosen checks.
    int lockWhenInactive = 0;
    // Runs inside the logon handler, while the window is still locked.
    std::function<void()> onLogon;
};

TEST_F(LockingTest, LockEmptiesTheWindowCancelsOpenDialogsAndTheLogonReopensTheViews)
{
    // The script is set up before start(), so the same handler answers the first logon and the one
    // after the lock.
    ScriptedDialogs script(logons());
    start();
    // The details panel shows the first entry; the find panel holds a search.
    ASSERT_FALSE(window->Details->lUsername->text().isEmpty());
    // A search left in the find panel must be gone once locked.
    window->cxgPellora->FindPanel1->setText(QStringLiteral("Ma"));
    // An editor and a question it asks are open when the lock comes.
    QDialog editor(window.get());
    // open() shows the dialog without blocking, so the editor and its question are both still open
    // when miLockL is triggered.
    editor.open();
    QMessageBox question(QMessageBox::Question, QStringLiteral("Save?"), QStringLiteral("Save?"),
                         QMessageBox::Yes | QMessageBox::No, &editor);
    question.open();
    bool checkedAtLogon = false;
    // These checks run only while the logon is showing; checkedAtLogon proves they ran at all.
    onLogon = [&] {
        expectNothingOfTheItemsShown();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_EQ(editor.result(), QDialog::Rejected);
        EXPECT_FALSE(question.isVisible());
        // The lock mark on the window icon.
        EXPECT_NE(window->windowIcon().pixmap(32).toImage(), ProgramIcon().pixmap(32).toImage());
        checkedAtLogon = true;
    };
    // The lock and its logon both finish inside trigger(), so every count can be checked right
    // after it.
    window->Commands->miLockL->trigger();
    EXPECT_TRUE(checkedAtLogon);
    EXPECT_EQ(logonCount, 1);
    EXPECT_FALSE(window->ApplicationEnded());
    EXPECT_TRUE(Session::IsLoggedOn());
    // The one row of the SetUp database is back, so the views were reopened after the logon.
    EXPECT_EQ(window->cxgPellora->cxgPelloraDBTableView1->model()->rowCount(), 1);
    EXPECT_TRUE(window->Commands->miLockPellora->isVisible());
    EXPECT_FALSE(window->IsLocked());
}

TEST_F(LockingTest, CancellingTheLogonAfterALockEndsTheProgram)
{
    {
        // The accepting script lives only in this block, so it is gone before the rejecting one
        // takes over the logon the lock brings.
        ScriptedDialogs script(logons());
        start();
    }
    ScriptedDialogs script(logons(false));
    window->LockPellora(true);
    EXPECT_EQ(logonCount, 1);
    // A rejected logon ends the program and hides the window.
    EXPECT_TRUE(window->ApplicationEnded());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LockingTest, LockedFromAHiddenWindowTheLogonWaitsForTheWindow)
{
    ScriptedDialogs script(logons());
    start();
    window->hide();
    // miLockPellora locks as miLockL does, but the hidden window gets no logon yet.
    window->Commands->miLockPellora->trigger();
    EXPECT_EQ(logonCount, 0);
    expectNothingOfTheItemsShown();
    // Restore Window shows the window and the logon with it.
    window->Commands->miRestoreWindow->trigger();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(logonCount, 1);
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_FALSE(window->Commands->miRestoreWindow->isVisible());
}

// The ways a visible window gets locked with the tray icon in use.
struct TrayLockCase
{
    // Case name, used both for the test's name and by PrintTo.
    const char* name;
    // Brings on the lock for one case, given the window after start().
    std::function<void(TMainFormQV_frm&)> lock;
};

// gtest prints the parameter with this, so listings show the case name instead of the struct's
// bytes.
void PrintTo(const TrayLockCase& c, std::ostream* os)
{
    *os << c.name;
}

class TrayLock : public LockingTest, public ::testing::WithParamInterface<TrayLockCase>
{
};

TEST_P(TrayLock, TheLogonAppearsWhereTheWindowIsInsteadOfInTheTray)
{
    // The tray is made available and its icon switched on, so a lock might otherwise leave the
    // logon in the tray.
    TMainTray::SetTrayAvailableForTesting(1);
    WriteSettingInt(QStringLiteral("TrayIcon"), kOptions, 1);
    // The inactivity timer must be running for the "Inactivity" case, which only shortens its
    // interval.
    lockWhenInactive = 1;
    bool visibleAtLogon = false;
    // Records whether the window was on screen and not minimised when the logon appeared.
    onLogon = [this, &visibleAtLogon] { visibleAtLogon = window->isVisible() && !window->isMinimized(); };
    ScriptedDialogs script(logons());
    start();
    GetParam().lock(*window);
    // The inactivity case locks only when the timer fires, so the test waits up to ten seconds for
    // the first logon.
    EXPECT_TRUE(QTest::qWaitFor([this] { return logonCount > 0; }, 10000));
    EXPECT_EQ(logonCount, 1);
    EXPECT_TRUE(visibleAtLogon);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Session::IsLoggedOn());
}

// The name generator turns each case name into the test's suffix, e.g. TrayLock.TheLogon…/CtrlL.
INSTANTIATE_TEST_SUITE_P(
    Locks, TrayLock,
    ::testing::Values(
        TrayLockCase{"CtrlL",
                     [](TMainFormQV_frm& w) { QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier); }},
        TrayLockCase{"LockCommand", [](TMainFormQV_frm& w) { w.Commands->miLockPellora->trigger(); }},
        TrayLockCase{"Inactivity", [](TMainFormQV_frm& w) { w.timerTimeout.setInterval(20); }}),
    [](const ::testing::TestParamInfo<TrayLockCase>& info) { return std::string(info.param.name); });

TEST_F(LockingTest, ALockWhileMinimisedKeepsTheWindowMinimisedAndTheLogonWaits)
{
    ScriptedDialogs script(logons());
    start();
    // Without the tray (SetUp forced 0), a minimised window stays visible on the taskbar.
    minimize();
    window->LockPellora(true);
    EXPECT_EQ(logonCount, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    expectNothingOfTheItemsShown();
    // Clearing the minimised flag is what brings on the deferred logon.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(logonCount, 1);
    EXPECT_TRUE(Session::IsLoggedOn());
}

TEST_F(LockingTest, WithTheTrayALockedWindowInTheTrayAsksForTheLogonOnADoubleClick)
{
    TMainTray::SetTrayAvailableForTesting(1);
    WriteSettingInt(QStringLiteral("TrayIcon"), kOptions, 1);
    ScriptedDialogs script(logons());
    start();
    minimize();
    // With the tray available and its icon on, minimising hides the window before the lock.
    ASSERT_FALSE(window->isVisible());
    window->LockPellora(true);
    EXPECT_EQ(logonCount, 0);
    EXPECT_FALSE(window->isVisible());
    expectNothingOfTheItemsShown();
    // The signal is emitted directly, as a double-click on the tray icon would emit it.
    Q_EMIT window->Tray->doubleClicked();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(logonCount, 1);
    EXPECT_TRUE(Session::IsLoggedOn());
}

TEST_F(LockingTest, WithoutTheTrayIconMinimisingKeepsTheDatabaseOpenAndTheWindowOnTheTaskbar)
{
    // With locking on minimise off and no tray, minimising changes nothing but the window state:
    // still logged on, still on the taskbar, no balloon.
    WriteSettingInt(QStringLiteral("LockDatabaseOnMinimize"), kOptions, 0);
    ScriptedDialogs script(logons());
    start();
    minimize();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_TRUE(window->Commands->miRestoreWindow->isVisible());
    EXPECT_EQ(window->Tray->balloonsShown(), 0);
}

TEST_F(LockingTest, TrayIconOnWithoutANotificationAreaMinimisingNeverHides)
{
    // Only the option is on; the tray itself stays unavailable from SetUp, so the window must not
    // vanish.
    WriteSettingInt(QStringLiteral("TrayIcon"), kOptions, 1);
    ScriptedDialogs script(logons());
    start();
    minimize();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(LockingTest, MinimisingToTheTrayShowsTheBalloonOncePerUser)
{
    TMainTray::SetTrayAvailableForTesting(1);
    WriteSettingInt(QStringLiteral("TrayIcon"), kOptions, 1);
    ScriptedDialogs script(logons());
    start();
    minimize();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(window->Tray->balloonsShown(), 1);
    // The balloon is recorded in the "Messages" section, so the second minimise below shows none.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("TrayIconMessageShown"), QStringLiteral("Messages")), 1);
    Q_EMIT window->Tray->doubleClicked();
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isMinimized());
    // Restoring from the tray without a lock asks for no logon.
    EXPECT_EQ(logonCount, 0);
    minimize();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Tray->balloonsShown(), 1);
}

TEST_F(LockingTest, MinimiseOptionsLockAndClearOnlyOurClipboard)
{
    WriteSettingInt(QStringLiteral("LockDatabaseOnMinimize"), kOptions, 1);
    WriteSettingInt(QStringLiteral("ClearClipboardOnMinimize"), kOptions, 1);
    ScriptedDialogs script(logons());
    start();
    // Text copied through SecretClipboard is what the minimise options may clear.
    SecretClipboard::instance().copy(QStringLiteral("copied secret"));
    minimize();
    // ClearClipboardOnMinimize emptied our copy, and LockDatabaseOnMinimize locked without a logon
    // while the window stays minimised.
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(logonCount, 0);
    expectNothingOfTheItemsShown();
    // The un-minimised window asks for the logon.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(logonCount, 1);
    EXPECT_TRUE(Session::IsLoggedOn());

    // Text the user copied from elsewhere stays.
    QApplication::clipboard()->setText(QStringLiteral("from another program"));
    // Clearing on minimise stays on; only the lock is switched off, so the foreign text must
    // survive that option alone.
    WriteSettingInt(QStringLiteral("LockDatabaseOnMinimize"), kOptions, 0);
    minimize();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("from another program"));
    EXPECT_TRUE(Session::IsLoggedOn());
}

TEST_F(LockingTest, ALockEmptiesOurClipboardAlsoWhenItIsNeverClearedByTime)
{
    // 0 here means the clipboard is never cleared by time, so only the lock can empty it.
    WriteSettingInt(QStringLiteral("ClearClipboardSeconds"), kOptions, 0);
    ScriptedDialogs script(logons());
    start();
    bool emptyAtLogon = false;
    // The clipboard is read while the logon shows, i.e. right after the lock emptied it.
    onLogon = [&] { emptyAtLogon = QApplication::clipboard()->text().isEmpty(); };
    SecretClipboard::instance().copy(QStringLiteral("copied secret"));
    window->Commands->miLockL->trigger();
    EXPECT_EQ(logonCount, 1);
    EXPECT_TRUE(emptyAtLogon);
}

TEST_F(LockingTest, InputRestartsTheInactivityCountAndSilenceLocks)
{
    lockWhenInactive = 1;
    ScriptedDialogs script(logons());
    start();
    ASSERT_TRUE(window->timerTimeout.isActive());
    // First-run "LockAfterMinutes" of 5 gives 5 × 60000 = 300000 ms.
    EXPECT_EQ(window->timerTimeout.interval(), 5 * 60000);

    // Waiting 40 ms lets remainingTime drop, so a restart shows up as a larger value.
    QTest::qWait(40);
    const int before = window->timerTimeout.remainingTime();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key goes to the focused grid view, as typing there would.
    QApplication::sendEvent(window->cxgPellora->focusedView(), &key);
    EXPECT_GT(window->timerTimeout.remainingTime(), before);

    // Minimised, the count runs on and the lock waits with its logon for the window.
    minimize();
    // Shortened to 20 ms, the running timer fires within the wait even though the window is
    // minimised.
    window->timerTimeout.setInterval(20);
    EXPECT_TRUE(QTest::qWaitFor([] { return !Session::IsLoggedOn(); }, 10000));
    // Locked while minimised: no logon yet, and the timer is stopped.
    EXPECT_EQ(logonCount, 0);
    expectNothingOfTheItemsShown();
    EXPECT_FALSE(window->timerTimeout.isActive());
}

TEST_F(LockingTest, TheInactivityLockIsOffUnlessChosen)
{
    lockWhenInactive = 0;
    ScriptedDialogs script(logons());
    start();
    // With "LockWhenInactive" 0 the timer is never started.
    EXPECT_FALSE(window->timerTimeout.isActive());
}

} // namespace
