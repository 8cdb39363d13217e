// The entry editor lists the sites remembered for the browser and revokes one with its button.
#include "UiTestSupport.h"

#include "db/PelloraMain.h"
#include "ui/entry/BrowserSitesField.h"
#include "ui/entry/NewPelloraForm.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Stores a new entry whose notes are the given text and returns the key the save gave it. An index
// of -1 marks the entry as not yet stored.
int addEntry(const QString& notes)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(QStringLiteral("Shop"));
    entry.SetUrl(QStringLiteral("https://shop.example"));
    entry.SetPass(QStringLiteral("pw"));
    entry.SetComment(notes);
    EXPECT_TRUE(entry.SaveToDatabase(true));
    return entry.PelloraIndex();
}

// Returns the row texts in display order, so the comparisons below check order as well.
QStringList rows(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts.append(list->item(row)->text());
    return texts;
}

class EditorBrowserSites : public DbFixture
{
protected:
    // The database must be set up before anything else; English makes the "Allowed:" and "Denied:"
    // row prefixes match.
    void SetUp() override
    {
        DbFixture::SetUp();
        UseEnglish();
    }
};

} // namespace

TEST_F(EditorBrowserSites, ListsTheRememberedSitesAndRevokeTakesOneOutOfTheNotes)
{
    // tracker.example appears twice, first deny then allow; its later line decides, so it shows as
    // one "Allowed" row. The plain lines before and after must survive every edit.
    const int key = addEntry(QStringLiteral("my pin 1234\nbrowser-site: allow login.shop.example\n"
                                            "browser-site: deny tracker.example\n"
                                            "browser-site: allow tracker.example\nlast line"));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    auto* sites = editor.findChild<TBrowserSitesField*>();
    ASSERT_NE(sites, nullptr);
    EXPECT_FALSE(sites->isHidden());
    EXPECT_FALSE(editor.findChild<QLabel*>(QStringLiteral("lBrowserSites"))->isHidden());
    // One row per site, with the decision its last line holds.
    EXPECT_EQ(rows(sites->lbBrowserSites),
              QStringList({"Allowed: login.shop.example", "Allowed: tracker.example"}));
    // Revoke stays disabled until a row is selected.
    EXPECT_FALSE(sites->bRevokeSite->isEnabled()) << "nothing selected";

    // Row 1 is tracker.example. Revoking it removes both of its lines, deny and allow, as the
    // expected notes below show.
    sites->lbBrowserSites->setCurrentRow(1);
    sites->bRevokeSite->click();
    EXPECT_EQ(rows(sites->lbBrowserSites), QStringList({"Allowed: login.shop.example"}));
    EXPECT_EQ(editor.memoNotes->toPlainText(),
              QStringLiteral("my pin 1234\nbrowser-site: allow login.shop.example\nlast line"));
    // The notes box's Undo brings it back; then revoke again and keep it so.
    editor.memoNotes->undo();
    // Undo restores the notes text, and the list follows the notes back to two rows.
    EXPECT_EQ(rows(sites->lbBrowserSites).size(), 2);
    sites->lbBrowserSites->setCurrentRow(1);
    sites->bRevokeSite->click();

    // OK stores the notes as they are at this point, with the second revoke applied.
    editor.bOk->click();
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    TPellora_Main stored;
    // Reloads from the database, so the check is on the stored text and not on the editor's.
    ASSERT_TRUE(stored.LoadFromDatabase(key));
    EXPECT_EQ(stored.Comment(),
              QStringLiteral("my pin 1234\nbrowser-site: allow login.shop.example\nlast line"));
}

TEST_F(EditorBrowserSites, HiddenWithoutSitesAndFollowsLinesTypedByHand)
{
    const int key = addEntry(QStringLiteral("just notes"));
    TNewPellora_frm editor;
    ASSERT_TRUE(editor.OpenEntry(key));
    auto* sites = editor.findChild<TBrowserSitesField*>();
    ASSERT_NE(sites, nullptr);
    // Notes without browser-site lines leave the whole field hidden.
    EXPECT_TRUE(sites->isHidden());
    // Changing the notes directly shows the field and lists the typed deny line.
    editor.memoNotes->setPlainText(QStringLiteral("just notes\nbrowser-site: deny ads.example"));
    EXPECT_FALSE(sites->isHidden());
    EXPECT_EQ(rows(sites->lbBrowserSites), QStringList({"Denied: ads.example"}));
}
