// Keyboard-only and screen-reader use of every window: Tab walks a chain that visits each enabled
// control once and comes back to where it began, and every control it stops on has a name a screen
// reader can say, in English and in German.
#include "UiTestSupport.h"

#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/dbsettings/ChangeDbPasswordForm.h"
#include "ui/dialogs/AboutForm.h"
#include "ui/dialogs/LogonForm.h"
#include "ui/dialogs/NewDatabaseForm.h"
#include "ui/entry/GeneratePasswordForm.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/import/ImportPreviewForm.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/options/OptionsForm.h"
#include "ui/reports/HealthReportForm.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Checks every top-level window of the program in English and in German. It builds each window
// from a factory in a table, shows and activates it, and lists the controls Tab should reach. Then
// it presses Tab from the focused control until the focus comes back, failing if the focus leaves
// the window or lands on a control twice. Last, it checks that each control it stopped on has a
// non-blank accessible name and that every reachable control was visited. The fixture saves one
// password entry and one card first and logs on, so the editors and the main window have a record
// to open.
struct ChainCase
{
    const char* name;
    const char* language;
    std::function<std::unique_ptr<QWidget>(int entryKey, int cardKey)> make;
};

// Used by googletest to print a parameter in failure output, as the case name and language joined
// by an underscore.
void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << c.name << "_" << c.language;
}

QString AccessibleName(QWidget* widget)
{
    // A widget without an accessible interface gives an empty name, and that fails the test.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // Trimmed, so a name made only of spaces counts as missing.
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

QString Describe(QWidget* widget)
{
    // Class name plus object name, so a failure message points at the control even when several
    // share a class.
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                       widget->objectName());
}

// The controls a user can reach with Tab: shown, enabled, taking focus by Tab, not standing in for
// another (an editable box's line edit hands its focus to the box).
QList<QWidget*> ReachableControls(QWidget* window)
{
    QList<QWidget*> controls;
    // Every descendant is searched, not just direct children, so controls inside nested panels and
    // frames count too.
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // The check that the widget's window is this window leaves out widgets in child windows or
        // popups parented here, which Tab in this window cannot reach.
        if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy() && w->window() == window)
            controls << w;
    }
    return controls;
}

std::vector<ChainCase> chainCases()
{
    // Each factory gets the keys of the entry and card saved in SetUp. Only the two editors use
    // them, to open a stored record rather than an empty form.
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>(int, int)>> windows[] = {
        {"Logon", [](int, int) { return std::make_unique<TLogon_frm>(); }},
        {"NewDatabase", [](int, int) { return std::make_unique<TNewDatabase_frm>(); }},
        {"Options", [](int, int) { return std::make_unique<TOptions_frm>(); }},
        {"ChangePassword", [](int, int) { return std::make_unique<TChangeDbPassword_frm>(); }},
        {"EntryEditor",
         [](int entry, int) {
             auto editor = std::make_unique<TNewPellora_frm>();
             editor->OpenEntry(entry);
             return std::unique_ptr<QWidget>(std::move(editor));
         }},
        {"CardEditor",
         [](int, int card) {
             auto editor = std::make_unique<TNewCreditCard_frm>();
             editor->OpenEntry(card);
             return std::unique_ptr<QWidget>(std::move(editor));
         }},
        {"Generator", [](int, int) { return std::make_unique<TGeneratePassword_frm>(); }},
        {"About", [](int, int) { return std::make_unique<TAbout_frm>(); }},
        {"Health",
         [](int, int) {
             // The report has one finding, so the form has a row and its controls are shown.
             HealthReport report;
             report.entries = 2;
             report.findings.push_back({1, QStringLiteral("Mail"), HealthIssue::Weak, 0});
             auto form = std::make_unique<THealthReport_frm>();
             form->ShowReport(report);
             return std::unique_ptr<QWidget>(std::move(form));
         }},
        {"ImportPreview",
         [](int, int) {
             // One imported item and one skipped item, so both sections of the preview get
             // content.
             ImportReport import;
             import.entries = 1;
             ImportItem item;
             item.title = QStringLiteral("Forum");
             item.password = QStringLiteral("x");
             import.imported.push_back(item);
             import.skipped.push_back({4, QStringLiteral("Shop"), QStringLiteral("no title")});
             import.skippedCount = 1;
             return std::make_unique<TImportPreview_frm>(QStringLiteral("/home/ann/export.csv"), import);
         }},
        {"Message",
         [](int, int) {
             // Yes/No buttons give the message box two controls to tab between.
             return std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Trelvani"),
                                                  QStringLiteral("Save?"),
                                                  QMessageBox::Yes | QMessageBox::No);
         }},
        {"MainWindow",
         [](int, int) {
             auto window = std::make_unique<TMainFormQV_frm>();
             // Loads the lists from the session opened in SetUp before the window is shown.
             window->ReopenViews();
             window->resize(1100, 700);
             return std::unique_ptr<QWidget>(std::move(window));
         }},
    };
    // Twelve windows times two languages gives 24 cases, all English cases first.
    std::vector<ChainCase> cases;
    for (const char* language : {"English", "German"})
        for (const auto& [name, make] : windows)
            cases.push_back({name, language, make});
    return cases;
}

