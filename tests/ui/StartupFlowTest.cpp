/*
 * Drives the program's startup through a main window built in each test and checks the session,
 * the lists, the known databases and the window afterwards. Each test first arranges files and
 * settings (a database file, the list of known databases, a stored location), then builds
 * TMainFormQV_frm, and only then calls start, because the logon or new-database flow runs from the
 * show sequence. Dialogs opened meanwhile are answered by a ScriptedDialogs callback, whose return
 * value becomes the dialog's result. The fixture's RecordingMessages keeps the questions asked and
 * hands out the pushed answers in order.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/StayOnTop.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Adds to UiDbTest a way to start the window and read the list's titles; messages is a member, so
// message boxes are recorded from the start of each test.
class StartupFlowTest : public UiDbTest
{
protected:
    // Shows the window as the program does and lets the show sequence run.
    static void start(TMainFormQV_frm& window)
    {
        window.show();
        // Sending the posted events right after show lets the work queued during show, the startup
        // flow with its dialogs, run before the test checks anything; without it the checks would
        // see a window that has not yet logged on.
        QCoreApplication::sendPostedEvents();
    }

    // Reads the TITLE column row by row in the view's model order, so the result shows the sorting
    // the view applies; an empty model gives an empty list.
    static QStringList titles(TMainFormQV_frm& window)
    {
        QStringList list;
        ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
        const int column = view->columnOf(QStringLiteral("TITLE"));
        for (int row = 0; row < view->model()->rowCount(); ++row)
            list << view->model()->index(row, column).data().toString();
        return list;
    }

    RecordingMessages messages;
};

TEST_F(StartupFlowTest, FirstStartOffersANewDatabaseAndShowsItsEmptyLists)
{
    const QString path = MakeTestFolder(QStringLiteral("first")) + QStringLiteral("/mine.fdb");
    // The queued true answers the first-start question, which leads to the new-database dialog
    // rather than the logon.
    messages.answers.push_back(true);
    QStringList dialogs;
    ScriptedDialogs script([&](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        // Fills in the new file's path and password; the class names recorded just before show
        // that no other dialog, such as the logon, was opened.
        return AnswerNewDatabase(dialog, path, QStringLiteral("secret"));
    });
    TMainFormQV_frm window;
    start(window);
    EXPECT_EQ(messages.questions, QStringList{GetLangText(134)});
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TNewDatabase_frm")});
    EXPECT_FALSE(window.ApplicationEnded());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_TRUE(window.qryPellora->isOpen());
    EXPECT_TRUE(window.qryPelloraCard->isOpen());
    EXPECT_EQ(window.cxgPellora->cxgPelloraDBTableView1->model()->rowCount(), 0);
    EXPECT_EQ(window.StatusText(0), QStringLiteral("0 items"));
    // Creating the database through the dialog also records its path as known, and it is the only
    // one listed.
    EXPECT_EQ(ReadKnownDatabases(), QStringList{path});
}

TEST_F(StartupFlowTest, DecliningTheOfferLeadsToTheLogonAndCancellingItEndsTheProgram)
{
    // Declining the question leads to the logon, and the script rejects every dialog, so the
    // program ends with its window left hidden.
    messages.answers.push_back(false);
    QStringList dialogs;
    ScriptedDialogs script([&](QDialog& dialog) {
        dialogs << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    TMainFormQV_frm window;
    start(window);
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("TLogon_frm")});
    EXPECT_TRUE(window.ApplicationEnded());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StartupFlowTest, SecondStartShowsTheLogonWithTheDatabaseAndListsItsEntries)
{
    const QString path =
        MakeDatabaseFile(QStringLiteral("mine.fdb"),
                         {QStringLiteral("Mail"), QStringLiteral("bank"), QStringLiteral("Forum")});
    AddKnownDatabase(path);
    // Storing the path as the DB Location makes the logon preselect it, which the script reads
    // from beDatabase before answering.
    WriteSettingStr(QStringLiteral("DB Location"), QString(), path);
    QString preselected;
    ScriptedDialogs script([&](QDialog& dialog) {
        auto* logon = qobject_cast<TLogon_frm*>(&dialog);
        EXPECT_NE(logon, nullptr);
        if (logon)
            preselected = logon->beDatabase->currentText();
        return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword));
    });
    TMainFormQV_frm window;
    start(window);
    // A database already known means no first-start question is asked.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_EQ(preselected, path);
    EXPECT_TRUE(Session::IsLoggedOn());
    // Sorted by title, letter case ignored.
    EXPECT_EQ(titles(window),
              (QStringList{QStringLiteral("bank"), QStringLiteral("Forum"), QStringLiteral("Mail")}));
    EXPECT_EQ(window.StatusText(0), QStringLiteral("3 items"));
    EXPECT_TRUE(window.Commands->miLockPellora->isVisible());
    ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
    // Row 0 holds bank after the case-ignoring sort, so the user name checked belongs to that
    // entry.
    const QModelIndex user = view->model()->index(0, view->columnOf(QStringLiteral("USERNAME_CALC")));
    EXPECT_EQ(user.data().toString(), QStringLiteral("bank@example.org"));
}

TEST_F(StartupFlowTest, AfterTheLogonTheKeysMoveThroughTheListAtOnce)
{
    const QString path = MakeDatabaseFile(QStringLiteral("mine.fdb"),
                                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    AddKnownDatabase(path);
    ScriptedDialogs script(
        [&](QDialog& dialog) { return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword)); });
    TMainFormQV_frm window;
    start(window);
    // Focus is checked only once the window is active, since QApplication::focusWidget follows the
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ItemGridView* view = window.cxgPellora->cxgPelloraDBTableView1;
    EXPECT_EQ(QApplication::focusWidget(), view);
    // The highlighted row is the current one, so Down goes to the second row, Page Down to the last.
    ASSERT_TRUE(view->currentIndex().isValid());
    EXPECT_EQ(view->currentIndex().row(), 0);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(0, QModelIndex()));
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), 1);
    // With only three rows a page reaches past the end, so Page Down stops at the last row, 2, and
    // the selection follows the current row.
    QTest::keyClick(view, Qt::Key_PageDown);
    EXPECT_EQ(view->currentIndex().row(), 2);
    EXPECT_TRUE(view->selectionModel()->isRowSelected(2, QModelIndex()));
}

TEST_F(StartupFlowTest, TheLogonTranslatesTheWindowIntoTheLanguageChosenThere)
{
    const QString path = MakeDatabaseFile(QStringLiteral("mine.fdb"));
    AddKnownDatabase(path);
    ScriptedDialogs script([&](QDialog& dialog) {
        auto* logon = qobject_cast<TLogon_frm*>(&dialog);
        // German is picked by its item data before accepting; GetLangText(10) read afterwards
        // gives the German text, so the menu must have been retranslated after the logon.
        logon->cbLanguage->setCurrentIndex(logon->cbLanguage->findData(QStringLiteral("German")));
        return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword));
    });
    TMainFormQV_frm window;
    start(window);
    EXPECT_EQ(window.Commands->miNewL->text(), GetLangText(10));
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("German"));
}

TEST_F(StartupFlowTest, DialogsOpenInFrontOfAWindowThatStaysOnTop)
{
    const QString path = MakeDatabaseFile(QStringLiteral("mine.fdb"));
    AddKnownDatabase(path);
    TMainFormQV_frm window;
    // After the creation, which writes the first-run values.
    WriteSettingInt(QStringLiteral("StayOnTop"), QStringLiteral("Options"), 1);
    // Starts true, so a dialog that never opens, or that sees the window still on top, fails the
    // check.
    bool onTopDuringDialog = true;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            onTopDuringDialog = IsWindowStayOnTop(&window);
            return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword));
        });
        start(window);
    }
    EXPECT_FALSE(onTopDuringDialog);
    EXPECT_TRUE(IsWindowStayOnTop(&window));
    ASSERT_NE(window.windowHandle(), nullptr);
    // The native window's flags are checked as well, so the hint is on the window itself and not
    // only reported by IsWindowStayOnTop.
    EXPECT_TRUE(window.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));

    onTopDuringDialog = true;
    // The About box is answered by a second script once the first is gone; it too must open with
    // the hint lifted and restored after.
    ScriptedDialogs about([&](QDialog&) {
        onTopDuringDialog = IsWindowStayOnTop(&window);
        return int(QDialog::Accepted);
    });
    window.Commands->miAboutL->trigger();
    EXPECT_FALSE(onTopDuringDialog);
    EXPECT_TRUE(IsWindowStayOnTop(&window));

    // With the setting off, the window is not on top after the About box, so the state after a
    // dialog follows the stored option at that time rather than what the window had before.
    WriteSettingInt(QStringLiteral("StayOnTop"), QStringLiteral("Options"), 0);
    window.Commands->miAboutL->trigger();
    EXPECT_FALSE(IsWindowStayOnTop(&window));
}

TEST_F(StartupFlowTest, ANewDatabaseFromTheMenuReplacesTheListsOfTheOldOne)
{
    const QString old = MakeDatabaseFile(QStringLiteral("old.fdb"), {QStringLiteral("Old entry")});
    AddKnownDatabase(old);
    // The new file goes next to the old one, in the same test folder.
    const QString fresh = QFileInfo(old).path() + QStringLiteral("/fresh.fdb");
    TMainFormQV_frm window;
    {
        ScriptedDialogs script(
            [&](QDialog& dialog) { return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword)); });
        start(window);
    }
    EXPECT_EQ(titles(window), QStringList{QStringLiteral("Old entry")});
    ScriptedDialogs script(
        [&](QDialog& dialog) { return AnswerNewDatabase(dialog, fresh, QStringLiteral("new")); });
    window.Commands->miNewDatabaseL->trigger();
    // The session now holds the new file, the list is emptied rather than still showing the old
    // entry, and both files are known, old first.
    EXPECT_EQ(Session::HeldDatabasePath(), fresh);
    EXPECT_TRUE(titles(window).isEmpty());
    EXPECT_EQ(ReadKnownDatabases(), (QStringList{old, fresh}));
}

} // namespace
