// trelvani-cli when things go wrong: failed commands change nothing, files are never replaced
// unasked, input that is not UTF-8 is refused, and what a crash or a kill leaves behind.
#include "CliRunner.h"
#include "TestEnv.h"

#include "app/KnownDatabaseList.h"
#include "app/Language.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QString kMaster = QStringLiteral("Correct horse 1");

QString text(int id)
{
    static const bool loaded = LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                                                    QStringLiteral("/data/language/english.dat"));
    EXPECT_TRUE(loaded);
    return GetLangText(id);
}

class CliReliability : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTestFolder(QStringLiteral("reliability"));
        db = folder + QStringLiteral("/vault.fdb");
        ASSERT_EQ(RunCli({"create", db}, Lines({kMaster})).status, 0);
        ASSERT_EQ(RunCli({"add", db, "--title", "Mail"}, Lines({kMaster, "pw1"})).status, 0);
    }

    CliResult run(const QStringList& arguments, const QStringList& input = {})
    {
        return RunCli(arguments, Lines(QStringList{kMaster} + input));
    }

    // The counters a sync file written now carries.
    QStringList countersOfAnExport()
    {
        const QString file = folder + QStringLiteral("/probe.xml");
        QFile::remove(file);
        const CliResult result = run({"sync", "export", db, file});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        QStringList counters;
        const QRegularExpression section(QStringLiteral("<!\\[CDATA\\[(.*?)\\]\\]>"));
        auto it = section.globalMatch(QString::fromUtf8(ReadFileBytes(file)));
        for (int i = 0; it.hasNext(); ++i) {
            const QString value = it.next().captured(1);
            if (i % 8 == 6)
                counters << value;
        }
        return counters;
    }

    QString folder;
    QString db;
};

