// The item tables of a server's database tell waiting attachments about committed changes: the opening
// makes the triggers (alongside another attachment's work, and again when one went), an add, edit and
// delete of another attachment arrive after its commit and never for a rollback, each table by its own
// event, and a connection made anew needs a listener of its own.
#include "db/ChangeEvents.h"
#include "DbFixture.h"
#include "FirebirdServerFixture.h"
#include "app/Settings.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/ListIndexes.h"
#include "db/OpenDatabase.h"
#include "db/Query.h"
#include "db/Statement.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kMaster = QStringLiteral("master of the watched database");
constexpr int kArrivesWithinMs = 2000;

class ChangeEventsTest : public FirebirdServerFixture
{
protected:
    void SetUp() override
    {
        FirebirdServerFixture::SetUp();
        if (IsSkipped())
            return;
        LoadEnglishForTests();
        WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), server->password());
        database = server->databasePath(QStringLiteral("watched.fdb"));
        ASSERT_TRUE(DataModuleCreate()->CreateNewDatabase(database, kMaster));
        DataModuleCreate()->MainConnection.disconnect();
        connect(other);
    }
    void TearDown() override
    {
        other.disconnect();
        SetDbLogin(QString(), QString());
        ForgetDbPassword();
        DataModuleDestroy();
        FirebirdServerFixture::TearDown();
    }

    void connect(DbConnection& connection)
    {
        connection.setDatabase(database);
        connection.setPassword(server->password());
        connection.connect();
    }
    bool open()
    {
        const bool opened = OpenDatabase(database, kMaster);
        EXPECT_TRUE(opened) << messages.texts().join(QLatin1Char('\n')).toStdString();
        return opened;
    }
    DbConnection& mine() { return dm1->MainConnection; }
    static void run(DbConnection& connection, const QString& sql)
    {
        DbStatement statement(connection);
        statement.setSql(sql);
        statement.execute();
    }
    // What arrived, looked at until something did or the time is up.
    static ItemChanges arrived(ChangeListener& listener, int withinMs = kArrivesWithinMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            const ItemChanges changes = listener.take();
            if (changes.entries || changes.cards || timer.elapsed() > withinMs)
                return changes;
            QThread::msleep(20);
        }
    }
    int triggerCount()
    {
        DbQuery query(other);
        query.setSql(QStringLiteral("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME starting with "
                                    "'TRELVANI_'"));
        query.open();
        return query.firstField().asInteger();
    }

    RecordingMessages messages;
    QString database;
    DbConnection other;
};

