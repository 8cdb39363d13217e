/*
 * Drives the logon and new-database dialogs by keyboard alone. Each TabOrderCase builds a filled
 * dialog, lists its controls in the expected tab order and names its path field. The parameterised
 * DialogTabOrder tests show that dialog, wait until it is the active window, walk Tab and
 * Shift+Tab through the list, then check that the browse action sits inside the path field and
 * fires on Ctrl+O from another control. A separate test presses Ctrl+N on the logon form and uses
 * ScriptedDialogs to record which dialog opens, answering it with Rejected.
 */
#include "UiTestSupport.h"

#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/widgets/LinkLabel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One dialog: how to make it with every field filled (so that OK is a tab stop too), the controls in
// their tab order, and its path field.
struct TabOrderCase
{
    // Serves both PrintTo and the generated test-name suffix, so it must stay a valid gtest name
    // of letters, digits or underscores.
    const char* name;
    // Builds a fresh dialog on each call; the caller owns it through the returned pointer.
    std::function<std::unique_ptr<QDialog>()> make;
    // The first control is where focus starts. The last one is where Shift+Tab from the first must
    // land, and where Ctrl+O is pressed from.
    std::function<QList<QWidget*>(QDialog&)> order;
    // For the logon dialog this is the line edit inside the database combo box; for the
    // new-database dialog it is the field itself.
    std::function<QLineEdit*(QDialog&)> pathField;
};

// Test listings name the case, not its bytes.
void PrintTo(const TabOrderCase& c, std::ostream* os)
{
    *os << c.name;
}

// setEditText puts the path into the combo's line edit without adding a list item; that line edit
// is the path field used below.
std::unique_ptr<QDialog> filledLogon()
{
    auto dialog = std::make_unique<TLogon_frm>();
    dialog->beDatabase->setEditText(QStringLiteral("/tmp/a.fdb"));
    dialog->ePassword->setText(QStringLiteral("pw"));
    return dialog;
}

// Password and confirmation match.
std::unique_ptr<QDialog> filledNewDatabase()
{
    auto dialog = std::make_unique<TNewDatabase_frm>();
    dialog->beDatabase->setText(QStringLiteral("/tmp/a.fdb"));
    dialog->ePassword->setText(QStringLiteral("pw"));
    dialog->eConfirmation->setText(QStringLiteral("pw"));
    return dialog;
}

// The static_casts in each lambda hold only because each lambda is paired with the make function
// that builds that same dialog type.
const TabOrderCase kTabOrderCases[] = {
    {"Logon", filledLogon,
     [](QDialog& d) {
         auto& f = static_cast<TLogon_frm&>(d);
         return QList<QWidget*>{f.cbLanguage, f.beDatabase, f.ePassword, f.bOk, f.bCancel};
     },
     [](QDialog& d) { return static_cast<TLogon_frm&>(d).beDatabase->lineEdit(); }},
    {"NewDatabase", filledNewDatabase,
     [](QDialog& d) {
         auto& f = static_cast<TNewDatabase_frm&>(d);
         return QList<QWidget*>{f.beDatabase, f.ePassword, f.eConfirmation, f.bOk, f.bCancel};
     },
     [](QDialog& d) { return static_cast<TNewDatabase_frm&>(d).beDatabase; }},
};

class DialogTabOrder : public ::testing::TestWithParam<TabOrderCase>
{
protected:
    // Runs before each case, so the texts the tests compare, such as the tooltip below, are the
    // English ones.
    void SetUp() override { UseEnglish(); }
    RecordingMessages messages;
};

