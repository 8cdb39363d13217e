// The window on a database that a Firebird server shares with other programs: what another attachment
// adds, edits or deletes shows by itself, the view as the user left it; a server that goes away and
// comes back costs nothing typed.
#include "FirebirdServerFixture.h"
#include "OldDatabaseFixture.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/ItemListModel.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "db/Upgrade.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/ChangeMasterPassword.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/dialogs/EditConflictForm.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/LiveRefresh.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Tests the main window on a database served by a Firebird server while a second attachment also
// writes to it. SetUp creates the database with forty entries, opens the session and attaches an
// OtherProgram, which writes rows with plain SQL and encrypts the fields with a key made from the
// same master password, so the window can read them. Each test opens the window, lets the other
// attachment add, edit or delete, and then polls for up to kShownWithinMs until the lists show the
// change. Other tests stop and restart the server, or drive dialogs through ScriptedDialogs with
// answers queued in RecordingMessages, to check edit conflicts and the refusal of a master
// password change, a restore or an upgrade while another attachment is present.
const QString kMaster = QStringLiteral("master of the shared window");
// Others' changes show within this time.
constexpr int kShownWithinMs = 2000;

// Another program on the same database: an attachment of its own that writes as any build does.
class OtherProgram
{
public:
    // Connects at once with the server's password, not the master password, so every method below
    // can run on this one attachment.
    OtherProgram(const QString& database, const QString& password)
    {
        m_connection.setDatabase(database);
        m_connection.setPassword(password);
        m_connection.connect();
    }
    // The caller picks the key; the tests use keys from 100 up, above the fixture's entries.
    // Username, password and comment are fixed values, encrypted by the private run overload.
    void addEntry(int key, const QString& title)
    {
        run(QStringLiteral(
                "insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, COMMENT, DAYSVALID, "
                "SYNCVERSION) values (:KEY, :TITLE, :USERNAME, :PASS, :COMMENT, 0, 0)"),
            key, title);
    }
    // Rewrites the encrypted fields as well as the title, so after this the stored password is
    // "their password"; the conflict tests look for that text in the history.
    void editEntry(int key, const QString& title)
    {
        run(QStringLiteral("update PELLORA_MAIN set TITLE = :TITLE, USERNAME = :USERNAME, PASS = :PASS, "
                           "COMMENT = :COMMENT where PELLORAINDEX = :KEY"),
            key, title);
    }
    // Deletes only the main row and leaves any history rows of that key in place.
    void deleteEntry(int key)
    {
        DbStatement statement(m_connection);
        statement.setSql(QStringLiteral("delete from PELLORA_MAIN where PELLORAINDEX = :KEY"));
        statement.params().setInteger(QStringLiteral("KEY"), key);
        statement.execute();
    }
    // What a window's save of a new password adds: the password as the newest history row.
    void addHistory(int key, const QString& password)
    {
        DbStatement statement(m_connection);
        statement.setSql(QStringLiteral(
            "insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) values (:KEY, (select "
            "coalesce(max(LISTNR), -1) + 1 from PELLORA_HISTORY where PELLORAINDEX = :OWNER), :PASS, "
            "current_date)"));
        statement.params().setInteger(QStringLiteral("KEY"), key);
        statement.params().setInteger(QStringLiteral("OWNER"), key);
        statement.params().setText(QStringLiteral("PASS"), EncryptText(password, MakeDbKey(kMaster)));
        statement.execute();
    }
    // Later writes wait for commit() or rollback().
    void hold() { m_connection.setAutoCommit(false); }
    void commit() { m_connection.commit(); }
    void rollback() { m_connection.rollback(); }
    // Runs any SQL without parameters; one test uses it to drop a trigger.
    void run(const QString& sql)
    {
        DbStatement statement(m_connection);
        statement.setSql(sql);
        statement.execute();
    }
    // The PIN is always "1234", encrypted with the master password's key, as the window's card
    // list expects.
    void addCard(int key, const QString& name)
    {
        DbStatement statement(m_connection);
        statement.setSql(QStringLiteral(
            "insert into PELLORA_CARD (PELLORACARDINDEX, NAME, PIN) values (:KEY, :NAME, :PIN)"));
        statement.params().setInteger(QStringLiteral("KEY"), key);
        statement.params().setText(QStringLiteral("NAME"), name);
        statement.params().setText(QStringLiteral("PIN"),
                                   EncryptText(QStringLiteral("1234"), MakeDbKey(kMaster)));
        statement.execute();
    }

private:
    // Shared by addEntry and editEntry; both SQL texts name all five parameters that are bound
    // here.
    void run(const QString& sql, int key, const QString& title)
    {
        // Made from kMaster on each call, the same master the session opened with, so the window
        // decrypts these values.
        const QString dbKey = MakeDbKey(kMaster);
        DbStatement statement(m_connection);
        statement.setSql(sql);
        statement.params().setInteger(QStringLiteral("KEY"), key);
        statement.params().setText(QStringLiteral("TITLE"), title);
        statement.params().setText(QStringLiteral("USERNAME"), EncryptText(QStringLiteral("someone"), dbKey));
        statement.params().setText(QStringLiteral("PASS"),
                                   EncryptText(QStringLiteral("their password"), dbKey));
        statement.params().setText(QStringLiteral("COMMENT"), EncryptText(QString(), dbKey));
        statement.execute();
    }