TEST_F(ChangeEventsTest, OpeningMakesTheTriggersBesideAnotherAttachmentsUncommittedWrite)
{
    const auto indexCount = [&] {
        DbQuery index(other);
        index.setSql(QStringLiteral("select count(*) from RDB$INDICES where RDB$INDEX_NAME = :NAME"));
        index.params().setText(QStringLiteral("NAME"), QString::fromLatin1(kTitleIndexName));
        index.open();
        return index.firstField().asInteger();
    };
    // Another program is half-way through a write to the entries when this one opens the database.
    other.setAutoCommit(false);
    run(other, QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (1, 'half-way')"));
    ASSERT_TRUE(open());
    EXPECT_TRUE(ChangeTriggersPresent(mine()));
    // The title index cannot be built over another's uncommitted row: the opening goes on without it
    // and the other's work commits as if nothing happened.
    EXPECT_NO_THROW(other.commit());
    EXPECT_EQ(indexCount(), 0);

    // Made once: a second opening (or a second window) adds no trigger, and makes the index now.
    const int triggers = triggerCount();
    EXPECT_EQ(triggers, 2);
    mine().disconnect();
    ASSERT_TRUE(open());
    EXPECT_EQ(triggerCount(), triggers);
    EXPECT_EQ(indexCount(), 1);
}

TEST_F(ChangeEventsTest, ALocalDatabaseStaysWithoutTriggers)
{
    const QString local = MakeTestFolder(QStringLiteral("local")) + QStringLiteral("/local.fdb");
    ASSERT_TRUE(DataModuleCreate()->CreateNewDatabase(local, kMaster));
    mine().disconnect();
    ASSERT_TRUE(OpenDatabase(local, kMaster));
    EXPECT_FALSE(ChangeTriggersPresent(mine()));
}

TEST_F(ChangeEventsTest, CommittedChangesArriveByTableAndNothingBeforeTheCommitOrForARollback)
{
    ASSERT_TRUE(open());
    std::atomic<int> wakes{0};
    ChangeListener listener(mine(), [&] { ++wakes; });
    EXPECT_FALSE(listener.take().entries) << "the starting counts are no change";

    other.setAutoCommit(false);
    run(other, QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (1, 'added')"));
    const ItemChanges uncommitted = arrived(listener, 500);
    EXPECT_FALSE(uncommitted.entries || uncommitted.cards) << "nothing before the commit";
    other.commit();
    const ItemChanges added = arrived(listener);
    EXPECT_TRUE(added.entries);
    EXPECT_FALSE(added.cards);
    EXPECT_GE(wakes.load(), 1);

    struct Step
    {
        const char* sql;
        bool entries;
        bool cards;
    };
    const Step steps[] = {
        {"update PELLORA_MAIN set TITLE = 'edited' where PELLORAINDEX = 1", true, false},
        {"delete from PELLORA_MAIN where PELLORAINDEX = 1", true, false},
        {"insert into PELLORA_CARD (PELLORACARDINDEX, NAME) values (1, 'card')", false, true},
        {"delete from PELLORA_CARD", false, true},
    };
    for (const Step& step : steps) {
        run(other, QString::fromLatin1(step.sql));
        other.commit();
        const ItemChanges changes = arrived(listener);
        EXPECT_EQ(changes.entries, step.entries) << step.sql;
        EXPECT_EQ(changes.cards, step.cards) << step.sql;
    }

    run(other, QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (2, 'undone')"));
    other.rollback();
    const ItemChanges rolledBack = arrived(listener, 500);
    EXPECT_FALSE(rolledBack.entries || rolledBack.cards);
}

TEST_F(ChangeEventsTest, ChangesCommittedWhileNobodyLookedArriveAtTheNextLook)
{
    ASSERT_TRUE(open());
    ChangeListener listener(mine(), [] {});
    run(other, QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (1, 'first')"));
    ASSERT_TRUE(arrived(listener).entries);
    // Two commits before the next look: one answer names them; the one after is not lost either.
    run(other, QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (2, 'second')"));
    run(other, QStringLiteral("insert into PELLORA_CARD (PELLORACARDINDEX, NAME) values (1, 'card')"));
    QThread::msleep(300);
    // The first look names what had arrived; the wait queued then brings the rest at once.
    ItemChanges both = arrived(listener);
    const ItemChanges rest = arrived(listener);
    both.entries = both.entries || rest.entries;
    both.cards = both.cards || rest.cards;
    EXPECT_TRUE(both.entries);
    EXPECT_TRUE(both.cards);
    run(other, QStringLiteral("delete from PELLORA_MAIN"));
    EXPECT_TRUE(arrived(listener).entries);
}

TEST_F(ChangeEventsTest, ADetachEndsTheWaitAndANewListenerSeesTheNewAttachment)
{
    ASSERT_TRUE(open());
    ChangeListener listener(mine(), [] {});
    EXPECT_TRUE(listener.listening());
    mine().disconnect();
    EXPECT_FALSE(listener.listening());
    EXPECT_FALSE(listener.take().entries);

    mine().connect();
    ChangeListener again(mine(), [] {});
    run(other, QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE) values (1, 'seen')"));
    EXPECT_TRUE(arrived(again).entries);
}

TEST_F(ChangeEventsTest, AListenerMayOutliveItsConnection)
{
    ASSERT_TRUE(open());
    auto connection = std::make_unique<DbConnection>();
    connect(*connection);
    ChangeListener listener(*connection, [] {});
    // The program's data module goes before its window's watcher does.
    connection.reset();
    EXPECT_FALSE(listener.listening());
    EXPECT_FALSE(listener.take().entries);
}

TEST_F(ChangeEventsTest, DroppedTriggersAreMissedAndMadeAgainAtTheNextOpening)
{
    ASSERT_TRUE(open());
    mine().disconnect();
    run(other, QStringLiteral("drop trigger TRELVANI_CARD_CHANGED"));
    EXPECT_EQ(triggerCount(), 1);
    DbConnection probe;
    connect(probe);
    EXPECT_FALSE(ChangeTriggersPresent(probe));
    ASSERT_TRUE(open());
    EXPECT_TRUE(ChangeTriggersPresent(mine()));
}

} // namespace
