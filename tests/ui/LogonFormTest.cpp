/*
 * Exercises the logon dialog: when OK is enabled, how the known-database list is read and written
 * back, wrong passwords and non-database files, when "DB Location" is stored, browsing, language
 * changes and creating a database from the link. The OK-enabling cases need no database, so they
 * only switch to English. All other tests use UiDbTest with RecordingMessages, which records every
 * message raised and supplies file names to the browse dialog.
 */
#include "CaseText.h"
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/widgets/LinkLabel.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// "DB Location" in the root section, written only after a successful logon.
QString settingDbLocation()
{
    return ReadSettingStr(QStringLiteral("DB Location"), QString());
}

// Text typed into the two fields and whether OK should then be enabled.
struct EnableCase
{
    const char* database;
    const char* password;
    bool enabled;
};

// Test listings name the case, not its bytes.
void PrintTo(const EnableCase& c, std::ostream* os)
{
    *os << CaseText(
        QStringLiteral("%1 %2").arg(QString::fromUtf8(c.database), QString::fromUtf8(c.password)));
}

class LogonOkEnabling : public ::testing::TestWithParam<EnableCase>
{
protected:
    // English for every case, so the dialog's texts are the same in each.
    void SetUp() override { UseEnglish(); }
};

TEST_P(LogonOkEnabling, NeedsBothFieldsBeyondBlanks)
{
    TLogon_frm dialog;
    EXPECT_FALSE(dialog.bOk->isEnabled());
    // keyClicks types character by character, so the dialog's text-change handling runs just as it
    // does for a user.
    QTest::keyClicks(dialog.beDatabase->lineEdit(), QString::fromUtf8(GetParam().database));
    QTest::keyClicks(dialog.ePassword, QString::fromUtf8(GetParam().password));
    EXPECT_EQ(dialog.bOk->isEnabled(), GetParam().enabled);
}

// Blank-only text counts as empty in either field: "   " disables OK just as "" does.
INSTANTIATE_TEST_SUITE_P(Fields, LogonOkEnabling,
                         ::testing::Values(EnableCase{"/tmp/a.fdb", "pw", true},
                                           EnableCase{"/tmp/a.fdb", "", false},
                                           EnableCase{"/tmp/a.fdb", "   ", false},
                                           EnableCase{"  ", "pw", false}, EnableCase{"", "pw", false}));

class LogonFormTest : public UiDbTest
{
protected:
    RecordingMessages messages;
};

TEST_F(LogonFormTest, StaleEntriesAreDroppedAndTheListIsWrittenBack)
{
    const QString first = MakeDatabaseFile(QStringLiteral("first.fdb"));
    const QString second = MakeDatabaseFile(QStringLiteral("second.fdb"));
    // In the same folder as the real files but never created, so the dialog must drop it as
    // missing.
    const QString gone = QFileInfo(first).path() + QStringLiteral("/gone.fdb");
    // Padding, a missing file, a duplicate, an empty line and CRLF endings are all present; only
    // the two trimmed, distinct, existing paths remain.
    WriteTextFile(KnownDatabasesFile(),
                  ("  " + first + "  \r\n" + gone + "\r\n" + first + "\r\n\r\n" + second + "\r\n").toUtf8());
    {
        TLogon_frm dialog;
        EXPECT_EQ(dialog.KnownDatabases(), (QStringList{first, second}));
        // No "DB Location" yet: the first known database is proposed.
        EXPECT_EQ(dialog.beDatabase->currentText(), first);
        // Even a cancelled dialog leaves the cleaned list written back with LF endings.
        dialog.reject();
    }
    EXPECT_EQ(QString::fromUtf8(ReadFileBytes(KnownDatabasesFile())),
              first + QLatin1Char('\n') + second + QLatin1Char('\n'));

    // A stored "DB Location" wins over the first known database, and the password starts empty.
    WriteSettingStr(QStringLiteral("DB Location"), QString(), second);
    TLogon_frm again;
    EXPECT_EQ(again.beDatabase->currentText(), second);
    EXPECT_TRUE(again.ePassword->text().isEmpty());
}

TEST_F(LogonFormTest, WrongPasswordKeepsTheDialogOpenWithThePasswordSelected)
{
    const QString path = MakeDatabaseFile(QStringLiteral("mine.fdb"));
    TLogon_frm dialog;
    dialog.beDatabase->setEditText(path);
    // The wrong password keeps the dialog open with one message; focus and selection on the
    // password let the next typing replace it.
    EXPECT_NE(AnswerLogon(dialog, QStringLiteral("wrong")), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(77)});
    EXPECT_EQ(dialog.focusWidget(), dialog.ePassword);
    EXPECT_EQ(dialog.ePassword->selectedText(), QStringLiteral("wrong"));
    EXPECT_FALSE(Session::IsLoggedOn());
    // A failed logon writes no "DB Location".
    EXPECT_TRUE(settingDbLocation().isEmpty());

    // The next try with the right password opens the database.
    messages.clear();
    // The same dialog accepts on the second try and stores the path.
    EXPECT_EQ(AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword)), QDialog::Accepted);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_EQ(settingDbLocation(), path);
}

