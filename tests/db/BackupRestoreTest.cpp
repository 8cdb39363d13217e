/*
 * Tests backing the open database up to a file and restoring it from one, each test starting from
 * a database that holds the two entries "Café" and "Bank". The progress callbacks gather service
 * output lines, status texts and failure reasons into lists, and RecordingMessages collects the
 * user-facing messages and supplies scripted answers. Whether the database file was replaced or
 * kept is judged by its inode, and a restore must leave no other entry in the database's folder. A
 * parameterised suite builds unusable backup files and checks that restoring from each one fails
 * and leaves the database as it was.
 */
#include "CaseText.h"
#include "DbFixture.h"
#include "app/Language.h"
#include "db/Backup.h"
#include "db/DataModule.h"
#include "db/DbSettings.h"
#include "db/OpenDatabase.h"
#include "db/PelloraMain.h"
#include "db/Restore.h"
#include "db/SyncFlag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/stat.h>

namespace {

// The master password of the fixture's database, used to open it again after a close or a restore.
const QString kPassword = QString::fromLatin1(kTestMasterPassword);

// The EXPECT records a failed save without ending the test, and the index the entry holds after
// the save is returned.
int addEntry(const QString& title)
{
    TPellora_Main e;
    e.SetPelloraIndex(-1);
    e.SetTitle(title);
    e.SetUserName(QStringLiteral("user"));
    e.SetPass(QStringLiteral("pässwort"));
    EXPECT_TRUE(e.SaveToDatabase(true));
    return e.PelloraIndex();
}

// Returns the titles in PELLORAINDEX order, so a comparison with {"Café", "Bank"} checks the order
// of the rows as well as which rows exist.
QStringList titles()
{
    DbQuery query(dm1->MainConnection);
    query.setSql(QStringLiteral("select TITLE from PELLORA_MAIN order by PELLORAINDEX"));
    query.open();
    QStringList list;
    for (; !query.eof(); query.next())
        list << query.firstField().asString();
    return list;
}

// True only for an existing file with no read or write bit for group or others; execute bits are
// not checked. For example, mode 0600 passes and 0640 fails.
bool userOnly(const QString& path)
{
    const QFileDevice::Permissions others =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    return QFileInfo::exists(path) && (QFile::permissions(path) & others) == QFileDevice::Permissions();
}

// The file's identity: a replaced database is another file under the same name.
ino_t inodeOf(const QString& path)
{
    // A file that cannot be stat'ed gives 0.
    struct stat info = {};
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// SetUp adds the two entries before clearing the messages, so each test sees only the messages of
// its own calls.
class BackupRestore : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        addEntry(QStringLiteral("Café"));
        addEntry(QStringLiteral("Bank"));
        backupFolder = MakeTestFolder(QStringLiteral("backups"));
        messages.clear();
    }

    // Each callback appends to its own list, and the lists last for the whole test, so tests clear
    // them when they need to check only a later call.
    ServiceProgress progress()
    {
        return {[this](const QString& line) { lines << line; },
                [this](const QString& text) { statuses << text; },
                [this](const QString& reason) { failures << reason; }};
    }
    QString running(int id) const
    {
        // The expected status while a service runs. For example, running(58) is the text of 58, a
        // space, the text of 57, then "...".
        return GetLangText(id) + QLatin1Char(' ') + GetLangText(57) + QStringLiteral("...");
    }
    QString backupFile(const QString& name = QStringLiteral("test.bak")) const
    {
        return backupFolder + QLatin1Char('/') + name;
    }
    // Entries beside the database other than the database itself: a restore leaves none behind.
    QStringList besideTheDatabase() const
    {
        // Hidden entries are listed too, so a leftover dot-file still counts.
        QStringList names = QDir(QFileInfo(databasePath).absolutePath())
                                .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        names.removeAll(QFileInfo(databasePath).fileName());
        return names;
    }

    QString backupFolder;
    QStringList lines;
    QStringList statuses;
    QStringList failures; // the reasons given
};