    // One attachment for the object's whole life. Resetting the owning pointer detaches it, which
    // the refusal tests use to leave the window alone on the database.
    DbConnection m_connection;
};

class SharedDatabaseTest : public FirebirdServerFixture
{
protected:
    void SetUp() override
    {
        // Without a server the fixture marks the test skipped; returning here leaves session and
        // data module uncreated, and TearDown checks the same flag.
        FirebirdServerFixture::SetUp();
        if (IsSkipped())
            return;
        UseEnglish();
        // The window's connection reads the server password from this setting; clearing the
        // clipboard after 0 seconds keeps the clipboard timer out of the tests.
        WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), server->password());
        WriteSettingStr(QStringLiteral("ClearClipboardSeconds"), QStringLiteral("Options"),
                        QStringLiteral("0"));
        // Gives a server-qualified path; the upgrade test strips everything up to the colon to
        // reach the file itself.
        database = server->databasePath(QStringLiteral("family.fdb"));
        ASSERT_TRUE(DataModuleCreate()->CreateNewDatabase(database, kMaster));
        ASSERT_TRUE(Session::Open(database, kMaster));
        // Forty entries titled "Entry 00" to "Entry 39"; the two-digit padding makes the filter
        // "Entry 1" match exactly the ten entries 10 to 19. The tests take their keys as 0 to 39,
        // so the next new entry gets 40.
        for (int i = 0; i < 40; ++i) {
            TPellora_Main entry;
            entry.SetPelloraIndex(-1);
            entry.SetTitle(QStringLiteral("Entry %1").arg(i, 2, 10, QLatin1Char('0')));
            entry.SetUserName(QStringLiteral("user %1").arg(i));
            entry.SetPass(QStringLiteral("pass %1").arg(i));
            ASSERT_TRUE(entry.SaveToDatabase(true));
        }
        // Created last, so the other attachment is already present when a test opens the window.
        other = std::make_unique<OtherProgram>(database, server->password());
    }

    void TearDown() override
    {
        // The window goes first, while the session it uses still exists, then the other
        // attachment; session and data module are only torn down when SetUp got far enough to
        // create them.
        window.reset();
        other.reset();
        if (!IsSkipped()) {
            Session::Lock();
            DataModuleDestroy();
        }
        SetDbLogin(QString(), QString());
        ForgetDbPassword();
        FirebirdServerFixture::TearDown();
    }

    TMainFormQV_frm& open()
    {
        // A fresh window for each call; a previous one held in the pointer is destroyed here.
        window = std::make_unique<TMainFormQV_frm>();
        window->resize(900, 500);
        window->show();
        // Lets the events queued by show() run before the views are rebuilt.
        QCoreApplication::sendPostedEvents();
        window->ReopenViews();
        view()->setFocus();
        // Drops whatever opening the window recorded, so tests count only the messages and
        // questions they cause.
        messages.clear();
        return *window;
    }

    ItemGridView* view(int level = TItemGrid::Passwords) const { return window->cxgPellora->view(level); }
    ItemListModel* list(int level = TItemGrid::Passwords) const { return window->ListOf(level); }
    // -1 when no row is current.
    int focusedKey() const
    {
        const int row = view()->currentListRow();
        return row >= 0 ? list()->key(row) : -1;
    }
    // Sorted so the comparison with an expected list ignores the order of the selection.
    QList<int> selectedKeys() const
    {
        QList<int> keys;
        for (int row : view()->selectedListRows())
            keys << list()->key(row);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // An empty string when the key has no row, for example after a delete.
    QString titleOf(int key) const
    {
        const int row = list()->rowOfKey(key);
        return row < 0 ? QString() : list()->text(row, QStringLiteral("TITLE"));
    }
    // Waits until the window shows what the condition asks, at most the promised time.
    bool shownInTime(const std::function<bool()>& condition)
    {
        // qWaitFor keeps processing events while it polls, so the window's refresh timers and
        // notifications run during the wait.
        return QTest::qWaitFor(condition, kShownWithinMs);
    }
    // The background decryption of a list read again has ended and the window has seen it.
    void settle()
    {
        // Waits for the background decryption first, then lets the window handle what it posted.
        list()->waitForDecryption();
        QCoreApplication::processEvents();
    }
    // Makes the first key current, then adds every key's row to the selection, the first one
    // included.
    void selectKeys(const QList<int>& keys)
    {
        view()->focusListRow(list()->rowOfKey(keys.front()));
        for (int key : keys)
            view()->selectionModel()->select(view()->viewIndexOfListRow(list()->rowOfKey(key)),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    RecordingMessages messages;
    QString database;
    std::unique_ptr<OtherProgram> other;
    std::unique_ptr<TMainFormQV_frm> window;
};

TEST_F(SharedDatabaseTest, AddEditAndDeleteOfAnotherProgramShowKeepingFocusSelectionAndFindText)
{
    open();
    ASSERT_TRUE(window->LiveRefresh->IsWatching());
    // The filter keeps Entry 10 to Entry 19, ten rows.
    view()->setFindText(QStringLiteral("Entry 1"));
    list()->waitForDecryption();
    QCoreApplication::processEvents();
    selectKeys({12, 14});
    ASSERT_EQ(focusedKey(), 12);
    ASSERT_EQ(selectedKeys(), QList<int>({12, 14}));

    other->addEntry(100, QStringLiteral("Entry 1 new"));
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(100) >= 0; }));
    settle();
    EXPECT_EQ(focusedKey(), 12);
    EXPECT_EQ(selectedKeys(), QList<int>({12, 14}));
    EXPECT_EQ(view()->findText(), QStringLiteral("Entry 1"));
    // Ten filtered rows plus the added "Entry 1 new", which matches the filter too: 11.
    EXPECT_EQ(view()->filteredCount(), 10 + 1);

    other->editEntry(14, QStringLiteral("Entry 1 renamed"));
    EXPECT_TRUE(shownInTime([&] { return titleOf(14) == QStringLiteral("Entry 1 renamed"); }));
    settle();
    EXPECT_EQ(focusedKey(), 12);
    EXPECT_EQ(selectedKeys(), QList<int>({12, 14}));

    other->deleteEntry(13);
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(13) < 0; }));
    settle();
    EXPECT_EQ(focusedKey(), 12);
    // Entry 13 was one of the filtered rows, so the count drops back from 11 to 10.
    EXPECT_EQ(view()->filteredCount(), 10);
}

