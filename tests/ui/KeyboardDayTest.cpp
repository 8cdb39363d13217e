// A day's work with the keyboard alone: find an entry, copy its password, edit it, add a card and lock,
// every step by keys sent to the widget that has the focus.
#include "UiTestSupport.h"

#include "db/ItemListModel.h"
#include "db/PelloraMain.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Keys go where the keyboard would send them: to the widget with the focus.
void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClick(target, Qt::Key(key), modifiers);
    QApplication::processEvents();
}

void Type(const QString& text)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "nothing has the focus";
    QTest::keyClicks(target, text);
}

// Shows a dialog the window opens and answers it by keys: text typed into its first field, then Enter.
int AnswerByKeys(QDialog& dialog, const QString& text)
{
    dialog.show();
    dialog.activateWindow();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    if (!text.isEmpty()) {
        Press(Qt::Key_End);
        Type(text);
    }
    Press(Qt::Key_Return);
    return dialog.result();
}

class KeyboardDayTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        const QString path = CreateTestDatabase();
        for (const char* title : {"Bank", "Mail", "Shop"}) {
            TPellora_Main entry;
            entry.SetPelloraIndex(-1);
            entry.SetTitle(QString::fromLatin1(title));
            entry.SetUserName(QStringLiteral("ann"));
            entry.SetPass(QStringLiteral("pw-") + QString::fromLatin1(title));
            ASSERT_TRUE(entry.SaveToDatabase(true));
        }
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    RecordingMessages messages;
};

TEST_F(KeyboardDayTest, FindCopyEditAddACardAndLock)
{
    QStringList dialogs;
    ScriptedDialogs keyboard([&dialogs](QDialog& dialog) {
        dialogs << QString::fromLatin1(dialog.metaObject()->className());
        if (qobject_cast<TNewPellora_frm*>(&dialog))
            return AnswerByKeys(dialog, QStringLiteral(" at home"));
        if (qobject_cast<TNewCreditCard_frm*>(&dialog))
            return AnswerByKeys(dialog, QStringLiteral("Travel card"));
        return int(QDialog::Rejected); // the logon after the lock
    });
    TMainFormQV_frm window;
    window.ReopenViews();
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.cxgPellora->focusedView()->setFocus();

    // Find: Ctrl+E to the find field, the title, Down into the list.
    Press(Qt::Key_E, Qt::ControlModifier);
    Type(QStringLiteral("Mail"));
    ItemGridView* list = window.cxgPellora->focusedView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount() == 1; }, 5000))
        << list->model()->rowCount() << " rows shown";
    Press(Qt::Key_Down);
    EXPECT_TRUE(window.cxgPellora->focusedView()->hasFocus());

    // Copy: Ctrl+P puts the password on the clipboard.
    Press(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("pw-Mail"));

    // Edit: Ctrl+O opens the editor, typed and closed with Enter.
    Press(Qt::Key_O, Qt::ControlModifier);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return ListTitles(window).contains(QStringLiteral("Mail at home")); }, 5000))
        << dialogs.join(QLatin1Char(',')).toStdString() << ": "
        << ListTitles(window).join(QLatin1Char(',')).toStdString();

    // The desktop gives the window back its focus when the dialog closes.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Add a card: Shift+Tab back to the tabs of the lists, Right to the cards, Ctrl+N.
    for (int i = 0; i < 30 && !window.cxgPellora->LevelTabs->hasFocus(); ++i)
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(window.cxgPellora->LevelTabs->hasFocus()) << "Shift+Tab never reached the tabs of the lists";
    Press(Qt::Key_Right);
    EXPECT_EQ(window.cxgPellora->LevelTabs->currentIndex(), int(TItemGrid::CreditCards));
    Press(Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(dialogs.contains(QStringLiteral("TNewCreditCard_frm")))
        << dialogs.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(window.ListOf(TItemGrid::CreditCards)->rowCount(), 1);

    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Lock: Ctrl+L.
    Press(Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.IsLocked(); }, 5000));
}

} // namespace
