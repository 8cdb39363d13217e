/*
 * Sets up databases for core tests. It loads the English texts, creates a database in a fresh test
 * folder and opens it through the logon path, fills it with numbered encrypted entries, and can
 * start isql-fb holding a database open. DbFixture calls CreateTestDatabase before each test and
 * DataModuleDestroy after it, so dm1 and its connection last for one test only.
 * InsertNumberedEntries needs dm1 connected and the database key set, so it only works after a
 * successful CreateTestDatabase.
 */
#include "DbFixture.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QDir>

const char* const kTestMasterPassword = "correct horse 'battery'";

void LoadEnglishForTests()
{
    // The language file is loaded once per process. After a failed load the flag stays false, so
    // the next call tries again and records another failure.
    static bool loaded = false;
    if (!loaded)
        loaded = LoadLanguageFileFrom(QStringLiteral(TRELVANI_SOURCE_DIR "/data/language/english.dat"));
    EXPECT_TRUE(loaded) << "english.dat not found";
}

QString CreateTestDatabase(const QString& fileName, const QString& masterPassword)
{
    LoadEnglishForTests();
    // The counter gives each call its own folder, db1, db2 and so on, so databases made in one
    // process never share a folder.
    static int counter = 0;
    const QString folder = MakeTestFolder(QStringLiteral("db%1").arg(++counter));
    const QString path = folder + QLatin1Char('/') + fileName;
    // A failure to create or to open records a test failure and returns an empty path, which SetUp
    // asserts against.
    if (!DataModuleCreate()->CreateNewDatabase(path, masterPassword)) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        return QString();
    }
    if (!OpenDatabase(path, masterPassword)) {
        ADD_FAILURE() << "cannot open " << path.toStdString();
        return QString();
    }
    return path;
}

QByteArray HoldDatabaseInAnotherProcess(QProcess& holder, const QString& path)
{
    // Logs on as SYSDBA without a password argument.
    holder.start(QStringLiteral("isql-fb"), {QStringLiteral("-user"), QStringLiteral("SYSDBA"), path});
    if (!holder.waitForStarted())
        return {};
    holder.write("select 'READY' from RDB$DATABASE;\n");
    QByteArray output;
    // Reads until "READY" arrives or 20 s pass with no new output; on timeout the result lacks
    // "READY", which is how callers tell.
    while (!output.contains("READY") && holder.waitForReadyRead(20000))
        output += holder.readAll();
    return output;
}

void DbFixture::SetUp()
{
    databasePath = CreateTestDatabase();
    ASSERT_FALSE(databasePath.isEmpty());
    // Cleared after creating and opening, so a test sees only the messages of its own steps.
    messages.clear();
}

void DbFixture::TearDown()
{
    DataModuleDestroy();
}

void InsertNumberedEntries(int count, bool withNotes)
{
    DbStatement insert(dm1->MainConnection);
    // Group 'G', DAYSVALID 0 and SYNCVERSION 0 are the same for every row.
    insert.setSql(QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, "
                                 "DAYSVALID, SYNCVERSION, COMMENT) values (:K, :T, :U, :P, 'G', 0, 0, :C)"));
    for (int i = 0; i < count; ++i) {
        insert.params().setInteger(QStringLiteral("K"), i);
        // For example, key 1 gives "Entry 37", and keys 0 and 200 both give "Entry 0".
        insert.params().setText(QStringLiteral("T"), QStringLiteral("Entry %1").arg((i * 37) % 200));
        insert.params().setText(QStringLiteral("U"),
                                EncryptText(QStringLiteral("user%1").arg(i), GetDbKey()));
        insert.params().setText(QStringLiteral("P"), EncryptText(QStringLiteral("pw%1").arg(i), GetDbKey()));
        if (withNotes)
            insert.params().setMemo(QStringLiteral("C"),
                                    EncryptText(QStringLiteral("notes %1").arg(i), GetDbKey()));
        else
            insert.params().setNull(QStringLiteral("C"));
        insert.execute();
    }
    // commitRetaining commits but keeps the transaction open for the test's later reads.
    dm1->MainConnection.commitRetaining();
}