TEST_P(DialogTabOrder, TabGoesThroughTheFieldsAndButtonsOnly)
{
    // Show, activate and wait: hasFocus and QApplication::focusWidget only report focus inside the
    // active window, so without the wait every focus check would fail.
    std::unique_ptr<QDialog> dialog = GetParam().make();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    const QList<QWidget*> order = GetParam().order(*dialog);
    order.first()->setFocus();
    // Twice round: the last control leads back to the first.
    for (int step = 0; step <= 2 * order.size(); ++step) {
        // Step 0 only checks the starting focus. Each later step presses Tab once on whichever
        // widget holds focus now.
        if (step > 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // With 5 controls the loop runs steps 0 to 10. Step 7 expects order[2], and steps 5 and 10
        // expect the first control again. On failure the message names the class of the widget
        // that has focus.
        EXPECT_TRUE(order[step % order.size()]->hasFocus())
            << "step " << step << ": " << QApplication::focusWidget()->metaObject()->className();
    }
    // Shift+Tab goes back the same way.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    // After the loop, focus is back on the first control because 2 × size is a multiple of size.
    // Backtab from there has to wrap round to the last control.
    EXPECT_TRUE(order.last()->hasFocus());
}

TEST_P(DialogTabOrder, TheBrowseButtonLiesInThePathFieldAndAnswersCtrlO)
{
    std::unique_ptr<QDialog> dialog = GetParam().make();
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QLineEdit* field = GetParam().pathField(*dialog);
    // findChild searches every descendant of the dialog by object name. The ASSERT ends the test
    // when there is no such action.
    auto* browse = dialog->findChild<QAction*>(QStringLiteral("bBrowse"));
    ASSERT_NE(browse, nullptr);
    // The action is attached to the line edit itself, which is why QLineEdit draws a tool button
    // for it inside the field.
    EXPECT_TRUE(field->actions().contains(browse));
    // The button drawn for it takes no focus, and the mouse reaches it.
    QToolButton* button = nullptr;
    // Looks through the field's tool buttons for the one showing the browse action; if several
    // show it, the last one found wins.
    for (QToolButton* candidate : field->findChildren<QToolButton*>()) {
        if (candidate->defaultAction() == browse)
            button = candidate;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    // NoFocus keeps the button out of the Tab chain that the other test walks.
    EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
    EXPECT_TRUE(browse->toolTip().contains(QStringLiteral("Ctrl+O"))) << browse->toolTip().toStdString();

    // From another field, Ctrl+O opens the file choice (answered "cancel" here).
    const QString before = field->text();
    QList<QWidget*> order = GetParam().order(*dialog);
    // Focus goes to the last control, Cancel, so the shortcut is shown to work while the path
    // field does not have focus.
    order.last()->setFocus();
    int choices = 0;
    // Counts each trigger of the action; the lambda holds choices by reference.
    QObject::connect(browse, &QAction::triggered, [&choices] { ++choices; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::ControlModifier);
    // One key press gives exactly one trigger.
    EXPECT_EQ(choices, 1);
    // The choice was cancelled, so the path must be unchanged.
    EXPECT_EQ(field->text(), before);
}

// The name lambda gives the suffixes "Logon" and "NewDatabase".
INSTANTIATE_TEST_SUITE_P(Dialogs, DialogTabOrder, ::testing::ValuesIn(kTabOrderCases),
                         [](const ::testing::TestParamInfo<TabOrderCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(LogonKeyboard, CtrlNFollowsTheLinkToANewDatabase)
{
    UseEnglish();
    RecordingMessages messages;
    QStringList shown;
    // Records the class name of every dialog opened while the script lives, and returns Rejected
    // as that dialog's answer.
    ScriptedDialogs script([&](QDialog& dialog) {
        shown << dialog.metaObject()->className();
        return int(QDialog::Rejected);
    });
    TLogon_frm dialog;
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The link takes no focus, so it is not a Tab stop, and Ctrl+N is the keyboard way to reach
    // it.
    EXPECT_EQ(dialog.lCreateNewDbLink->focusPolicy(), Qt::NoFocus);
    dialog.ePassword->setFocus();
    // Pressed from the password field, so the shortcut works while a text field has focus.
    QTest::keyClick(dialog.ePassword, Qt::Key_N, Qt::ControlModifier);
    // Exactly one dialog is opened, and it is of that class; className gives the C++ class name.
    EXPECT_EQ(shown, QStringList{QStringLiteral("TNewDatabase_frm")});
}

} // namespace