TEST_F(SharedDatabaseTest, DeletedFocusedItemHandsTheFocusToItsNeighbourAndTheScrollStays)
{
    open();
    list()->waitForDecryption();
    view()->focusListRow(list()->rowOfKey(30));
    QScrollBar* scroll = view()->verticalScrollBar();
    // At 900 by 500 the forty rows need a scroll bar; without one the scroll check below would
    // prove nothing.
    ASSERT_GT(scroll->maximum(), 0) << "the window must be small enough to scroll";
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();

    other->deleteEntry(30);
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(30) < 0; }));
    // The next row, key 31, takes the focus the deleted key 30 had.
    EXPECT_EQ(focusedKey(), 31);
    EXPECT_EQ(scroll->value(), scrolled);
}

TEST_F(SharedDatabaseTest, CardOfAnotherProgramShowsInTheCardList)
{
    open();
    other->addCard(0, QStringLiteral("Family card"));
    EXPECT_TRUE(shownInTime([&] { return list(TItemGrid::CreditCards)->rowOfKey(0) >= 0; }));
}

TEST_F(SharedDatabaseTest, AChangeShowsOnceCommittedAndARollbackShowsNothing)
{
    open();
    // The window must be on change events here, not only on the row stamps, so the test sees what
    // events do with an open transaction.
    ASSERT_TRUE(window->LiveRefresh->ListensForEvents());
    other->hold();
    other->addEntry(100, QStringLiteral("Not yet committed"));
    // Long enough for a timer's look or two: nothing of an open transaction shows.
    QTest::qWait(TLiveRefresh::kIntervalMs + 500);
    EXPECT_LT(list()->rowOfKey(100), 0);
    other->commit();
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(100) >= 0; }));

    other->editEntry(100, QStringLiteral("Undone"));
    other->rollback();
    QTest::qWait(TLiveRefresh::kIntervalMs + 500);
    // The rollback leaves the committed title in place, and the window never showed "Undone".
    EXPECT_EQ(titleOf(100), QStringLiteral("Not yet committed"));
}

