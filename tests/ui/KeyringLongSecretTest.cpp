// A keyring secret too long for the password box lives on a notes line: the window never shows it,
// and the editor keeps it unless a password is typed in.
#include "UiTestSupport.h"

#include "db/PelloraMain.h"
#include "integration/secretservice/SecretItemStore.h"
#include "integration/secretservice/SecretNotesBlock.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The secret is over 3000 characters long, and its run of 'Q' characters is what the details test
// searches for to prove that none of it is shown.
const QString kLongSecret = QStringLiteral("-----BEGIN KEY-----\n") + QString(3000, QLatin1Char('Q')) +
                            QStringLiteral("\n-----END KEY-----");

class KeyringLongSecret : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        UseEnglish();
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QStringLiteral("ssh key"));
        entry.SetGroupName(QStringLiteral("Secret Service"));
        // The attribute line must come through every edit unchanged, as the checks on the notes
        // box and the saved comment show.
        entry.SetComment(QStringLiteral("my notes\nsecret-attribute: service=ssh"));
        SecretItemStore::PutSecret(entry, kLongSecret);
        // With a secret this long, PutSecret leaves the password empty, which both tests rely on.
        ASSERT_TRUE(entry.Pass().isEmpty());
        ASSERT_TRUE(entry.SaveToDatabase(true));
        // The key is read only after the save, so later loads use the index that the saved entry
        // carries.
        key = entry.PelloraIndex();
    }
    // Each call loads a fresh entry from the database, so it shows what the editor saved rather
    // than the fixture's copy. EXPECT is used because gtest ASSERT macros only work in functions
    // that return void.
    QString stored() const
    {
        TPellora_Main entry;
        EXPECT_TRUE(entry.LoadFromDatabase(key));
        return SecretItemStore::SecretOf(entry);
    }
    int key = -1;
};

} // namespace

TEST_F(KeyringLongSecret, TheEditorKeepsItOutOfTheNotesBoxAndPutsItBack)
{
    {
        // The block ends the first editor before the database is read back.
        TNewPellora_frm editor;
        ASSERT_TRUE(editor.OpenEntry(key));
        // The notes box shows only the user's lines, without the line that holds the secret.
        EXPECT_EQ(editor.memoNotes->toPlainText(), QStringLiteral("my notes\nsecret-attribute: service=ssh"));
        EXPECT_TRUE(editor.bePassword->text().isEmpty());
        editor.memoNotes->setPlainText(QStringLiteral("changed notes\nsecret-attribute: service=ssh"));
        // OK with an empty password box must keep the long secret.
        editor.bOk->click();
        ASSERT_EQ(editor.result(), QDialog::Accepted);
    }
    EXPECT_EQ(stored(), kLongSecret);
    TPellora_Main entry;
    ASSERT_TRUE(entry.LoadFromDatabase(key));
    EXPECT_TRUE(entry.Comment().startsWith(QStringLiteral("changed notes\n")));

    // A password typed in is the new secret; the long one leaves the notes.
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    editor.bePassword->setText(QStringLiteral("a short new secret 7!"));
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(stored(), QStringLiteral("a short new secret 7!"));
    // The same entry object is reloaded to see the second save.
    ASSERT_TRUE(entry.LoadFromDatabase(key));
    EXPECT_FALSE(SecretNotesBlock::HasLongSecret(entry.Comment()));
}

TEST_F(KeyringLongSecret, TheDetailsPanelShowsItMasked)
{
    TMainFormQV_frm window;
    window.ReopenViews();
    ItemGridView* entries = window.cxgPellora->view(TItemGrid::Passwords);
    const int row = window.qryPellora->rowOfKey(key);
    entries->setCurrentIndex(
        entries->sortProxy()->mapFromSource(entries->sortProxy()->sourceModel()->index(row, 1)));
    const QString shown = window.Details->memoComment->toPlainText();
    EXPECT_TRUE(shown.contains(QStringLiteral("secret-value: "))) << shown.toStdString();
    // Even the notes box shows no part of the secret; the show-all button below must not reveal it
    // either.
    EXPECT_FALSE(shown.contains(QStringLiteral("QQQQ"))) << shown.toStdString();
    window.Details->bShowAllNotes->click();
    EXPECT_FALSE(window.Details->memoComment->toPlainText().contains(QStringLiteral("QQQQ")));
}