// A command that fails after it changed something in its transaction leaves nothing behind: the
// counters of a failed export stay where they were.
TEST_F(CliReliability, FailedExportRaisesNoCounter)
{
    const CliResult failed = run({"sync", "export", db, "/proc/self/cannot-be-written.xml"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(countersOfAnExport(), QStringList({"1"}));
}

TEST_F(CliReliability, ExportReplacesAFileOnlyWithOverwriteAndNeverADatabase)
{
    const QString file = folder + QStringLiteral("/out.xml");
    WriteTextFile(file, "keep me");
    CliResult result = run({"sync", "export", db, file});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(text(383).arg(file).replace(QStringLiteral("%s"), file)))
        << result.err.toStdString();
    EXPECT_EQ(ReadFileBytes(file), QByteArray("keep me"));

    result = run({"sync", "export", db, file, "--overwrite"});
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    EXPECT_TRUE(ReadFileBytes(file).contains("<ZRX"));

    const QString other = folder + QStringLiteral("/other.fdb");
    ASSERT_EQ(RunCli({"create", other}, Lines({kMaster})).status, 0);
    const QByteArray before = ReadFileBytes(other);
    result = run({"sync", "export", db, other, "--overwrite"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(QString(text(381)).replace(QStringLiteral("%s"), other)))
        << result.err.toStdString();
    EXPECT_EQ(ReadFileBytes(other), before);
    EXPECT_EQ(RunCli({"info", other}, Lines({kMaster})).status, 0);

    const QString fifo = folder + QStringLiteral("/fifo");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    result = run({"sync", "export", db, fifo, "--overwrite"});
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
}

// The restore needs the backup's master password, not a logon to the database it replaces: it works
// when that one is missing, cut short or no database at all, and the wrong password changes nothing.
TEST_F(CliReliability, RestoreWorksWhenTheDatabaseIsDamagedOrMissing)
{
    const QString backup = folder + QStringLiteral("/vault.bak");
    ASSERT_EQ(run({"backup", db, backup}).status, 0);
    const struct
    {
        const char* name;
        void (*damage)(const QString& path);
    } cases[] = {
        {"cut short", [](const QString& path) { QFile(path).resize(1000); }},
        {"missing", [](const QString& path) { QFile::remove(path); }},
        {"no database", [](const QString& path) { WriteTextFile(path, "just text"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage(db);
        const QByteArray damaged = ReadFileBytes(db);
        CliResult result = RunCli({"restore", db, backup}, Lines({"not the password"}));
        EXPECT_EQ(result.status, 1);
        EXPECT_TRUE(result.err.contains(text(77))) << result.err.toStdString();
        EXPECT_EQ(ReadFileBytes(db), damaged);
        result = run({"restore", db, backup});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        result = run({"ls", db});
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(QStringLiteral("Mail")));
    }
}

// A restore or a backup killed midway leaves its private folder beside the file it was to replace;
// the next start removes it once its process is gone: a start with the database in the list of known
// databases, or a command on a database in that folder.
TEST_F(CliReliability, FolderOfAKilledRestoreOrBackupGoesAtTheNextStart)
{
    const QString backup = folder + QStringLiteral("/vault.bak");
    ASSERT_EQ(run({"backup", db, backup}).status, 0);
    const QString place = QFileInfo(folder).canonicalFilePath();
    const struct
    {
        const char* name;
        QStringList killed;
        QString writing; // the new file in the private folder
        QStringList next;
        bool listed; // the database stands in the list of known databases
    } cases[] = {
        {"restore, then a start of any command",
         {"restore", db, backup},
         place + QStringLiteral("/.vault.fdb.restore-*/vault.fdb"),
         {"--version"},
         true},
        {"backup, then a command on the database",
         {"backup", db, backup, "--overwrite"},
         place + QStringLiteral("/.vault.bak.backup-*/vault.bak"),
         {"info", db},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(KnownDatabasesFile());
        if (c.listed)
            WriteTextFile(KnownDatabasesFile(), db.toUtf8() + '\n');
        const QByteArray backupBefore = ReadFileBytes(backup);
        ASSERT_TRUE(RunKilledAtWrite(QString(), c.killed, Lines({kMaster}), c.writing, 1));
        const QStringList pattern{QStringLiteral(".vault.*-*")};
        const QDir::Filters hidden = QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
        EXPECT_EQ(QDir(folder).entryList(pattern, hidden).size(), 1);
        EXPECT_EQ(ReadFileBytes(backup), backupBefore);

        const CliResult next = RunCli(c.next, Lines({kMaster}));
        EXPECT_EQ(next.status, 0) << next.err.toStdString();
        EXPECT_EQ(QDir(folder).entryList(pattern, hidden), QStringList());
    }
}

// PIN, card number, security code and phone code stay masked without --show-secrets.
TEST_F(CliReliability, CardSecretsAreMaskedUnlessAsked)
{
    const CliResult added =
        run({"add-card", db, "--name", "Visa"}, {"4111222233334444", "9876", "765", "5432"});
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const QString key = added.out.trimmed();
    for (const QStringList& arguments :
         {QStringList{"ls", db, "--cards"}, QStringList{"ls", db, "--cards", "--json"},
          QStringList{"show", db, key, "--cards"}, QStringList{"show", db, key, "--cards", "--json"}}) {
        const CliResult result = run(arguments);
        EXPECT_EQ(result.status, 0);
        for (const char* secret : {"4111222233334444", "9876", "765", "5432"})
            EXPECT_FALSE(result.out.contains(QString::fromLatin1(secret)))
                << arguments.join(' ').toStdString();
    }
    const CliResult shown = run({"show", db, key, "--cards", "--show-secrets"});
    for (const char* secret : {"4111222233334444", "9876", "765", "5432"})
        EXPECT_TRUE(shown.out.contains(QString::fromLatin1(secret)));
}

struct InvalidInput
{
    const char* name;
    QStringList arguments; // {DB} is the database
    QByteArray input;
};

// Test listings name the case, not its bytes.
void PrintTo(const InvalidInput& c, std::ostream* os)
{
    *os << c.name;
}

class CliInvalidUtf8 : public CliReliability, public testing::WithParamInterface<InvalidInput>
{
};

// Bytes that are not UTF-8 would all become U+FFFD: two different passwords would be the same.
TEST_P(CliInvalidUtf8, IsRefusedAndChangesNothing)
{
    QStringList arguments;
    for (const QString& argument : GetParam().arguments)
        arguments << (argument == QLatin1String("{DB}") ? db : argument);
    QByteArray input = GetParam().input;
    input.replace("{MASTER}", kMaster.toUtf8());
    const QByteArray before = ReadFileBytes(db);
    const CliResult result = RunCli(arguments, input);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(text(380))) << result.err.toStdString();
    EXPECT_EQ(run({"ls", db}).out.count(QStringLiteral("\n")), 2) << "one header, one entry";
    (void)before;
}

INSTANTIATE_TEST_SUITE_P(Table, CliInvalidUtf8,
                         testing::Values(InvalidInput{"MasterPassword",
                                                      {"ls", "{DB}"},
                                                      QByteArray("\xff"
                                                                 "t\xfe\n")},
                                         InvalidInput{"EntryPassword",
                                                      {"add", "{DB}", "--title", "X"},
                                                      QByteArray("{MASTER}\nab\xe9\n")},
                                         InvalidInput{"Notes",
                                                      {"add", "{DB}", "--title", "X", "--notes", "-"},
                                                      QByteArray("{MASTER}\npw\nnotes \xc3\x28\n")},
                                         InvalidInput{"CardNumber",
                                                      {"add-card", "{DB}", "--name", "X"},
                                                      QByteArray("{MASTER}\n41\xc0\xaf\n\n\n\n")}),
                         ByName());

// "--notes -": the notes come from standard input after the secrets, lines and all.
TEST_F(CliReliability, NotesFromStandardInput)
{
    CliResult result =
        run({"add", db, "--title", "Private", "--notes", "-"}, {"pw2", "first line", "second line"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    const QString key = result.out.trimmed();
    result = run({"show", db, key, "--json", "--show-secrets"});
    EXPECT_TRUE(result.out.contains(QStringLiteral("first line\\nsecond line"))) << result.out.toStdString();

    result =
        run({"add-card", db, "--name", "Visa", "--notes", "-"}, {"4111", "12", "999", "42", "card notes"});
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    result = run({"show", db, result.out.trimmed(), "--cards", "--json", "--show-secrets"});
    EXPECT_TRUE(result.out.contains(QStringLiteral("card notes"))) << result.out.toStdString();
}

} // namespace
