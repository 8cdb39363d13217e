// trelvani-cli on hostile data: titles that carry terminal escape sequences, notes of any size, a
// breached-password list named empty.
#include "CliRunner.h"
#include "TestEnv.h"

#include "app/Language.h"
#include "db/NotesLimit.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Master password fed as the first input line to every command in these tests.
const QString kMaster = QStringLiteral("Hostile master 1");
// OSC 52 writes the terminal's clipboard; the cursor moves would overwrite earlier lines.
const QString kEscapes = QStringLiteral("Bank\x1b]52;c;ZXZpbA==\x07\x1b[2A\x1b[2K\x9b"
                                        "31m\x7f");

// Each test gets a new vault.fdb in its own folder, created with kMaster before the test body
// runs.
class CliHostile : public testing::Test
{
protected:
    void SetUp() override
    {
        // The English texts are needed so NotesTooLongText and GetLangText give the strings the
        // CLI writes.
        LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                             QStringLiteral("/data/language/english.dat"));
        folder = MakeTestFolder(QStringLiteral("hostile"));
        db = folder + QStringLiteral("/vault.fdb");
        ASSERT_EQ(RunCli({"create", db}, Lines({kMaster})).status, 0);
    }
    // Flags C0 controls except newline, plus DEL and C1 (0x7F to 0x9F): ESC 0x1B and 0x9B from
    // kEscapes fail, 0x0A passes; each offending character is reported with the command name.
    static void expectNoControlCharacters(const QString& text, const char* what)
    {
        for (const QChar c : text) {
            const ushort code = c.unicode();
            EXPECT_FALSE((code < 0x20 && code != '\n') || (code >= 0x7F && code <= 0x9F))
                << what << ": raw control character " << code << " in\n"
                << text.toStdString();
        }
    }
    QString folder;
    QString db;
};

} // namespace

TEST_F(CliHostile, ControlCharactersOfTitlesAndNotesReachNoTerminal)
{
    // With --notes set to "-" the notes come from input, after the master and entry passwords;
    // stdout holds the new key.
    const CliResult added = RunCli({"add", db, "--title", kEscapes, "--notes", "-"},
                                   Lines({kMaster, "password", QStringLiteral("note\x1b[1;1Hline")}));
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const QString key = added.out.trimmed();
    for (const QStringList& command :
         {QStringList{"ls", db}, QStringList{"show", db, key}, QStringList{"health", db}}) {
        const CliResult result = RunCli(command, Lines({kMaster}));
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        expectNoControlCharacters(result.out, qPrintable(command.first()));
        expectNoControlCharacters(result.err, qPrintable(command.first()));
        // ESC and BEL must come out as the Unicode control pictures U+241B and U+2407, so the
        // title stays readable but inert.
        EXPECT_TRUE(result.out.contains(QStringLiteral("Bank\u241B]52;c;ZXZpbA==\u2407")))
            << result.out.toStdString();
    }
    // The JSON form keeps the value exactly, escaped as JSON escapes it.
    const CliResult json = RunCli({"ls", db, "--json"}, Lines({kMaster}));
    EXPECT_TRUE(json.out.contains(QStringLiteral("\\u001b]52"))) << json.out.toStdString();
}

TEST_F(CliHostile, TheImportReportShowsControlCharactersOfSkippedTitles)
{
    const QString csv = folder + QStringLiteral("/in.csv");
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One row whose title carries the escapes and whose note is one character over the limit, so
    // the import skips it and reports why.
    file.write("name,url,username,password,note\n" + kEscapes.toUtf8() + ",https://x.example,u,p," +
               QByteArray(kMaxNotesLength + 1, 'n') + "\n");
    file.close();
    const CliResult result = RunCli({"import", db, csv}, Lines({kMaster}));
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    expectNoControlCharacters(result.out, "import");
    expectNoControlCharacters(result.err, "import");
    EXPECT_TRUE(result.out.contains(NotesTooLongText())) << result.out.toStdString();
}

TEST_F(CliHostile, NotesOverTheLimitAreRefusedFromOptionAndInput)
{
    // Three cases around the limit: one over via the option, 8 << 20 (8,388,608) bytes on input,
    // and exactly kMaxNotesLength, which must be accepted.
    const QString tooLong(kMaxNotesLength + 1, QLatin1Char('n'));
    const CliResult option =
        RunCli({"add", db, "--title", "A", "--notes", tooLong}, Lines({kMaster, "pw-1-long!"}));
    EXPECT_NE(option.status, 0);
    EXPECT_TRUE(option.err.contains(NotesTooLongText())) << option.err.toStdString();
    // Megabytes on standard input are not read whole, and refused as too long.
    const CliResult input = RunCli({"add", db, "--title", "B", "--notes", "-"},
                                   Lines({kMaster, "pw-1-long!"}) + QByteArray(8 << 20, 'n'));
    EXPECT_NE(input.status, 0);
    EXPECT_TRUE(input.err.contains(NotesTooLongText())) << input.err.toStdString();
    const CliResult fits = RunCli({"add", db, "--title", "C", "--notes", "-"},
                                  Lines({kMaster, "pw-1-long!"}) + QByteArray(kMaxNotesLength, 'n'));
    EXPECT_EQ(fits.status, 0) << fits.err.toStdString();
}

TEST_F(CliHostile, AnEmptyBreachedListNameIsAnError)
{
    // An empty string given to --breached must end in an error carrying text 666.
    const CliResult result = RunCli({"health", db, "--breached", ""}, Lines({kMaster}));
    EXPECT_NE(result.status, 0);
    EXPECT_TRUE(result.err.contains(GetLangText(666))) << result.err.toStdString();
}

TEST_F(CliHostile, ImportingASyncFileDoesNotCallItClearText)
{
    ASSERT_EQ(RunCli({"add", db, "--title", "Mail"}, Lines({kMaster, "pw-1-long!"})).status, 0);
    const QString sync = folder + QStringLiteral("/vault_sync.xml");
    ASSERT_EQ(RunCli({"sync", "export", db, sync}, Lines({kMaster})).status, 0);
    const QString other = folder + QStringLiteral("/other.fdb");
    ASSERT_EQ(RunCli({"create", other}, Lines({kMaster})).status, 0);
    // The file written by sync export is imported into a second database with the same master
    // password.
    const CliResult result = RunCli({"import", other, sync}, Lines({kMaster}));
    EXPECT_EQ(result.status, 0) << result.err.toStdString();
    // The report must count one imported entry, and text 304 formatted with the file path must not
    // appear on stderr.
    EXPECT_TRUE(result.out.contains(GetLangTextFmt(429, QStringLiteral("1")))) << result.out.toStdString();
    EXPECT_FALSE(result.err.contains(GetLangTextFmt(304, sync))) << result.err.toStdString();
}
