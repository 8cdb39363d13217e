// trelvani-cli import and health on real databases: a move from two other programs, then the report.
#include "CliRunner.h"
#include "TestEnv.h"

#include "app/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Every command in these tests reads this master password as the first line of standard input,
// including the create in SetUp.
const QString kMaster = QStringLiteral("Import master 1");

// Loads the English language file once per process through the static initializer, then returns
// message id as it stands or, when argument is not null, with argument put in by GetLangTextFmt;
// the tests match the command's output against these texts, so they follow the language file
// rather than fixed English.
QString text(int id, const QString& argument = QString())
{
    static const bool loaded = LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                                                    QStringLiteral("/data/language/english.dat"));
    EXPECT_TRUE(loaded);
    return argument.isNull() ? GetLangText(id) : GetLangTextFmt(id, argument);
}

// Each test starts from its own folder holding a newly created, empty vault.fdb protected by
// kMaster; a failed create in SetUp stops the test before its body runs.
class CliImportHealth : public testing::Test
{
protected:
    void SetUp() override
    {
        folder = MakeTestFolder(QStringLiteral("import"));
        db = folder + QStringLiteral("/vault.fdb");
        ASSERT_EQ(RunCli({"create", db}, Lines({kMaster})).status, 0);
    }
    // Writes data to a file of that name in the test folder and returns its path; a failed open is
    // recorded as a test failure, but the path is still returned.
    QString write(const char* name, const QByteArray& data)
    {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
    // Runs a command that has to succeed and parses its standard output as a JSON array; output
    // that is not a JSON array gives an empty array, so the callers' size checks fail instead of
    // crashing.
    QJsonArray json(const QStringList& arguments)
    {
        const CliResult result = RunCli(arguments, Lines({kMaster}));
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        return QJsonDocument::fromJson(result.out.toUtf8()).array();
    }
    QString folder;
    QString db;
};

// CSV export with CRLF line ends; the Mail notes hold a line break inside quotes, and Mail shares
// its password with the shop.example row of kFirefox.
const QByteArray kKeePassXC =
    "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last "
    "Modified\",\"Created\"\r\n"
    "\"Root/Work\",\"Mail\",\"ann\",\"Tr0ub4dor&3-horse-battery\",\"https://mail.example\",\"line 1\r\nline "
    "2\",\"\",\"0\",\"\",\"\"\r\n"
    "\"Root/Home\",\"Router\",\"admin\",\"password\",\"http://192.168.1.1\",\"\",\"\",\"0\",\"\",\"\"\r\n";
// Firefox export with LF line ends and an unquoted empty httpRealm; its mail.example row has a
// different password from the Mail row of kKeePassXC.
const QByteArray kFirefox =
    "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\",\"timeCreated\","
    "\"timeLastUsed\","
    "\"timePasswordChanged\"\n"
    "\"https://shop.example\",\"ann\",\"Tr0ub4dor&3-horse-battery\",,\"https://"
    "shop.example\",\"{a}\",\"1\",\"1\",\"1\"\n"
    "\"https://mail.example\",\"ann\",\"other\",,\"https://mail.example\",\"{b}\",\"1\",\"1\",\"1\"\n";

TEST_F(CliImportHealth, ImportsTwoExportsThenReportsReusedAndCommonPasswords)
{
    const QString keepass = write("keepassxc.csv", kKeePassXC);
    // The dry run must report two rows and still leave the database empty.
    const CliResult dry = RunCli({"import", db, keepass, "--dry-run"}, Lines({kMaster}));
    ASSERT_EQ(dry.status, 0) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains(text(429, QStringLiteral("2"))));
    EXPECT_EQ(json({"ls", db, "--json"}).size(), 0);

    const CliResult first = RunCli({"import", db, keepass}, Lines({kMaster}));
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    // A real import reports on standard error that the file is clear text and leaves that file on
    // disk.
    EXPECT_TRUE(first.err.contains(QStringLiteral("clear text"))); // the file is left, with a warning
    EXPECT_TRUE(QFile::exists(keepass));
    // With --group, both Firefox rows land in the group Browser.
    const CliResult second =
        RunCli({"import", db, write("firefox.csv", kFirefox), "--group", "Browser"}, Lines({kMaster}));
    ASSERT_EQ(second.status, 0) << second.err.toStdString();
    EXPECT_TRUE(second.out.contains(text(429, QStringLiteral("2"))));

    const QJsonArray entries = json({"ls", db, "--json"});
    // Two rows from each file; the KeePassXC group paths Root/Work and Root/Home show up as Work
    // and Home.
    ASSERT_EQ(entries.size(), 4);
    QStringList groups;
    for (const QJsonValue& entry : entries)
        groups << entry.toObject().value(QStringLiteral("GROUPNAME")).toString();
    groups.sort();
    EXPECT_EQ(groups, (QStringList{"Browser", "Browser", "Home", "Work"}));

