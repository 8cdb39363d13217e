// The password history and the one-time codes in the window: the editor's history section and
// one-time-code field, and the details panel with its code, countdown and Ctrl+T.
#include "UiTestSupport.h"

#include "app/Language.h"
#include "db/ItemListModel.h"
#include "db/ItemReaders.h"
#include "db/PelloraMain.h"
#include "security/OtpAuthUri.h"
#include "ui/common/SecretClipboard.h"
#include "ui/entry/EntryHistoryPage.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/entry/OneTimeCodeField.h"
#include "ui/entry/OneTimeCodeSetupForm.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/OneTimeCodePanel.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"
#include "ui/widgets/LinkLabel.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Tests the editor's password history section and its one-time-code field, plus the main window's
// details panel. Each test stores entries through the data classes, drives the editor or main
// window by clicking its buttons, and reads the result back from the database or the clipboard.
// The fixture switches to English and clears the clipboard afterwards if this program still owns
// it. The one-time-code address is kept as a line in an entry's notes. The editor and details
// panel hide that line from the visible notes, and the editor writes it back on save. The details
// tests pin the panel's clock, so the code and countdown are fixed values. The constant defined
// here is a TOTP address with a label, secret and issuer, used as the notes line in several tests.
const QString kAddress = QStringLiteral("otpauth://totp/Bank:alice?secret=JBFHX9CSUMMI2IFV&issuer=Bank");

// An entry whose password was changed through the given passwords, oldest first.
int addEntry(const QString& title, const QStringList& passwords, const QString& notes = QString())
{
    TPellora_Main entry;
    // Index -1 makes the first save a new row. Later saves in the loop update that row, so each
    // password after the first is added to its history.
    entry.SetPelloraIndex(-1);
    entry.SetTitle(title);
    entry.SetComment(notes);
    for (const QString& password : passwords) {
        entry.SetPass(password);
        EXPECT_TRUE(entry.SaveToDatabase(true));
    }
    // Read after the last save, so it is the key the first save assigned.
    return entry.PelloraIndex();
}

QStringList historyPasswords(int key)
{
    QStringList passwords;
    // Rows come newest first, so after saving a, b and c in turn this gives c, b, a.
    for (const HistoryRow& row : ReadPasswordHistory(key))
        passwords << row.pass;
    return passwords;
}

QString clipboardText()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // An empty clipboard has no mime data and gives an empty string.
    return data ? data->text() : QString();
}

class HistoryAndCodes : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        UseEnglish();
    }
    void TearDown() override
    {
        // Clears the clipboard only if this program put the last secret there, so a copied
        // password does not outlive the test.
        SecretClipboard::instance().clearIfOurs();
        DbFixture::TearDown();
    }
};

// ----- history in the editor -----

TEST_F(HistoryAndCodes, HistoryListsTheOlderPasswordsNewestFirstMasked)
{
    // The history holds all three passwords, current one included, which is why there are three
    // rows but two older passwords.
    const int key = addEntry(QStringLiteral("Mail"),
                             {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("current")});
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    TEntryHistoryPage* history = editor.HistoryPage();
    ASSERT_FALSE(history->isHidden());
    EXPECT_EQ(history->RowCount(), 3);
    EXPECT_EQ(history->OlderPasswords(), 2);
    EXPECT_TRUE(history->bHistory->text().contains(QStringLiteral("2 older passwords")));
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(history->gridHistory->topLevelItem(row)->text(1), QString(8, QChar(0x2022)));

    // Show reveals the focused row only; the current password's row cannot be taken back again.
    editor.ShowHistory();
    EXPECT_TRUE(history->pHistoryBody->isVisibleTo(&editor));
    history->gridHistory->setCurrentItem(history->gridHistory->topLevelItem(0));
    // Row 0 is the newest, the current password, so it cannot be taken back.
    EXPECT_FALSE(history->bUseHistory->isEnabled());
    history->gridHistory->setCurrentItem(history->gridHistory->topLevelItem(1));
    history->bShowHistory->click();
    EXPECT_EQ(history->gridHistory->topLevelItem(1)->text(1), QStringLiteral("second"));
    // Show reveals only the selected row, so row 2 stays masked.
    EXPECT_EQ(history->gridHistory->topLevelItem(2)->text(1), QString(8, QChar(0x2022)));
    EXPECT_TRUE(history->bUseHistory->isEnabled());

    history->bCopyHistory->click();
    EXPECT_EQ(clipboardText(), QStringLiteral("second"));
    // The copy goes through the secret clipboard, which marks it as ours so it can be cleared
    // later.
    EXPECT_TRUE(SecretClipboard::instance().holdsOurs());
}