class FocusChainTest : public UiDbTest, public testing::WithParamInterface<ChainCase>
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // Switches the language before any window is built, so every label and accessible name
        // comes from that language.
        UseLanguage(QString::fromLatin1(GetParam().language));
        const QString path = CreateTestDatabase();
        TPellora_Main entry;
        // Index -1 makes the save create a new row, and the key it receives is read back just
        // after.
        entry.SetPelloraIndex(-1);
        entry.SetTitle(QStringLiteral("Mail"));
        entry.SetUserName(QStringLiteral("ann"));
        entry.SetPass(QStringLiteral("pw-x!"));
        entry.SetUrl(QStringLiteral("https://mail.example"));
        ASSERT_TRUE(entry.SaveToDatabase(true));
        entryKey = entry.PelloraIndex();
        TPellora_Card card;
        card.SetPelloraCardIndex(-1);
        card.SetCardName(QStringLiteral("Travel card"));
        card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
        ASSERT_TRUE(card.SaveToDatabase());
        cardKey = card.PelloraCardIndex();
        // Logged on as the program is after its logon: the main window opens no logon of its own.
        Session::Close();
        ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    }

    void TearDown() override
    {
        // Puts English back so the language of this case does not carry into later tests.
        UseEnglish();
        UiDbTest::TearDown();
    }

    int entryKey = -1;
    int cardKey = -1;
    // Kept as a fixture member so message boxes are captured for the whole test.
    RecordingMessages messages;
    // A dialog the window opens by itself would wait for a click: it fails the test instead.
    ScriptedDialogs noDialogs{[](QDialog& dialog) {
        ADD_FAILURE() << "unexpected dialog " << dialog.metaObject()->className();
        // Returns Rejected so the unexpected dialog closes instead of blocking the test.
        return int(QDialog::Rejected);
    }};
};

TEST_P(FocusChainTest, TabVisitsEveryControlOnceAndEachHasAName)
{
    std::unique_ptr<QWidget> window = GetParam().make(entryKey, cardKey);
    window->show();
    window->activateWindow();
    // Activation is asked for in two ways and then awaited, because focus and key clicks only work
    // in the active window.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const QList<QWidget*> controls = ReachableControls(window.get());
    ASSERT_FALSE(controls.isEmpty());
    QWidget* start = QApplication::focusWidget();
    // If the window gave focus to nothing, or to something outside itself, the first reachable
    // control becomes the start.
    if (!start || start->window() != window.get()) {
        controls.first()->setFocus(Qt::TabFocusReason);
        start = QApplication::focusWidget();
    }
    ASSERT_NE(start, nullptr);

    QList<QWidget*> visited{start};
    // Bounded so a chain that never closes cannot loop forever. For example, 5 controls allow at
    // most 14 presses, room to pass each control twice.
    for (int step = 0; step < 2 * controls.size() + 4; ++step) {
        // Sent to whichever widget has focus now, as a real key press would be.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr) << "the focus left the window after "
                                << Describe(visited.last()).toStdString();
        ASSERT_EQ(now->window(), window.get()) << "the focus left the window";
        if (now == start)
            break;
        EXPECT_FALSE(visited.contains(now))
            << "visited twice before the chain closed: " << Describe(now).toStdString();
        // A repeat means the chain has closed on itself somewhere other than the start, so going
        // on would only loop.
        if (visited.contains(now))
            break;
        visited << now;
    }
    EXPECT_EQ(QApplication::focusWidget(), start) << "Tab never led back to where it began";
    for (QWidget* w : visited)
        EXPECT_FALSE(AccessibleName(w).isEmpty()) << "no accessible name: " << Describe(w).toStdString();
    // Catches controls that are reachable but left out of the chain, such as ones Tab jumps over.
    for (QWidget* w : controls)
        EXPECT_TRUE(visited.contains(w)) << "Tab never reaches " << Describe(w).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindow, FocusChainTest, testing::ValuesIn(chainCases()),
                         [](const testing::TestParamInfo<ChainCase>& info) {
                             // Test names look like "Logon_English", so each window and language
                             // fails on its own line.
                             return std::string(info.param.name) + "_" + info.param.language;
                         });

} // namespace