TEST_F(SharedDatabaseTest, TheCommandLinesAddEditAndDeleteShow)
{
    open();
    // Runs the command-line program from the build folder and feeds one input line per string on
    // its standard input, then closes it so the program sees the end of input.
    const auto cli = [&](const QStringList& arguments, const QStringList& input) {
        QProcess process;
        process.start(QStringLiteral(TRELVANI_BIN_DIR "/trelvani-cli"), arguments);
        process.waitForStarted(10000);
        for (const QString& line : input)
            process.write(line.toUtf8() + '\n');
        process.closeWriteChannel();
        // The window keeps running meanwhile, as it would beside a terminal.
        EXPECT_TRUE(QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    };
    // Its input is the master password, then the new entry's password.
    cli({QStringLiteral("add"), database, QStringLiteral("--title"), QStringLiteral("From the command line")},
        {kMaster, QStringLiteral("typed password")});
    // The fixture used keys 0 to 39, so the command line's new entry gets key 40.
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(40) >= 0; }));
    cli({QStringLiteral("edit"), database, QStringLiteral("40"), QStringLiteral("--title"),
         QStringLiteral("Edited on the command line")},
        {kMaster});
    EXPECT_TRUE(shownInTime([&] { return titleOf(40) == QStringLiteral("Edited on the command line"); }));
    // The "y" answers the program's confirmation of the delete.
    cli({QStringLiteral("rm"), database, QStringLiteral("40")}, {kMaster, QStringLiteral("y")});
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(40) < 0; }));
}

TEST_F(SharedDatabaseTest, WithoutTheTriggersTheStampOfTheRowsShowsChanges)
{
    // A user who may not change the tables cannot make the triggers; someone dropped them here.
    other->run(QStringLiteral("drop trigger TRELVANI_MAIN_CHANGED"));
    open();
    EXPECT_TRUE(window->LiveRefresh->IsWatching());
    // Watching without events means looking at the rows' stamps, which still has to show the
    // addition below.
    EXPECT_FALSE(window->LiveRefresh->ListensForEvents());
    other->addEntry(100, QStringLiteral("Seen by the stamp"));
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(100) >= 0; }));
}

TEST_F(SharedDatabaseTest, LocalDatabaseIsNotWatched)
{
    // Closes the server session first; the local file is then opened without any server.
    Session::Lock();
    const QString local = MakeDatabaseFile(QStringLiteral("local.fdb"), {QStringLiteral("alone")});
    ASSERT_TRUE(Session::Open(local, QString::fromLatin1(kTestMasterPassword)));
    open();
    EXPECT_FALSE(window->LiveRefresh->IsWatching());
}

