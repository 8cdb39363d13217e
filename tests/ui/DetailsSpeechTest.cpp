// What a screen reader says for the values of the details panel (the field, then the value, and
// "hidden" for a secret shown masked, never the dots) and for a cell of the list (its row, column and
// column caption).
#include "UiTestSupport.h"

#include "app/Language.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/widgets/DragValueLabel.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Checks what a screen reader is given for the details panel and for list cells, in English and
// German: a value label speaks its field caption, a colon and the value, and a masked secret
// speaks the hidden word instead of the mask. Spoken reads a widget's accessible name. The
// fixture's SetUp switches the language, saves one entry and one card, then reopens the session so
// the window reads them fresh; TearDown switches back to English. Each test selects the first row
// and processes events before reading, and any dialog fails the test.
QString Spoken(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // A widget with no accessible interface yields an empty string, so the comparison fails
    // instead of crashing.
    return face ? face->text(QAccessible::Name) : QString();
}

class DetailsSpeechTest : public UiDbTest, public testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // The language is set before the database and window exist, so every caption is built in
        // it.
        UseLanguage(QString::fromLatin1(GetParam()));
        const QString path = CreateTestDatabase();
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QStringLiteral("Mail"));
        entry.SetUserName(QStringLiteral("ann"));
        entry.SetPass(QStringLiteral("pw-x!"));
        ASSERT_TRUE(entry.SaveToDatabase(true));
        TPellora_Card card;
        card.SetPelloraCardIndex(-1);
        card.SetCardName(QStringLiteral("Travel card"));
        card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
        card.SetPin(QStringLiteral("1234"));
        ASSERT_TRUE(card.SaveToDatabase());
        // The session is closed and opened again, so the window reads the saved rows from a fresh
        // session.
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    void TearDown() override
    {
        UseEnglish();
        UiDbTest::TearDown();
    }

    RecordingMessages messages;
    ScriptedDialogs noDialogs{[](QDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    }};
};

TEST_P(DetailsSpeechTest, ValuesSayTheirFieldAndSecretsSayHidden)
{
    TMainFormQV_frm window;
    window.ReopenViews();
    window.show();
    window.cxgPellora->focusedView()->focusFirstRow();
    // Events are processed so the details panel has taken in the focused row before it is read.
    QApplication::processEvents();
    TDetailsRegion& details = *window.Details;
    const QString hidden = GetLangText(904);
    EXPECT_EQ(Spoken(details.lUsername), GetLangText(26) + QStringLiteral(": ann"));
    EXPECT_EQ(Spoken(details.lPassword), GetLangText(27) + QStringLiteral(": ") + hidden);
    // The spoken text says hidden while the label on screen keeps showing the mask.
    EXPECT_NE(details.lPassword->text(), hidden) << "the screen shows the mask";

    // Switched to the cards level; its first row is the card saved in SetUp.
    window.cxgPellora->setFocusedLevel(TItemGrid::CreditCards);
    window.cxgPellora->focusedView()->focusFirstRow();
    QApplication::processEvents();
    EXPECT_TRUE(Spoken(details.lPIN).endsWith(QStringLiteral(": ") + hidden))
        << Spoken(details.lPIN).toStdString();
    EXPECT_TRUE(Spoken(details.lCardNumber).endsWith(QStringLiteral("1111")))
        << Spoken(details.lCardNumber).toStdString();
    // A caption and colon come before the card number, whose spoken form ends with its last
    // digits.
    EXPECT_GT(Spoken(details.lCardNumber).indexOf(QStringLiteral(": ")), 0);
}

// The list tells a screen reader the row and column of a cell and the column's caption.
TEST_P(DetailsSpeechTest, ListCellsKnowTheirRowColumnAndCaption)
{
    TMainFormQV_frm window;
    window.ReopenViews();
    window.show();
    ItemGridView* list = window.cxgPellora->focusedView();
    list->focusFirstRow();
    QApplication::processEvents();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(list);
    ASSERT_NE(face, nullptr);
    QAccessibleTableInterface* table = face->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), list->model()->rowCount());
    int titleColumn = -1;
    // The title column is found by its value in row 0 rather than by a fixed position.
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        if (list->model()->index(0, column).data().toString() == QLatin1String("Mail"))
            titleColumn = column;
    }
    ASSERT_GE(titleColumn, 0);
    QAccessibleInterface* cell = table->cellAt(0, titleColumn);
    ASSERT_NE(cell, nullptr);
    QAccessibleTableCellInterface* place = cell->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), 0);
    EXPECT_EQ(place->columnIndex(), titleColumn);
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("Mail"));
    const QList<QAccessibleInterface*> headers = place->columnHeaderCells();
    ASSERT_EQ(headers.size(), 1);
    // The one header cell speaks caption 25 in the current language.
    EXPECT_EQ(headers.first()->text(QAccessible::Name), GetLangText(25)) << "the caption Title";
}

// Each test runs once per language, with suffixes /0 for English and /1 for German.
INSTANTIATE_TEST_SUITE_P(Languages, DetailsSpeechTest, testing::Values("English", "German"));

} // namespace
