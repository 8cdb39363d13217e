#pragma once

#include "DbFixture.h"
#include "TestEnv.h"
#include "ui/common/DialogRunner.h"

#include <QString>
#include <memory>

class QDialog;
class TMainFormQV_frm;

// Loads a language by its display name, as the language selectors store it.
void UseLanguage(const QString& name);
// Loads the English file whatever the settings say (tests switch languages; the next one starts in
// English).
void UseEnglish();

// Answers the modal dialogs of the windows for as long as it lives.
class ScriptedDialogs
{
public:
    explicit ScriptedDialogs(DialogHandler handler) { SetDialogHandler(std::move(handler)); }
    ~ScriptedDialogs() { SetDialogHandler({}); }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;
};

// Creates a database file with the core, adds the given entry titles, and leaves it closed.
QString MakeDatabaseFile(const QString& fileName, const QStringList& titles = {});

// Fills in the new-database dialog and presses OK; returns the dialog's result.
int AnswerNewDatabase(QDialog& dialog, const QString& path, const QString& password);
// Types the password into the logon dialog and presses OK.
int AnswerLogon(QDialog& dialog, const QString& password);

// The main window, shown, after its logon was answered with the test's master password.
std::unique_ptr<TMainFormQV_frm> OpenWindowLoggedOn();
// The titles of the window's Passwords list, in the list's order.
QStringList ListTitles(TMainFormQV_frm& window);

// Frees the data module after a test that opened a database.
class UiDbTest : public ::testing::Test
{
protected:
    void SetUp() override { UseEnglish(); }
    void TearDown() override;
};