TEST_F(SharedDatabaseTest, ServerGoneMidSessionAsksAndReconnectsWhenStartedAgain)
{
    open();
    // The other attachment goes first so that it does not meet the stopped server.
    other.reset();
    server->stop();
    // The first answer: not now. The window stays as it was, saying why.
    window->LiveRefresh->CheckNow();
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions.front().startsWith(GetLangText(866)));
    EXPECT_TRUE(window->LiveRefresh->IsConnectionLost());
    EXPECT_EQ(window->StatusText(1), GetLangText(867));
    // All forty rows stay on show while the connection is lost.
    EXPECT_EQ(list()->rowCount(), 40);

    ASSERT_TRUE(server->restart()) << server->reason().toStdString();
    other = std::make_unique<OtherProgram>(database, server->password());
    other->addEntry(200, QStringLiteral("Added while we were away"));
    messages.answers = {true};
    // Called directly with a made-up error; the queued true accepts the reconnect, and the list is
    // read again, entry 200 included.
    EXPECT_TRUE(window->LiveRefresh->OfferReconnect(DbError(QStringLiteral("gone"))));
    EXPECT_FALSE(window->LiveRefresh->IsConnectionLost());
    EXPECT_EQ(window->StatusText(1), GetLangText(868));
    EXPECT_GE(list()->rowOfKey(200), 0);
    // Watching goes on.
    other->editEntry(200, QStringLiteral("Seen again"));
    EXPECT_TRUE(shownInTime([&] { return titleOf(200) == QStringLiteral("Seen again"); }));
}

TEST_F(SharedDatabaseTest, EditorKeepsWhatWasTypedWhileTheServerIsGoneAndSavesOnceItIsBack)
{
    open();
    other.reset();
    view()->focusListRow(list()->rowOfKey(5));
    bool keptWhileGone = false;
    bool restarted = false;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            auto& editor = dynamic_cast<TNewPellora_frm&>(dialog);
            editor.eTitle->setText(QStringLiteral("Typed while the server was gone"));
            // Stopped first, so that only the editor's save meets the missing server, not the
            // timer's check.
            window->LiveRefresh->Stop();
            server->stop();
            // Not now: the editor stays open with what was typed.
            messages.answers = {false};
            editor.bOk->click();
            // Kept only if the first click did not close the editor and the typed title is still
            // in it.
            keptWhileGone = editor.result() != QDialog::Accepted &&
                            editor.eTitle->text() == QStringLiteral("Typed while the server was gone");
            restarted = server->restart();
            messages.answers = {true};
            editor.bOk->click();
            return editor.result();
        });
        window->Commands->miOpenL->trigger();
    }
    EXPECT_TRUE(keptWhileGone);
    ASSERT_TRUE(restarted) << server->reason().toStdString();
    // One question for each click on OK, the first answered "not now", the second yes.
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(titleOf(5), QStringLiteral("Typed while the server was gone"));
    // Stored once, whole, on the server.
    DbConnection reader;
    reader.setDatabase(database);
    reader.setPassword(server->password());
    reader.connect();
    DbQuery query(reader);
    query.setSql(
        QStringLiteral("select count(*) from PELLORA_MAIN where TITLE = 'Typed while the server was gone'"));
    query.open();
    EXPECT_EQ(query.firstField().asInteger(), 1);
}

} // namespace