TEST_F(LogonFormTest, AFileThatIsNoDatabaseGetsTheOpeningMessage)
{
    const QString path = MakeTestFolder(QStringLiteral("junk")) + QStringLiteral("/junk.fdb");
    WriteTextFile(path, "this is not a database");
    TLogon_frm dialog;
    dialog.beDatabase->setEditText(path);
    EXPECT_NE(AnswerLogon(dialog, QStringLiteral("pw")), QDialog::Accepted);
    ASSERT_EQ(messages.entries.size(), 1u);
    // Only the start of the message is fixed; it may go on with details of the failure.
    EXPECT_TRUE(messages.entries[0].text.startsWith(GetLangText(139)));
    // OK stays enabled, so the user can try another file.
    EXPECT_TRUE(dialog.bOk->isEnabled());
}

TEST_F(LogonFormTest, DbLocationIsNotWrittenForAPathOfFiveCharacters)
{
    const QString path = MakeDatabaseFile(QStringLiteral("x.fdb"));
    const QString previous = QDir::currentPath();
    // The current folder is changed so the bare file name opens, and it is restored before any
    // check so later tests see the old folder.
    QDir::setCurrent(QFileInfo(path).path());
    TLogon_frm dialog;
    dialog.beDatabase->setEditText(QStringLiteral("x.fdb"));
    const int result = AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword));
    QDir::setCurrent(previous);
    EXPECT_EQ(result, QDialog::Accepted) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Session::HeldDatabasePath(), QStringLiteral("x.fdb"));
    // "x.fdb" has five characters: the session holds the relative path, but no "DB Location" is
    // written.
    EXPECT_TRUE(settingDbLocation().isEmpty());
}

TEST_F(LogonFormTest, BrowsingAddsTheFileAndWarnsOfQuotes)
{
    TLogon_frm dialog;
    // The queued name answers the file dialog; the second browse finds the queue empty and counts
    // as cancelled.
    messages.fileNames.push_back(QStringLiteral("/data/o'brien.fdb"));
    dialog.beDatabaseBrowseClick();
    EXPECT_EQ(dialog.beDatabase->currentText(), QStringLiteral("/data/o'brien.fdb"));
    EXPECT_TRUE(dialog.KnownDatabases().contains(QStringLiteral("/data/o'brien.fdb")));
    EXPECT_EQ(dialog.focusWidget(), dialog.ePassword);
    // A quote in the chosen path gives one warning, and focus moves to the password.
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(131)});

    // Cancelled: the field stays, and so does the warning about it.
    messages.clear();
    dialog.beDatabaseBrowseClick();
    EXPECT_EQ(dialog.beDatabase->currentText(), QStringLiteral("/data/o'brien.fdb"));
    // The field keeps the quoted path after the cancel, so the warning comes again.
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(131)});
}

TEST_F(LogonFormTest, ChoosingALanguageTakesEffectAtOnce)
{
    TLogon_frm dialog;
    EXPECT_EQ(dialog.cbLanguage->currentText(), QStringLiteral("English"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Database"));
    // The combo is searched by item data, since its text may be translated.
    dialog.cbLanguage->setCurrentIndex(dialog.cbLanguage->findData(QStringLiteral("German")));
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Language"), QString()), QStringLiteral("German"));
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("German"));
    // Setting, active language and every caption switch as soon as the index changes; labels get a
    // trailing colon.
    EXPECT_EQ(dialog.windowTitle(), GetLangText(74));
    EXPECT_EQ(dialog.lDatabase->text(), GetLangText(75) + QLatin1Char(':'));
    EXPECT_EQ(dialog.lPassword->text(), GetLangText(27) + QLatin1Char(':'));
    EXPECT_EQ(dialog.lCreateNewDbLink->text(), GetLangText(76));
    EXPECT_EQ(dialog.bOk->text(), GetLangText(1));
    EXPECT_NE(dialog.windowTitle(), QStringLiteral("Open Database"));
}

TEST_F(LogonFormTest, CancellingTheNewDatabaseDialogRetranslatesTheLogon)
{
    TLogon_frm dialog;
    // The language changes while the new-database dialog is open, and the logon must follow once
    // that dialog is rejected.
    ScriptedDialogs script([](QDialog& newDatabase) {
        EXPECT_NE(qobject_cast<TNewDatabase_frm*>(&newDatabase), nullptr);
        UseLanguage(QStringLiteral("Swedish"));
        return int(QDialog::Rejected);
    });
    dialog.lCreateNewDbLinkClick();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.cbLanguage->currentData().toString(), QStringLiteral("Swedish"));
    EXPECT_EQ(dialog.windowTitle(), GetLangText(74));
    EXPECT_EQ(GetActiveLanguageName(), QStringLiteral("Swedish"));
}

TEST_F(LogonFormTest, ANewDatabaseFromTheLinkEndsTheLogonWithItOpen)
{
    const QString path = MakeTestFolder(QStringLiteral("new")) + QStringLiteral("/linked.fdb");
    TLogon_frm dialog;
    ScriptedDialogs script(
        [&](QDialog& newDatabase) { return AnswerNewDatabase(newDatabase, path, QStringLiteral("secret")); });
    dialog.lCreateNewDbLinkClick();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(Session::IsLoggedOn());
    EXPECT_TRUE(dialog.KnownDatabases().contains(path));
    // The new path reaches both the dialog's list and the stored list file.
    EXPECT_TRUE(ReadKnownDatabases().contains(path));
}

} // namespace