TEST_F(BackupRestore, BackupIsReadByTheCommandLineToolAndTheDatabaseIsOpenAgain)
{
    // The third argument is false, so the user would be asked before an existing file is replaced.
    ASSERT_TRUE(BackupDatabase(databasePath, backupFile(), false, progress()));
    EXPECT_TRUE(messages.entries.empty());
    // A successful backup reports exactly two statuses: the running text, then the text of 59.
    EXPECT_EQ(statuses, QStringList({running(58), GetLangText(59)}));
    EXPECT_GT(lines.size(), 5);
    EXPECT_TRUE(userOnly(backupFile()));
    // After the backup the main connection is open again, with a transaction running.
    ASSERT_TRUE(dm1->MainConnection.connected());
    EXPECT_TRUE(dm1->MainConnection.inTransaction());
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Café"), QStringLiteral("Bank")}));

    const QString outside = backupFolder + QStringLiteral("/by-gbak.fdb");
    QProcess gbak; // shares the lock folder through the inherited environment
    // gbak -c creates the database at `outside` from the backup file, which shows that the
    // standard tool can read the file.
    gbak.start(QStringLiteral("gbak"),
               {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                QStringLiteral("-password"), DbPassword(), backupFile(), outside});
    ASSERT_TRUE(gbak.waitForFinished(60000));
    ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().constData();
    // The own database is closed before the copy is opened, so the titles read next come from the
    // copy.
    ASSERT_TRUE(dm1->CloseDatabase());
    ASSERT_TRUE(OpenDatabase(outside, kPassword));
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Café"), QStringLiteral("Bank")}));
}

TEST_F(BackupRestore, ExistingBackupFileIsReplacedOnlyAfterYesOrWhenAsked)
{
    WriteTextFile(backupFile(), "an older backup");
    // The scripted No must leave the old file untouched and report no status at all.
    messages.answers = {false};
    EXPECT_FALSE(BackupDatabase(databasePath, backupFile(), false, progress()));
    EXPECT_EQ(messages.questions, QStringList{GetLangText(55)});
    EXPECT_EQ(ReadFileBytes(backupFile()), QByteArray("an older backup"));
    EXPECT_TRUE(statuses.isEmpty());
    EXPECT_TRUE(dm1->MainConnection.inTransaction());

    messages.answers = {true};
    EXPECT_TRUE(BackupDatabase(databasePath, backupFile(), false, progress()));
    EXPECT_NE(ReadFileBytes(backupFile()), QByteArray("an older backup"));

    messages.clear();
    // With the third argument true, the file is replaced without a question.
    EXPECT_TRUE(BackupDatabase(databasePath, backupFile(), true, progress()));
    EXPECT_TRUE(messages.questions.isEmpty());
}

TEST_F(BackupRestore, BackupThatCannotBeWrittenReportsAndKeepsTheDatabaseOpen)
{
    // The parent folders do not exist, so the backup cannot be written.
    const QString nowhere = backupFolder + QStringLiteral("/missing/folder/test.bak");
    EXPECT_FALSE(BackupDatabase(databasePath, nowhere, false, progress()));
    EXPECT_EQ(statuses, QStringList({running(58), GetLangText(60)}));
    ASSERT_FALSE(lines.isEmpty());
    // The reason, once, for the caller's message.
    EXPECT_EQ(failures, QStringList{lines.last()});
    // The reason names the missing path, which is why it contains "missing".
    EXPECT_TRUE(failures.value(0).contains(QStringLiteral("missing"))) << failures.value(0).toStdString();
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(dm1->MainConnection.inTransaction());
    EXPECT_EQ(titles().size(), 2);

    // The database itself is never a backup file to delete.
    messages.answers = {true};
    EXPECT_FALSE(BackupDatabase(databasePath, databasePath, false, progress()));
    EXPECT_TRUE(messages.contains(GetLangTextFmt(530, QDir::toNativeSeparators(databasePath))));
    // Another database is refused too, and the message says why.
    const QString other = backupFolder + QStringLiteral("/other.fdb");
    // A copy is a different file that holds a database, and it is refused even with the overwrite
    // flag set.
    ASSERT_TRUE(QFile::copy(databasePath, other));
    EXPECT_FALSE(BackupDatabase(databasePath, other, true, progress()));
    EXPECT_TRUE(messages.contains(GetLangTextFmt(531, QDir::toNativeSeparators(other))));
    EXPECT_EQ(titles().size(), 2);
}