namespace {

// One answer to the conflict question and what it must lead to: the title stored in the end,
// whether the other attachment's password ends in the history, and whether the editor closes.
struct ConflictCase
{
    const char* name;
    int answer;
    const char* storedTitle;
    bool theirsInHistory;
    bool editorClosed;
};

// Also parameterised, so each ConflictCase runs the whole fixture, server and forty entries
// included.
class EditConflictTest : public SharedDatabaseTest, public ::testing::WithParamInterface<ConflictCase>
{
protected:
    // Reads the entry's history through the window's own connection, oldest first by LISTNR, and
    // decrypts each password with the session key.
    QStringList historyOf(int key) const
    {
        QStringList passwords;
        DbQuery query(dm1->MainConnection);
        query.setSql(
            QStringLiteral("select PASS from PELLORA_HISTORY where PELLORAINDEX = :KEY order by LISTNR"));
        query.params().setInteger(QStringLiteral("KEY"), key);
        query.open();
        for (; !query.eof(); query.next())
            passwords << DecryptText(query.firstField().asString(), GetDbKey());
        return passwords;
    }
};

TEST_P(EditConflictTest, SavingOverAChangeOfSomeoneElseAsksFirst)
{
    open();
    view()->focusListRow(list()->rowOfKey(3));
    int asked = 0;
    int editorResult = -1;
    QString typedAfterwards;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            // The conflict question, when it comes, is answered with the button the case names;
            // the editor is handled below.
            if (auto* question = dynamic_cast<TEditConflict_frm*>(&dialog)) {
                ++asked;
                QPushButton* button = GetParam().answer == TEditConflict_frm::KeepMine ? question->bKeepMine
                                      : GetParam().answer == TEditConflict_frm::TakeTheirs
                                          ? question->bTakeTheirs
                                          : question->bCancel;
                button->click();
                return question->result();
            }
            auto& editor = dynamic_cast<TNewPellora_frm&>(dialog);
            editor.eTitle->setText(QStringLiteral("Mine"));
            editor.bePassword->setText(QStringLiteral("my password"));
            // The other attachment changes the row after the editor loaded it and before OK, so
            // the save meets a changed row.
            other->editEntry(3, QStringLiteral("Theirs"));
            editor.bOk->click();
            editorResult = editor.result();
            typedAfterwards = editor.eTitle->text();
            return editor.result();
        });
        window->Commands->miOpenL->trigger();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editorResult == QDialog::Accepted, GetParam().editorClosed);
    // Whatever the answer, the title typed in the editor is not thrown away.
    EXPECT_EQ(typedAfterwards, QStringLiteral("Mine"));
    EXPECT_TRUE(shownInTime([&] { return titleOf(3) == QString::fromLatin1(GetParam().storedTitle); }))
        << titleOf(3).toStdString();
    // With KeepMine the overwritten password is kept in the history; with the other answers it is
    // the stored password, not a history entry.
    EXPECT_EQ(historyOf(3).contains(QStringLiteral("their password")), GetParam().theirsInHistory)
        << historyOf(3).join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(historyOf(3).contains(QStringLiteral("my password")),
              GetParam().answer == TEditConflict_frm::KeepMine);
}

// Each case's name becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(
    Answers, EditConflictTest,
    ::testing::Values(ConflictCase{"KeepMine", TEditConflict_frm::KeepMine, "Mine", true, true},
                      ConflictCase{"TakeTheirs", TEditConflict_frm::TakeTheirs, "Theirs", false, true},
                      ConflictCase{"CancelAndLook", TEditConflict_frm::CancelAndLook, "Theirs", false,
                                   false}),
    [](const ::testing::TestParamInfo<ConflictCase>& info) { return std::string(info.param.name); });

TEST_F(SharedDatabaseTest, KeepMineRecordsTheirPasswordOnceWhenTheirSaveRecordedItAlready)
{
    open();
    view()->focusListRow(list()->rowOfKey(3));
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            if (auto* question = dynamic_cast<TEditConflict_frm*>(&dialog)) {
                question->bKeepMine->click();
                return question->result();
            }
            auto& editor = dynamic_cast<TNewPellora_frm&>(dialog);
            editor.eTitle->setText(QStringLiteral("Mine"));
            // Another window saves a new password: the row and its history row, as every save does.
            other->editEntry(3, QStringLiteral("Theirs"));
            other->addHistory(3, QStringLiteral("their password"));
            editor.bOk->click();
            return editor.result();
        });
        window->Commands->miOpenL->trigger();
    }
    EXPECT_TRUE(shownInTime([&] { return titleOf(3) == QStringLiteral("Mine"); }));
    DbQuery query(dm1->MainConnection);
    query.setSql(QStringLiteral("select PASS from PELLORA_HISTORY where PELLORAINDEX = 3"));
    query.open();
    int theirs = 0;
    for (; !query.eof(); query.next())
        theirs += DecryptText(query.firstField().asString(), GetDbKey()) == QStringLiteral("their password");
    // Their password was recorded already by their save; keeping mine must not record it a second
    // time.
    EXPECT_EQ(theirs, 1);
}