    const QJsonArray findings = json({"health", db, "--json"});
    QStringList found;
    for (const QJsonValue& finding : findings) {
        const QJsonObject f = finding.toObject();
        found << f.value(QStringLiteral("title")).toString() + QLatin1Char(' ') +
                     f.value(QStringLiteral("finding")).toString();
        // A finding never carries the password.
        EXPECT_FALSE(QJsonDocument(f).toJson().contains("Tr0ub4dor"));
    }
    // Mail and shop.example share a password, so both count as reused; Router has a common
    // password and an http address.
    for (const char* expected : {"Mail reused", "shop.example reused", "Router common", "Router not-https"})
        EXPECT_TRUE(found.contains(QLatin1String(expected)))
            << expected << " in " << found.join(", ").toStdString();
    // Sharing only the address mail.example with Mail, but not its password, is not reuse.
    EXPECT_FALSE(found.contains(QStringLiteral("mail.example reused")));
}

TEST_F(CliImportHealth, AFaultyFileIsRefusedNamingTheLineAndNothingIsWritten)
{
    const CliResult truncated = RunCli(
        {"import", db, write("bad.csv", "name,url,username,password\na,b,c,\"open\n")}, Lines({kMaster}));
    EXPECT_EQ(truncated.status, 1);
    EXPECT_TRUE(truncated.err.contains(text(422, QStringLiteral("2")))) << truncated.err.toStdString();
    const CliResult unknown = RunCli({"import", db, write("other.csv", "a;b;c\n1;2;3\n")}, Lines({kMaster}));
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains(text(425, QStringLiteral("1"))));
    // An unknown format or column name is a usage error with status 2, found before any password
    // is read.
    EXPECT_EQ(RunCli({"import", db, "x.csv", "--format", "lotus"}).status, 2);
    EXPECT_EQ(RunCli({"import", db, "x.csv", "--columns", "title,colour"}).status, 2);
    // None of the refused imports added an entry.
    EXPECT_EQ(json({"ls", db, "--json"}).size(), 0);
}

TEST_F(CliImportHealth, AnEmptyDatabaseGivesAnEmptyReport)
{
    EXPECT_EQ(json({"health", db, "--json"}).size(), 0);
    const CliResult plain = RunCli({"health", db}, Lines({kMaster}));
    EXPECT_EQ(plain.status, 0);
    // A plain-text health run on an empty database prints one fixed message and succeeds.
    EXPECT_TRUE(plain.out.contains(text(449)));
}

QByteArray sha1(const char* password)
{
    // Upper-case hex SHA-1, the form in which the test writes the breach list lines.
    return QCryptographicHash::hash(password, QCryptographicHash::Sha1).toHex().toUpper();
}

TEST_F(CliImportHealth, BreachedPasswordsAreFoundInBothListFormsOffline)
{
    // add reads the master password, then the new entry's password, from standard input.
    ASSERT_EQ(RunCli({"add", db, "--title", "Leaky"}, Lines({kMaster, "Leaked-Pa55word!x"})).status, 0);
    ASSERT_EQ(RunCli({"add", db, "--title", "Safe"}, Lines({kMaster, "Never-Seen-9f3k!Q"})).status, 0);
    const QByteArray leaked = sha1("Leaked-Pa55word!x");

    // One sorted file of whole hashes, the leaked one among neighbours on both sides.
    QList<QByteArray> lines = {leaked + ":12",
                               sha1("a") + ":1",
                               sha1("b") + ":2",
                               sha1("c") + ":3",
                               "0000000000000000000000000000000000000000:1",
                               "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF:1"};
    // Sorted list, CRLF ends, with the leaked hash somewhere among the neighbours that come before
    // and after it.
    std::sort(lines.begin(), lines.end());
    const QString sorted = write("pwned.txt", lines.join("\r\n") + "\r\n");
    // A folder of range files.
    QDir(folder).mkdir(QStringLiteral("ranges"));
    // A range file is named after the first five hex digits of a hash and holds the remaining 35
    // digits with a count; a second suffix comes before the leaked one.
    QFile range(folder + QStringLiteral("/ranges/") + QString::fromLatin1(leaked.left(5)) +
                QStringLiteral(".txt"));
    ASSERT_TRUE(range.open(QIODevice::WriteOnly));
    range.write("0018A45C4D1DEF81644B54AB7F969B88D65:1\r\n" + leaked.mid(5) + ":12\r\n");
    range.close();

    // Both list forms must flag Leaky and only Leaky as breached.
    for (const QString& list : {sorted, folder + QStringLiteral("/ranges")}) {
        QStringList breached;
        for (const QJsonValue& finding : json({"health", db, "--json", "--breached", list}))
            if (finding.toObject().value(QStringLiteral("finding")).toString() == QLatin1String("breached"))
                breached << finding.toObject().value(QStringLiteral("title")).toString();
        EXPECT_EQ(breached, QStringList{QStringLiteral("Leaky")}) << list.toStdString();
    }
    // A list path that does not exist fails the command with status 1.
    const CliResult missing = RunCli({"health", db, "--breached", folder + "/none.txt"}, Lines({kMaster}));
    EXPECT_EQ(missing.status, 1);
}

} // namespace