// The old backup is replaced only by a whole new one: a failing service leaves it as it was, and
// nothing but a regular file is ever replaced.
TEST_F(BackupRestore, FailedOverwriteKeepsTheOldBackupAndOddTargetsAreRefused)
{
    WriteTextFile(backupFile(), "an older backup");
    const QString notADatabase = backupFolder + QStringLiteral("/broken.fdb");
    // A file that is no database makes the backup service fail.
    WriteTextFile(notADatabase, "no database at all");
    EXPECT_FALSE(BackupDatabase(notADatabase, backupFile(), true, progress()));
    EXPECT_EQ(ReadFileBytes(backupFile()), QByteArray("an older backup"));
    // Exactly the two files written by this test remain, so the failed run left no partial or
    // temporary file in the folder.
    EXPECT_EQ(QDir(backupFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);

    const QString fifo = backupFolder + QStringLiteral("/fifo.bak");
    // A named pipe stands at the target path; it must still be a pipe afterwards, refused with the
    // message of 529.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(BackupDatabase(databasePath, fifo, true, progress()));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(messages.contains(GetLangTextFmt(529, QDir::toNativeSeparators(fifo))));
    EXPECT_TRUE(dm1->MainConnection.inTransaction());
}

TEST_F(BackupRestore, RestoreReplacesTheDatabaseWithTheBackedUpContent)
{
    ASSERT_TRUE(BackupDatabase(databasePath, backupFile(), false, progress()));
    // This entry is newer than the backup, so after the restore only the two backed-up titles may
    // remain.
    addEntry(QStringLiteral("after the backup"));
    const ino_t before = inodeOf(databasePath);
    statuses.clear();

    ASSERT_TRUE(RestoreDatabase(databasePath, backupFile(), progress()))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(statuses, QStringList({running(64), GetLangText(65)}));
    EXPECT_FALSE(dm1->MainConnection.connected()); // the user logs on again
    EXPECT_TRUE(userOnly(databasePath));
    // A different inode shows that the database was replaced by a new file rather than rewritten
    // in place.
    EXPECT_NE(inodeOf(databasePath), before);
    EXPECT_TRUE(besideTheDatabase().isEmpty()) << besideTheDatabase().join(QLatin1Char(' ')).toStdString();

    ASSERT_TRUE(OpenDatabase(databasePath, kPassword));
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Café"), QStringLiteral("Bank")}));
    // After a restore, the database is flagged as needing a sync.
    EXPECT_TRUE(ReadNeedsSync());
}

TEST_F(BackupRestore, RestoreLeavesADatabaseThatAnotherProgramHoldsAlone)
{
    ASSERT_TRUE(BackupDatabase(databasePath, backupFile(), false, progress()));
    // The own connection is closed first, so the only hold on the file comes from the other
    // process.
    ASSERT_TRUE(dm1->CloseDatabase());
    QProcess holder;
    const QByteArray output = HoldDatabaseInAnotherProcess(holder, databasePath);
    ASSERT_TRUE(output.contains("READY")) << output.constData();
    const ino_t before = inodeOf(databasePath);
    statuses.clear();

    // The restore must fail with the status of 66, and the same inode shows the held file was not
    // replaced.
    EXPECT_FALSE(RestoreDatabase(databasePath, backupFile(), progress()));
    EXPECT_EQ(statuses.last(), GetLangText(66));
    EXPECT_EQ(inodeOf(databasePath), before);

    // Nothing may be left beside the database once the holder's input is closed and the holder has
    // finished.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(20000));
    EXPECT_TRUE(besideTheDatabase().isEmpty());
}

// A backup file that must not replace the database.
struct BadBackup
{
    // Used as the test name suffix and, through PrintTo, as the case's text.
    const char* name;
    // Writes the file into the folder (the database open) and returns its path.
    QString (*make)(const QString& database, const QString& folder);
};

// Shown in the case list instead of the case's bytes.
void PrintTo(const BadBackup& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

// 5000 bytes from a fixed formula, the same on every run, with values from 0 to 250. For example,
// i = 0 gives 0 and i = 1 gives 7919 % 251 = 138.
QString randomBytes(const QString&, const QString& folder)
{
    const QString path = folder + QStringLiteral("/random.bak");
    QByteArray bytes;
    for (int i = 0; i < 5000; ++i)
        bytes.append(char((i * 7919) % 251));
    WriteTextFile(path, bytes);
    return path;
}

// Makes a real backup with no progress callbacks, then keeps its first two thirds. For example, a
// 30000-byte backup becomes 20000 bytes.
QString truncatedBackup(const QString& database, const QString& folder)
{
    const QString path = folder + QStringLiteral("/whole.bak");
    EXPECT_TRUE(BackupDatabase(database, path, false, {}));
    const QByteArray whole = ReadFileBytes(path);
    const QString cut = folder + QStringLiteral("/truncated.bak");
    WriteTextFile(cut, whole.left(whole.size() * 2 / 3));
    return cut;
}

// A separate database with an unrelated table. The inner block lets the connection and statement
// go out of scope before this database is backed up.
QString foreignBackup(const QString&, const QString& folder)
{
    const QString other = folder + QStringLiteral("/other.fdb");
    {
        DbConnection connection;
        connection.setDatabase(other);
        connection.setCreationParams({QStringLiteral("USER 'SYSDBA'"), QStringLiteral("PAGE_SIZE 4096")});
        connection.createDatabase();
        DbStatement statement(connection);
        statement.setSql(QStringLiteral("create table SOMETHING_ELSE (A integer)"));
        statement.execute();
    }
    const QString path = folder + QStringLiteral("/other.bak");
    EXPECT_TRUE(BackupDatabase(other, path, false, {}));
    return path;
}

// Only a path is returned; no file is written there.
QString missingFile(const QString&, const QString& folder)
{
    return folder + QStringLiteral("/no such file.bak");
}

class RestoreFromBadBackup : public BackupRestore, public ::testing::WithParamInterface<BadBackup>
{
};

TEST_P(RestoreFromBadBackup, LeavesTheDatabaseAsItWas)
{
    // Some makers run BackupDatabase themselves, so the lists are cleared after the bad file is
    // made, and only the restore's progress is checked.
    const QString bad = GetParam().make(databasePath, backupFolder);
    const ino_t before = inodeOf(databasePath);
    statuses.clear();
    lines.clear();

    EXPECT_FALSE(RestoreDatabase(databasePath, bad, progress()));
    EXPECT_EQ(statuses, QStringList({running(64), GetLangText(66)}));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_FALSE(lines.last().isEmpty());
    // The failure reason is given once, and it equals the last output line.
    EXPECT_EQ(failures, QStringList{lines.last()});
    EXPECT_EQ(inodeOf(databasePath), before);
    EXPECT_TRUE(besideTheDatabase().isEmpty()) << besideTheDatabase().join(QLatin1Char(' ')).toStdString();
    // The database still opens with the old password and holds the old titles.
    ASSERT_TRUE(OpenDatabase(databasePath, kPassword));
    EXPECT_EQ(titles(), QStringList({QStringLiteral("Café"), QStringLiteral("Bank")}));
}

// Each case is named after its name field, so a failure report names the kind of bad file.
INSTANTIATE_TEST_SUITE_P(
    Files, RestoreFromBadBackup,
    ::testing::Values(BadBackup{"RandomBytes", randomBytes}, BadBackup{"Truncated", truncatedBackup},
                      BadBackup{"ForeignDatabase", foreignBackup}, BadBackup{"Missing", missingFile}),
    [](const ::testing::TestParamInfo<BadBackup>& info) { return std::string(info.param.name); });

} // namespace