TEST_F(HistoryAndCodes, UsingAnOldPasswordSavesItAndTheHistoryGrowsByOne)
{
    const int key =
        addEntry(QStringLiteral("Mail"), {QStringLiteral("last-month"), QStringLiteral("mistake")});
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    TEntryHistoryPage* history = editor.HistoryPage();
    editor.ShowHistory();
    // Newest first, row 1 is the older password, the one saved first.
    history->gridHistory->setCurrentItem(history->gridHistory->topLevelItem(1));
    history->bUseHistory->click();
    EXPECT_EQ(editor.bePassword->text(), QStringLiteral("last-month"));
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted) << messages.texts().join(QLatin1Char('|')).toStdString();

    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    EXPECT_EQ(stored.Pass(), QStringLiteral("last-month"));
    // Taking back saves the old password as a new change, so the history now reads it, the
    // mistake, and it again.
    EXPECT_EQ(historyPasswords(key), (QStringList{QStringLiteral("last-month"), QStringLiteral("mistake"),
                                                  QStringLiteral("last-month")}));
}

TEST_F(HistoryAndCodes, TakingBackAPasswordHeldByAnotherRowTooIsStillRefused)
{
    // "reused" stands in two rows: taking one back leaves the other as an earlier use.
    const int key = addEntry(QStringLiteral("Mail"), {QStringLiteral("reused"), QStringLiteral("between")});
    TPellora_Main twice;
    ASSERT_TRUE(twice.LoadFromDatabase(key));
    twice.SetPass(QStringLiteral("reused"));
    ASSERT_TRUE(twice.SaveToDatabase(true));
    // The history now reads, newest first: now, reused, between, reused. Row 1 below is the later
    // "reused".
    twice.SetPass(QStringLiteral("now"));
    ASSERT_TRUE(twice.SaveToDatabase(true));

    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    TEntryHistoryPage* history = editor.HistoryPage();
    history->gridHistory->setCurrentItem(history->gridHistory->topLevelItem(1));
    history->bUseHistory->click();
    editor.bOk->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), QStringList{GetLangText(87)});
    // The refused save added nothing, so the history still has its four rows.
    EXPECT_EQ(historyPasswords(key).size(), 4);
}

