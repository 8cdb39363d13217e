/*
 * Drives the new-database dialog TNewDatabase_frm through its fields, OK button and browse
 * handler, and checks the file-name completion it relies on. Parameter tables feed the
 * OK-enabling, completion and location checks, and each row is printed through CaseText so
 * listings show the case text. The NewDatabaseFormTest fixture adds a database test base and a
 * RecordingMessages object. Tests read what the dialog reported from that object and queue file
 * names in it for browsing. Results are judged by the dialog result, the recorded message texts,
 * the files left on disk, the session's held database and the known-databases list file.
 */
#include "CaseText.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/dialogs/NewDatabaseForm.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One row of the OK-enabling table: what is typed into the path, password and confirmation fields,
// and whether OK should then be enabled.
struct EnableCase
{
    const char* path;
    const char* password;
    const char* confirmation;
    bool enabled;
};

// Test listings name the case, not its bytes.
void PrintTo(const EnableCase& c, std::ostream* os)
{
    *os << CaseText(QStringLiteral("%1 %2 %3")
                        .arg(QString::fromUtf8(c.path), QString::fromUtf8(c.password),
                             QString::fromUtf8(c.confirmation)));
}

class NewDatabaseOkEnabling : public ::testing::TestWithParam<EnableCase>
{
protected:
    // Forces English texts so every row runs under the same language.
    void SetUp() override { UseEnglish(); }
};

// OK depends only on whether all three fields hold something besides blanks. A path of three
// spaces or a password of two spaces keeps it off. A confirmation of "x" against password "pw"
// still turns it on, since a mismatch is caught only when OK is pressed.
TEST_P(NewDatabaseOkEnabling, NeedsAllThreeFieldsBeyondBlanks)
{
    TNewDatabase_frm dialog;
    // An empty form starts with OK disabled, so the final check measures only what the typing
    // changed.
    EXPECT_FALSE(dialog.bOk->isEnabled());
    // keyClicks types each character in turn, so the dialog sees the edits as a user would produce
    // them.
    QTest::keyClicks(dialog.beDatabase, QString::fromUtf8(GetParam().path));
    QTest::keyClicks(dialog.ePassword, QString::fromUtf8(GetParam().password));
    QTest::keyClicks(dialog.eConfirmation, QString::fromUtf8(GetParam().confirmation));
    EXPECT_EQ(dialog.bOk->isEnabled(), GetParam().enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NewDatabaseOkEnabling,
    ::testing::Values(EnableCase{"/tmp/a.fdb", "pw", "pw", true}, EnableCase{"", "pw", "pw", false},
                      EnableCase{"   ", "pw", "pw", false}, EnableCase{"/tmp/a.fdb", "  ", "pw", false},
                      EnableCase{"/tmp/a.fdb", "pw", "", false}, EnableCase{"/tmp/a.fdb", "pw", "x", true}));

// One completion row: the text as typed and the file name the completion should return.
struct CompletionCase
{
    const char* typed;
    const char* kept;
};

// Test listings name the case, not its bytes.
void PrintTo(const CompletionCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.typed));
}

class DatabaseNameCompletion : public ::testing::TestWithParam<CompletionCase>
{
};

// Calls CompleteDatabaseFileName directly, with no dialog involved.
TEST_P(DatabaseNameCompletion, AppendsFdbUnlessPresent)
{
    EXPECT_EQ(CompleteDatabaseFileName(QString::fromUtf8(GetParam().typed)),
              QString::fromUtf8(GetParam().kept));
}

// Worked rows: "/data/mine" gains ".fdb". ".fdb" in any letter case is left as it stands. "
// /data/mine  " is trimmed first and then completed to "/data/mine.fdb". Blanks alone give an
// empty string rather than a bare ".fdb".
INSTANTIATE_TEST_SUITE_P(Names, DatabaseNameCompletion,
                         ::testing::Values(CompletionCase{"/data/mine", "/data/mine.fdb"},
                                           CompletionCase{"/data/mine.fdb", "/data/mine.fdb"},
                                           CompletionCase{"/data/MINE.FDB", "/data/MINE.FDB"},
                                           CompletionCase{"/data/mine.Fdb", "/data/mine.Fdb"},
                                           CompletionCase{"  /data/mine  ", "/data/mine.fdb"},
                                           CompletionCase{"   ", ""}));

class NewDatabaseFormTest : public UiDbTest
{
protected:
    // Records the messages the dialog shows, and holds the answers and file names it is to
    // receive, separately for each test.
    RecordingMessages messages;
};

TEST_F(NewDatabaseFormTest, LeavingThePathFieldCompletesItAndWarnsOfQuotes)
{
    TNewDatabase_frm dialog;
    // setText followed by a direct call to beDatabaseExit stands in for the user leaving the
    // field.
    dialog.beDatabase->setText(QStringLiteral("/data/o'brien"));
    dialog.beDatabaseExit();
    EXPECT_EQ(dialog.beDatabase->text(), QStringLiteral("/data/o'brien.fdb"));
    // The apostrophe draws exactly one text, 131, after completion has already added ".fdb", and
    // the entry is a warning.
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(131)});
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Warning);
}

// One location row: the path built around a fresh test folder and whether the dialog should accept
// it.
struct LocationCase
{
    const char* name; // inside the test folder; "@" stands for the folder
    bool valid;
};

// Test listings name the case, not its bytes.
void PrintTo(const LocationCase& c, std::ostream* os)
{
    *os << CaseText(QString::fromUtf8(c.name));
}