TEST_F(SharedDatabaseTest, EntryDeletedWhileEditedIsSavedAsNewWhenTheUserSaysSo)
{
    open();
    view()->focusListRow(list()->rowOfKey(3));
    int savedKey = -1;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            auto& editor = dynamic_cast<TNewPellora_frm&>(dialog);
            editor.eTitle->setText(QStringLiteral("Mine after all"));
            other->deleteEntry(3);
            messages.answers = {true};
            editor.bOk->click();
            // Read after the save: the entry deleted under it was stored as a new one with a key
            // of its own.
            savedKey = editor.PelloraIndex();
            return editor.result();
        });
        window->Commands->miOpenL->trigger();
    }
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(messages.questions.front(), GetLangText(874));
    EXPECT_NE(savedKey, 3);
    EXPECT_TRUE(shownInTime([&] { return titleOf(savedKey) == QStringLiteral("Mine after all"); }));
    // Key 3 stays deleted; the save did not bring it back.
    EXPECT_LT(list()->rowOfKey(3), 0);
}

TEST_F(SharedDatabaseTest, CardChangedByAnotherProgramAsksBeforeItIsOverwritten)
{
    // Added before the window opens, so the card is already in the list it reads.
    other->addCard(0, QStringLiteral("Family card"));
    open();
    window->cxgPellora->setFocusedLevel(TItemGrid::CreditCards);
    QCoreApplication::processEvents();
    view(TItemGrid::CreditCards)->focusListRow(list(TItemGrid::CreditCards)->rowOfKey(0));
    int asked = 0;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            if (auto* question = dynamic_cast<TEditConflict_frm*>(&dialog)) {
                ++asked;
                question->bKeepMine->click();
                return question->result();
            }
            auto& editor = dynamic_cast<TNewCreditCard_frm&>(dialog);
            editor.findChild<QLineEdit*>(QStringLiteral("eCardName"))->setText(QStringLiteral("My card"));
            // A separate attachment from other, opened within the script while the card editor is
            // still open.
            DbConnection writer;
            writer.setDatabase(database);
            writer.setPassword(server->password());
            writer.connect();
            DbStatement rename(writer);
            rename.setSql(
                QStringLiteral("update PELLORA_CARD set NAME = 'Their card' where PELLORACARDINDEX = 0"));
            rename.execute();
            // The card editor's widgets are looked up by name.
            editor.findChild<QPushButton*>(QStringLiteral("bOk"))->click();
            return editor.result();
        });
        window->Commands->miOpenL->trigger();
    }
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shownInTime([&] {
        const int row = list(TItemGrid::CreditCards)->rowOfKey(0);
        return row >= 0 &&
               list(TItemGrid::CreditCards)->text(row, QStringLiteral("NAME")) == QStringLiteral("My card");
    }));
}

