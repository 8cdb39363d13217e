/*
 * Helpers for the UI tests: they switch the window language, build a small test database and close
 * it again, answer the new-database and logon dialogs by filling their fields and clicking OK,
 * read the titles of the Passwords list, and open the main window already logged on. The two
 * answer functions are handlers for ScriptedDialogs, and OpenWindowLoggedOn installs one of them
 * only for its own call.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/ItemListModel.h"
#include "db/PelloraMain.h"
#include "ui/common/WindowLanguage.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

void UseLanguage(const QString& name)
{
    WriteSettingStr(QStringLiteral("Language"), QString(), name);
    ASSERT_TRUE(LoadWindowLanguage());
}

void UseEnglish()
{
    // Loads the file directly, so the English file is used whatever the Language setting holds.
    ASSERT_TRUE(LoadLanguageFileFrom(LanguageFilePath(QStringLiteral("english"))));
    // Qt's own texts too ("Strg+O" in an English window after a German test).
    LoadQtTranslation(QStringLiteral("English"));
}

QString MakeDatabaseFile(const QString& fileName, const QStringList& titles)
{
    const QString path = CreateTestDatabase(fileName);
    for (const QString& title : titles) {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(title);
        entry.SetUserName(title.toLower() + QStringLiteral("@example.org"));
        entry.SetPass(QStringLiteral("pw-") + title);
        entry.SetGroupName(QStringLiteral("Web"));
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(entry.SaveToDatabase(true));
    }
    Session::Close();
    return path;
}

int AnswerNewDatabase(QDialog& dialog, const QString& path, const QString& password)
{
    auto* form = qobject_cast<TNewDatabase_frm*>(&dialog);
    EXPECT_NE(form, nullptr) << "expected the new-database dialog";
    // Another dialog than the expected one is rejected, so the test fails instead of waiting for a
    // click.
    if (!form)
        return QDialog::Rejected;
    form->beDatabase->setText(path);
    form->ePassword->setText(password);
    form->eConfirmation->setText(password);
    form->bOk->click();
    // Read after the click, so it reports the result the OK button left, not an assumed Accepted.
    return form->result();
}

int AnswerLogon(QDialog& dialog, const QString& password)
{
    auto* form = qobject_cast<TLogon_frm*>(&dialog);
    EXPECT_NE(form, nullptr) << "expected the logon dialog";
    if (!form)
        return QDialog::Rejected;
    form->ePassword->setText(password);
    form->bOk->click();
    return form->result();
}

void UiDbTest::TearDown()
{
    Session::Close();
    DataModuleDestroy();
}

QStringList ListTitles(TMainFormQV_frm& window)
{
    QStringList titles;
    ItemListModel* list = window.ListOf(0);
    // If the definition has no TITLE column, indexOf gives -1 and every row reads as an empty
    // string.
    const int column = list->definition().listColumns.indexOf(QStringLiteral("TITLE"));
    for (int row = 0; row < list->rowCount(); ++row)
        titles.append(list->index(row, column).data().toString());
    return titles;
}

std::unique_ptr<TMainFormQV_frm> OpenWindowLoggedOn()
{
    ScriptedDialogs logon(
        [](QDialog& dialog) { return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword)); });
    auto window = std::make_unique<TMainFormQV_frm>();
    window->show();
    // Delivers queued events now, while the logon handler still lives; it is removed when this
    // function returns.
    QCoreApplication::sendPostedEvents();
    return window;
}