TEST_F(HistoryAndCodes, DeletingAHistoryRowAsksFirstAndNoKeepsIt)
{
    const int key =
        addEntry(QStringLiteral("Mail"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    TEntryHistoryPage* history = editor.HistoryPage();
    editor.ShowHistory();
    // Row 1 of c, b, a is "b".
    history->gridHistory->setCurrentItem(history->gridHistory->topLevelItem(1));

    history->bDeleteHistory->click(); // no scripted answer: No
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_EQ(historyPasswords(key).size(), 3);

    // The Delete key in the list asks the same; Yes deletes that row alone.
    messages.answers.push_back(true);
    // Row 1 is still selected after the No, so the key press asks to delete "b" again.
    QTest::keyClick(history->gridHistory, Qt::Key_Delete);
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(historyPasswords(key), (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
    EXPECT_EQ(history->RowCount(), 2);
    // With "b" gone the current password leaves one older password, and the label switches to the
    // singular.
    EXPECT_TRUE(history->bHistory->text().contains(QStringLiteral("1 older password)")));
}

TEST_F(HistoryAndCodes, ANewEntryHasNoHistorySection)
{
    TNewPellora_frm editor;
    EXPECT_TRUE(editor.HistoryPage()->isHidden());
}

// ----- one-time code in the editor -----

TEST_F(HistoryAndCodes, EditorTakesTheAddressOutOfTheNotesMaskedAndPutsItBack)
{
    const QString notes = QStringLiteral("pin 1234\n") + kAddress + QStringLiteral("\nlast line");
    const int key = addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")}, notes);
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    // The address line is taken out of the notes shown, and the lines before and after it close
    // up.
    EXPECT_EQ(editor.memoNotes->toPlainText(), QStringLiteral("pin 1234\nlast line"));
    TOneTimeCodeField* code = editor.OneTimeCode();
    EXPECT_EQ(code->eOneTimeCode->echoMode(), QLineEdit::Password);
    EXPECT_EQ(code->Uri(), kAddress);
    // Only the first three characters of the current code are compared against the label.
    EXPECT_TRUE(code->lOneTimeCodeNow->text().contains(
        OtpAuthUri::Parse(kAddress).codeAt(QDateTime::currentSecsSinceEpoch()).code.left(3)));
    code->bShowOneTimeCode->click();
    EXPECT_EQ(code->eOneTimeCode->echoMode(), QLineEdit::Normal);

    editor.memoNotes->setPlainText(QStringLiteral("pin 5678\nlast line"));
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    // The edited notes get the address back between the same two lines, where it stood when
    // loaded.
    EXPECT_EQ(stored.Comment(), QStringLiteral("pin 5678\n") + kAddress + QStringLiteral("\nlast line"));
}

struct SetUpCase
{
    const char* name;
    const char* input;
    const char* stored; // "" when the input is refused
};

class SetUpOneTimeCode : public HistoryAndCodes, public testing::WithParamInterface<SetUpCase>
{
};

// The editor's user name is set first, so an address built from a bare secret takes the entry
// title and this user name into its label.
TEST_P(SetUpOneTimeCode, StoresAWorkingCodeAndRefusesAMalformedOne)
{
    const SetUpCase& c = GetParam();
    const int key = addEntry(QStringLiteral("Big Bank"), {QStringLiteral("pw")}, QStringLiteral("notes"));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    editor.cbUserName->setEditText(QStringLiteral("bob"));
    QString check;
    bool accepted = false;
    {
        // The script applies only while this block's click runs. The editor's own OK below is then
        // clicked without it.
        ScriptedDialogs script([&](QDialog& dialog) {
            auto& setup = dynamic_cast<TOneTimeCodeSetup_frm&>(dialog);
            setup.eSecret->setText(QString::fromUtf8(c.input));
            // The check text is read before OK, so it shows what the dialog showed for this input.
            check = setup.lCheck->text();
            setup.bOk->click();
            accepted = setup.result() == QDialog::Accepted;
            if (!accepted)
                setup.bCancel->click();
            return setup.result();
        });
        editor.OneTimeCode()->bSetUpOneTimeCode->click();
    }
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    // An empty expected address marks a case the dialog must refuse.
    if (*c.stored == 0) {
        EXPECT_FALSE(accepted);
        // The reason is on the dialog and in the message; nothing of the input is stored.
        const QString reason = OtpAuthUri::FromInput(QString::fromUtf8(c.input), {}, {}).errorText();
        EXPECT_EQ(check, reason);
        EXPECT_TRUE(messages.texts().contains(reason));
        EXPECT_EQ(stored.Comment(), QStringLiteral("notes"));
        return;
    }
    EXPECT_TRUE(accepted);
    // The code to compare with the site's was on show.
    const OtpAuthUri uri = OtpAuthUri::Parse(QString::fromUtf8(c.stored));
    EXPECT_TRUE(check.contains(uri.codeAt(QDateTime::currentSecsSinceEpoch()).code.left(3)));
    // An accepted address is appended as a new last line of the notes.
    EXPECT_EQ(stored.Comment(), QStringLiteral("notes\n") + QString::fromUtf8(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetUpOneTimeCode,
    testing::Values(SetUpCase{"PastedSecretWithSpaces", "jbsw y3dp ehpk 3pxp",
                              "otpauth://totp/Big%20Bank:bob?secret=JBFHX9CSUMMI2IFV&issuer=Big%20Bank"},
                    SetUpCase{"PastedAddress", "otpauth://totp/X:y?secret=JBFHX9CSUMMI2IFV&digits=8",
                              "otpauth://totp/X:y?secret=JBFHX9CSUMMI2IFV&digits=8"},
                    SetUpCase{"BadBase32", "jbsw y3dp ehpk 3px1", ""},
                    SetUpCase{"ShortSecret", "JBSWY3DP", ""},
                    SetUpCase{"PeriodZero", "otpauth://totp/X:y?secret=JBFHX9CSUMMI2IFV&period=0", ""},
                    SetUpCase{"UnknownAlgorithm", "otpauth://totp/X:y?secret=JBFHX9CSUMMI2IFV&algorithm=MD5",
                              ""}),
    [](const testing::TestParamInfo<SetUpCase>& info) { return std::string(info.param.name); });

TEST_F(HistoryAndCodes, RemovingTheCodeRemovesTheLine)
{
    const int key =
        addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")}, QStringLiteral("a\n") + kAddress);
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    editor.OneTimeCode()->bRemoveOneTimeCode->click();
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    // The address and the line break before it are both removed, leaving only the first line.
    EXPECT_EQ(stored.Comment(), QStringLiteral("a"));
}

TEST_F(HistoryAndCodes, AMalformedAddressTypedIntoTheNotesIsRefusedWithTheReason)
{
    const int key = addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")}, QStringLiteral("a"));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    editor.memoNotes->setPlainText(QStringLiteral("a\notpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=9"));
    editor.bOk->click();
    EXPECT_NE(editor.result(), QDialog::Accepted);
    // The save is refused with a formatted message, and the stored notes keep their old text.
    EXPECT_EQ(messages.texts(), QStringList{GetLangTextFmt(750, GetLangText(726))});
    TPellora_Main stored;
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    EXPECT_EQ(stored.Comment(), QStringLiteral("a"));
}

// ----- details panel -----

class DetailsPanel : public HistoryAndCodes
{
protected:
    void showEntry(TMainFormQV_frm& window, int key)
    {
        // The view sorts through a proxy, so the source row of the key is mapped to a view index
        // before it is selected. Column 1 is used for the selection.
        ItemGridView* entries = window.cxgPellora->view(TItemGrid::Passwords);
        const int row = window.qryPellora->rowOfKey(key);
        entries->setCurrentIndex(
            entries->sortProxy()->mapFromSource(entries->sortProxy()->sourceModel()->index(row, 1)));
    }
};

TEST_F(DetailsPanel, ShowsTheCodeWithItsCountdownAndNeverTheSecret)
{
    const int key =
        addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")}, QStringLiteral("pin\n") + kAddress);
    TMainFormQV_frm window;
    window.ReopenViews();
    showEntry(window, key);
    TOneTimeCodePanel* panel = window.Details->pOneTimeCode;
    // With a 30-second period, this time leaves 13 s before the code changes, which the progress
    // bar shows.
    const qint64 fixed = 1765623617; // 13 s left in its period
    panel->SetClock([fixed] { return fixed; });
    panel->Refresh();
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->lOneTimeCode->text(), OtpAuthUri::Parse(kAddress).codeAt(fixed).code);
    EXPECT_EQ(panel->barOneTimeCode->value(), 13);
    EXPECT_EQ(panel->barOneTimeCode->maximum(), 30);
    // The secret is not in the notes shown in the panel, while the line before the address still
    // is.
    EXPECT_FALSE(window.Details->memoComment->toPlainText().contains(QStringLiteral("JBSWY3DP")));
    EXPECT_TRUE(window.Details->memoComment->toPlainText().startsWith(QStringLiteral("pin\n")));

    // Ctrl+T copies it; the clipboard is cleared when the code's period ends.
    window.Commands->miCopyOneTimeCode->trigger();
    EXPECT_EQ(clipboardText(), OtpAuthUri::Parse(kAddress).codeAt(fixed).code);
    // The clipboard is cleared after 13 s, when this code stops being valid.
    EXPECT_EQ(SecretClipboard::instance().secondsLeft(), 13);
    EXPECT_EQ(window.Commands->miCopyOneTimeCode->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
}

TEST_F(DetailsPanel, ACodeAboutToExpireIsCopiedAsTheNextOne)
{
    const int key = addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")}, kAddress);
    TMainFormQV_frm window;
    window.ReopenViews();
    showEntry(window, key);
    const qint64 late = 1765623627; // 3 s left
    window.Details->pOneTimeCode->SetClock([late] { return late; });
    window.Commands->miCopyOneTimeCode->trigger();
    // With 3 s left, the copy takes the code for 3 s later, the start of the next period. The
    // clipboard then lasts 3 + 30 = 33 s.
    EXPECT_EQ(clipboardText(), OtpAuthUri::Parse(kAddress).codeAt(late + 3).code);
    EXPECT_EQ(SecretClipboard::instance().secondsLeft(), 33);
    EXPECT_TRUE(window.StatusText(1).startsWith(GetLangText(732))) << window.StatusText(1).toStdString();
}

TEST_F(DetailsPanel, AMalformedLineShowsInvalidAndNoCodeIsCopied)
{
    const int key = addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")},
                             QStringLiteral("otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=301"));
    const int plain = addEntry(QStringLiteral("Plain"), {QStringLiteral("pw2")}, QStringLiteral("no code"));
    TMainFormQV_frm window;
    window.ReopenViews();
    showEntry(window, key);
    TOneTimeCodePanel* panel = window.Details->pOneTimeCode;
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(panel->lOneTimeCode->text(), GetLangText(720));
    EXPECT_FALSE(panel->bOneTimeCodeToClipboard->isEnabled());
    QApplication::clipboard()->setText(QStringLiteral("mine"));
    window.Commands->miCopyOneTimeCode->trigger();
    // The copy command does nothing for an invalid address and leaves the user's clipboard as it
    // was.
    EXPECT_EQ(clipboardText(), QStringLiteral("mine"));

    showEntry(window, plain);
    // An entry with no address in its notes hides the panel.
    EXPECT_TRUE(panel->isHidden());
}

TEST_F(DetailsPanel, AClockBefore2000GivesNoCodeAndSaysWhy)
{
    const int key = addEntry(QStringLiteral("Bank"), {QStringLiteral("pw")}, kAddress);
    TMainFormQV_frm window;
    window.ReopenViews();
    showEntry(window, key);
    TOneTimeCodePanel* panel = window.Details->pOneTimeCode;
    // A clock earlier than the panel accepts gives an explanatory text instead of a code, and
    // CopyCode returns false.
    panel->SetClock([] { return qint64(915148800); }); // 1999-01-01
    panel->Refresh();
    EXPECT_EQ(panel->lOneTimeCode->text(), GetLangText(729));
    EXPECT_FALSE(panel->CopyCode());
}

TEST_F(DetailsPanel, TellsWhenThePasswordChangedAndOpensTheHistoryOnAClick)
{
    const int key =
        addEntry(QStringLiteral("Mail"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    TMainFormQV_frm window;
    window.ReopenViews();
    showEntry(window, key);
    const QString line = window.Details->lHistory->text();
    EXPECT_TRUE(line.contains(QStringLiteral("2 older passwords"))) << line.toStdString();
    EXPECT_TRUE(
        line.startsWith(GetLangTextFmt(734, QLocale().toString(QDate::currentDate(), QLocale::ShortFormat))));

    bool shownAtHistory = false;
    {
        ScriptedDialogs script([&](QDialog& dialog) {
            auto& editor = dynamic_cast<TNewPellora_frm&>(dialog);
            // Passes only if the dialog opened on this entry with its history section already
            // expanded.
            shownAtHistory = editor.PelloraIndex() == key && editor.HistoryPage()->IsExpanded();
            return int(QDialog::Rejected);
        });
        // Return on the link label acts as a click and opens the editor, which the script rejects
        // at once.
        QTest::keyClick(window.Details->lHistory, Qt::Key_Return);
    }
    EXPECT_TRUE(shownAtHistory);
}

} // namespace