TEST_F(SharedDatabaseTest, MasterPasswordChangeIsRefusedWhileAnotherProgramIsAttached)
{
    open();
    int dialogs = 0;
    ScriptedDialogs script([&](QDialog&) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    window->Commands->miChangeDbPasswordL->trigger();
    // Refused before any dialog opens; the script counts none.
    EXPECT_EQ(dialogs, 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries.front().text,
              GetLangTextArgs(879, {GetLangText(880), GetLangTextCount(883, 884, 1)}));
    // Refused by the change itself too, whoever calls it: nothing is re-encrypted.
    messages.clear();
    const QString keyBefore = GetDbKey();
    // Called directly with the same new password twice; the refusal leaves the session key and the
    // stored titles as they were.
    EXPECT_FALSE(ChangeMasterPassword(kMaster, QStringLiteral("new master"), QStringLiteral("new master")));
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(GetDbKey(), keyBefore);
    EXPECT_EQ(titleOf(3), QStringLiteral("Entry 03"));

    other.reset();
    messages.clear();
    window->Commands->miChangeDbPasswordL->trigger();
    // With the other attachment gone, the change goes on to its dialog, which the script rejects.
    EXPECT_EQ(dialogs, 1);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(SharedDatabaseTest, RestoreIsRefusedWhileAnotherProgramIsAttachedAndNothingIsTouched)
{
    open();
    const QString backup = MakeTestFolder(QStringLiteral("backups")) + QStringLiteral("/family.fbk");
    // Not a real backup: the refusal must come before the file's content matters.
    WriteTextFile(backup, QByteArrayLiteral("a backup file"));
    // The queued name answers the file chooser the restore command opens.
    messages.fileNames = {backup};
    window->Commands->miRestoreBackupL->trigger();
    ASSERT_EQ(messages.entries.size(), 1u) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(messages.entries.front().text,
              GetLangTextArgs(879, {GetLangText(881), GetLangTextCount(883, 884, 1)}));
    // Refused before anything began: no question, the window still logged on with its lists, the
    // other program's work going on.
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_TRUE(window->LiveRefresh->IsWatching());
    EXPECT_EQ(list()->rowCount(), 40);
    EXPECT_NO_THROW(other->addEntry(100, QStringLiteral("Written after the refusal")));
    EXPECT_TRUE(shownInTime([&] { return list()->rowOfKey(100) >= 0; }));
}

TEST_F(SharedDatabaseTest, UpgradeIsRefusedWhileAnotherProgramIsAttachedAndTheFileStaysAsItWas)
{
    // Closes the window's session, so the Session::Open below is the one that meets the old file.
    Session::Lock();
    // A file as the previous release left it, in the server's folder, written before the server uses it.
    const QString served = server->databasePath(QStringLiteral("older.fdb"));
    // The path without the server part up to the colon, so the old file can be written directly
    // before the server uses it.
    const QString file = served.mid(served.indexOf(QLatin1Char(':')) + 1);
    BuildOldDatabase(file, kCurrentSchemaVersion - 1, kMaster, OldFixtureContent(kCurrentSchemaVersion - 1));
    // Attached before the window's open, so the upgrade meets another attachment.
    auto older = std::make_unique<OtherProgram>(served, server->password());
    // Reads the schema version on a fresh attachment each time, apart from the session.
    const auto version = [&] {
        DbConnection reader;
        reader.setDatabase(served);
        reader.setPassword(server->password());
        reader.connect();
        DbQuery query(reader);
        query.setSql(QStringLiteral("select VERSIONNO from OPTIONS"));
        query.open();
        return query.firstField().asInteger();
    };

    messages.clear();
    EXPECT_FALSE(Session::Open(served, kMaster));
    ASSERT_FALSE(messages.entries.empty());
    EXPECT_EQ(messages.entries.back().text,
              GetLangTextArgs(879, {GetLangText(882), GetLangTextCount(883, 884, 1)}));
    EXPECT_FALSE(Session::IsLoggedOn());
    // The refused open left the file at the previous schema version.
    EXPECT_EQ(version(), kCurrentSchemaVersion - 1);

    // Alone, the same file opens and is upgraded.
    older.reset();
    messages.clear();
    EXPECT_TRUE(Session::Open(served, kMaster)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(version(), kCurrentSchemaVersion);
}

TEST_F(SharedDatabaseTest, LockingOneWindowLeavesTheOthersAttachmentsAlone)
{
    open();
    // Locks only this window: its watching stops, while the other attachment's writes still
    // succeed.
    window->LockPellora(false);
    EXPECT_FALSE(window->LiveRefresh->IsWatching());
    EXPECT_NO_THROW(other->addEntry(300, QStringLiteral("Written while the window is locked")));
    EXPECT_NO_THROW(other->editEntry(3, QStringLiteral("And edited")));
}

} // namespace