class NewDatabaseLocation : public NewDatabaseFormTest, public ::testing::WithParamInterface<LocationCase>
{
};

// Invalid locations must fail with message 129 alone and leave no session logged on. Valid ones
// must close accepted, and any recorded texts are printed when they don't.
TEST_P(NewDatabaseLocation, RefusesMissingFoldersAndShortNamesWithMessage129)
{
    const QString folder = MakeTestFolder(QStringLiteral("new"));
    QString path = QString::fromUtf8(GetParam().name);
    // Every "@" is replaced by the folder MakeTestFolder created, so "@/mine.fdb" becomes a file
    // directly inside it.
    path.replace(QLatin1Char('@'), folder);
    TNewDatabase_frm dialog;
    AnswerNewDatabase(dialog, path, QStringLiteral("secret"));
    if (GetParam().valid) {
        EXPECT_EQ(dialog.result(), QDialog::Accepted)
            << messages.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(messages.contains(GetLangText(129)));
    } else {
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(messages.texts(), QStringList{GetLangText(129)});
        EXPECT_FALSE(Session::IsLoggedOn());
    }
}

// Accepted: a full name, a name without extension and a one-letter name. Refused: ".fdb" with no
// name before it, a folder that does not exist, and a relative name with no folder.
INSTANTIATE_TEST_SUITE_P(Paths, NewDatabaseLocation,
                         ::testing::Values(LocationCase{"@/mine.fdb", true}, LocationCase{"@/mine", true},
                                           LocationCase{"@/a.fdb", true}, LocationCase{"@/.fdb", false},
                                           LocationCase{"@/missing/mine.fdb", false},
                                           LocationCase{"mine.fdb", false}));

TEST_F(NewDatabaseFormTest, DifferentConfirmationGetsMessage82AndTheDialogStays)
{
    const QString path = MakeTestFolder(QStringLiteral("new")) + QStringLiteral("/mine.fdb");
    TNewDatabase_frm dialog;
    dialog.beDatabase->setText(path);
    dialog.ePassword->setText(QStringLiteral("secret"));
    // The confirmation differs only by a trailing blank, so the comparison is exact and blanks
    // count.
    dialog.eConfirmation->setText(QStringLiteral("secret "));
    dialog.bOk->click();
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(82)});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // No file was created at the path, and OK stays enabled so the user can correct the
    // confirmation.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(dialog.bOk->isEnabled());
}

TEST_F(NewDatabaseFormTest, AnExistingFileIsNeverReplaced)
{
    const QString path = MakeTestFolder(QStringLiteral("new")) + QStringLiteral("/mine.fdb");
    // A plain text file at the target path, whose bytes must survive the attempt.
    WriteTextFile(path, "not a database");
    TNewDatabase_frm dialog;
    AnswerNewDatabase(dialog, path, QStringLiteral("secret"));
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(81)});
    EXPECT_EQ(ReadFileBytes(path), QByteArray("not a database"));

    // Browsing to it is refused the same way, and the field keeps what it had.
    messages.clear();
    // The queued name is what the browse click receives as the chosen file.
    messages.fileNames.push_back(path);
    TNewDatabase_frm browsing;
    browsing.beDatabaseBrowseClick();
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(81)});
    // The refused choice is not put into the field.
    EXPECT_TRUE(browsing.beDatabase->text().isEmpty());
}

TEST_F(NewDatabaseFormTest, CreatesOpensAndListsTheNewDatabase)
{
    const QString path = MakeTestFolder(QStringLiteral("new")) + QStringLiteral("/mine.fdb");
    AddKnownDatabase(QStringLiteral("/elsewhere/other.fdb"));
    TNewDatabase_frm dialog;
    // chopped(4) drops ".fdb", so the dialog must complete the name. The session then holds the
    // full path.
    EXPECT_EQ(AnswerNewDatabase(dialog, path.chopped(4), QStringLiteral("secret")), QDialog::Accepted);
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(Session::HeldDatabasePath(), path);
    // The list file keeps its lines (existing or not) and gains the new one.
    const QString list = QString::fromUtf8(ReadFileBytes(KnownDatabasesFile()));
    // The earlier entry is kept even though no such file exists, and the new path follows it. Each
    // line ends in a newline.
    EXPECT_EQ(list, QStringLiteral("/elsewhere/other.fdb\n") + path + QLatin1Char('\n'));
    // The list file must carry neither group nor other read permission.
    EXPECT_EQ(QFileInfo(KnownDatabasesFile()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
}

TEST_F(NewDatabaseFormTest, TakesItsTextsFromTheStoredLanguage)
{
    // UseLanguage stores German before the dialog is built, so the constructor reads it.
    UseLanguage(QStringLiteral("German"));
    TNewDatabase_frm dialog;
    EXPECT_EQ(dialog.windowTitle(), GetLangText(40));
    // Each label is the language text followed by a colon.
    EXPECT_EQ(dialog.lDatabase->text(), GetLangText(78) + QLatin1Char(':'));
    EXPECT_EQ(dialog.lPassword->text(), GetLangText(79) + QLatin1Char(':'));
    EXPECT_EQ(dialog.lConfirmation->text(), GetLangText(80) + QLatin1Char(':'));
    EXPECT_EQ(dialog.bCancel->text(), GetLangText(2));
    // Guards that German text 78 differs from the English wording, so the checks above could not
    // pass under English.
    EXPECT_NE(GetLangText(78), QStringLiteral("Location of new Database"));
}

} // namespace
