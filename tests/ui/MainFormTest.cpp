/*
 * Checks the main window without a logon: first-run settings, options read at creation, command
 * shortcuts and hints, captions in each language, the status bar during hovering, the columns of
 * both views, the quick filter toggle, touch mode switched in a running window, and what closing
 * stores. translatedCaptions builds pairs of getters, one reading a widget and one computing the
 * expected text. Both are called only after UseLanguage, so each side uses the language then
 * active. Measures and Differences compare widget heights and font sizes between a window switched
 * into a mode and one created in it.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "ui/common/AppLook.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainTray.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonGroup.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEnterEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Records any message the window raises, so TranslateFormTest can require that none appear.
class MainFormTest : public UiDbTest
{
protected:
    RecordingMessages messages;
};

TEST_F(MainFormTest, CreationWritesTheFirstRunValuesOnce)
{
    const QString options = QStringLiteral("Options");
    // Written before the first window exists; the first-run step must erase it.
    WriteSettingInt(QStringLiteral("Dummy"), QStringLiteral("Menus"), 1);
    {
        // The window lives only in this block, so its destructor has run before the settings are
        // read.
        TMainFormQV_frm window;
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Trelvani 8.1"));
    }
    EXPECT_EQ(ReadSettingStr(QStringLiteral("Verification"), options), QStringLiteral("A1"));
    const std::pair<const char*, int> values[] = {{"StayOnTop", 0},
                                                  {"ConfirmDelete", 1},
                                                  {"TrayIcon", 0},
                                                  {"ClearClipboardOnMinimize", 1},
                                                  {"LockDatabaseOnMinimize", 0},
                                                  {"LockWhenInactive", 1},
                                                  {"LockAfterMinutes", 5},
                                                  {"UseAutoFormat", 0},
                                                  {"WindowsStartup", 0},
                                                  {"HideCreditCards", 0}};
    // Each first-run option is checked by name, and the name is printed on failure.
    for (const auto& [name, value] : values)
        EXPECT_EQ(ReadSettingInt(QString::fromLatin1(name), options), value) << name;
    // "InfoBarWidth" lives in the root section, not under "Options".
    EXPECT_EQ(ReadSettingInt(QStringLiteral("InfoBarWidth"), QString()), 185);
    // "RegVer" is below 3: the stored bar layout is dropped.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Dummy"), QStringLiteral("Menus")), 0);

    // Values the user changed survive the next start.
    WriteSettingInt(QStringLiteral("ConfirmDelete"), options, 0);
    // A second window must not write the first-run values again over the changed one.
    TMainFormQV_frm again;
    EXPECT_EQ(ReadSettingInt(QStringLiteral("ConfirmDelete"), options), 0);
}

TEST_F(MainFormTest, SettingsShapeTheWindowAtCreation)
{
    const QString options = QStringLiteral("Options");
    {
        TMainFormQV_frm window;
        // Without "ShowQuickFilter" the panel starts hidden and its button up.
        EXPECT_TRUE(window.QuickFilterPanel->isHidden());
        EXPECT_FALSE(window.Commands->miQuickFilterL->isChecked());
        // LevelTabs is shown unless "HideCreditCards" is on; the card view always alternates row
        // colours, the password view only with "OddRowColor".
        EXPECT_FALSE(window.cxgPellora->LevelTabs->isHidden());
        EXPECT_FALSE(window.cxgPellora->cxgPelloraDBTableView1->alternatingRowColors());
        EXPECT_TRUE(window.cxgPellora->cxgPelloraDBTableView2->alternatingRowColors());
        // First-run "LockAfterMinutes" 5 gives 5 × 60000 ms.
        EXPECT_EQ(window.timerTimeout.interval(), 5 * 60000);
        EXPECT_EQ(window.Details->lTitle->text(), GetLangText(53));
        EXPECT_FALSE(window.Commands->miRestoreWindow->isVisible());
    }
    WriteSettingInt(QStringLiteral("ShowQuickFilter"), options, 1);
    WriteSettingInt(QStringLiteral("HideCreditCards"), options, 1);
    WriteSettingInt(QStringLiteral("OddRowColor"), options, 1);
    WriteSettingInt(QStringLiteral("LockAfterMinutes"), options, 0);
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    WriteSettingBool(QStringLiteral("TouchMode"), options, true);
    // The "/M" argument is the only difference behind Restore Window being visible here but not in
    // the first window.
    TMainFormQV_frm window({QStringLiteral("trelvani"), QStringLiteral("/M")});
    EXPECT_FALSE(window.QuickFilterPanel->isHidden());
    EXPECT_TRUE(window.Commands->miQuickFilterL->isChecked());
    EXPECT_TRUE(window.cxgPellora->LevelTabs->isHidden());
    EXPECT_TRUE(window.cxgPellora->cxgPelloraDBTableView1->alternatingRowColors());
    // A "LockAfterMinutes" of 0 still leaves 300000 ms, the same five minutes.
    EXPECT_EQ(window.timerTimeout.interval(), 300000);
    EXPECT_TRUE(window.Commands->miUnmaskPasswordsL->isChecked());
    EXPECT_TRUE(window.Commands->miTouchMouseModeL->isChecked());
    EXPECT_TRUE(window.Commands->miRestoreWindow->isVisible());
}

TEST_F(MainFormTest, CommandsCarryTheirShortcutsAndHints)
{
    TMainFormQV_frm window;
    const std::pair<const char*, QKeySequence> keys[] = {
        {"miNewL", QKeySequence(QStringLiteral("Ctrl+N"))},
        {"miOpenL", QKeySequence(QStringLiteral("Ctrl+O"))},
        {"miDeleteL", QKeySequence(QStringLiteral("Del"))},
        {"miInstantSearchL", QKeySequence(QStringLiteral("Ctrl+E"))},
        {"miShowAllL", QKeySequence(QStringLiteral("F2"))},
        {"miClearClipboardL", QKeySequence(QStringLiteral("Ctrl+D"))},
        {"miLockL", QKeySequence(QStringLiteral("Ctrl+L"))},
        {"miCopyUsernametoClipboard", QKeySequence(QStringLiteral("Ctrl+U"))},
        {"miCopyPasswordtoClipboard", QKeySequence(QStringLiteral("Ctrl+P"))},
        {"miAboutL", QKeySequence(QStringLiteral("Ctrl+F1"))}};
    // Each named command must have its key, and it must be added to the window so the shortcut
    // works while the window has focus.
    for (const auto& [name, key] : keys) {
        QAction* action = window.Commands->byName(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        EXPECT_EQ(action->shortcut(), key) << name;
        EXPECT_TRUE(window.actions().contains(action)) << name;
    }
    // Every command in the table gets a tooltip built from its caption and hint and no status tip.
    for (const TMainCommands::CommandInfo& info : TMainCommands::Table()) {
        QAction* action = window.Commands->*info.member;
        EXPECT_EQ(action->toolTip(), TMainCommands::Hint(info, TMainCommands::Caption(info))) << info.name;
        EXPECT_TRUE(action->statusTip().isEmpty()) << info.name;
        // The card grouping belongs to the card view; the window starts on the password entries.
        const QString name = QString::fromLatin1(info.name);
        // Visible commands are enabled except those in LaterCommandNames; miGroupByNameOnCard is
        // skipped because the window starts on the password view.
        if (action->isVisible() && name != QLatin1String("miGroupByNameOnCard")) {
            EXPECT_EQ(action->isEnabled(), !TMainFormQV_frm::LaterCommandNames().contains(name)) << info.name;
        }
    }
}

// One caption of the window and the text it must show.
struct Caption
{
    // Label printed on failure.
    const char* what;
    // Reads the text the window shows.
    std::function<QString(TMainFormQV_frm&)> shown;
    // Computes the expected text in the active language; it is called only after UseLanguage.
    std::function<QString()> expected;
};

// Shorthand for GetLangText in the lambdas below.
QString text(int id)
{
    return GetLangText(id);
}

std::vector<Caption> translatedCaptions()
{
    std::vector<Caption> captions;
    for (const TMainCommands::CommandInfo& info : TMainCommands::Table()) {
        // One entry per command table row, reading the action through its member pointer.
        captions.push_back({info.name,
                            [&info](TMainFormQV_frm& w) { return (w.Commands->*info.member)->text(); },
                            [&info] { return TMainCommands::Caption(info); }});
    }
    // Appends one caption with its two getters.
    auto add = [&captions](const char* what, std::function<QString(TMainFormQV_frm&)> shown,
                           std::function<QString()> expected) {
        captions.push_back({what, shown, expected});
    };
    add(
        "rtHome", [](TMainFormQV_frm& w) { return w.MainRibbon->rtHome->text(); }, [] { return text(21); });
    add(
        "tbEntry", [](TMainFormQV_frm& w) { return w.MainRibbon->tbEntry->caption(); },
        [] { return text(22); });
    add(
        "tbSearch", [](TMainFormQV_frm& w) { return w.MainRibbon->tbSearch->caption(); },
        [] { return text(23); });
    add(
        "tbView", [](TMainFormQV_frm& w) { return w.MainRibbon->tbView->caption(); },
        [] { return text(24); });
    add(
        "tbSecurity", [](TMainFormQV_frm& w) { return w.MainRibbon->tbSecurity->caption(); },
        [] { return text(111); });
    // The leading '&' is the mnemonic marker of the File button.
    add(
        "File", [](TMainFormQV_frm& w) { return w.MainRibbon->ApplicationButton->text(); },
        [] { return QLatin1Char('&') + text(228); });
    add(
        "bShowPassword", [](TMainFormQV_frm& w) { return w.Details->bShowPassword->text(); },
        [] { return text(34); });
    add(
        "bShowPIN", [](TMainFormQV_frm& w) { return w.Details->bShowPIN->text(); }, [] { return text(34); });
    add(
        "bUsernameToClipboard hint",
        [](TMainFormQV_frm& w) { return w.Details->bUsernameToClipboard->toolTip(); },
        [] { return text(49); });
    add(
        "bPasswordToClipboard hint",
        [](TMainFormQV_frm& w) { return w.Details->bPasswordToClipboard->toolTip(); },
        [] { return text(50); });
    add(
        "lNotes", [](TMainFormQV_frm& w) { return w.Details->lNotes->text(); },
        [] { return text(31) + QLatin1Char(':'); });
    add(
        "level 1", [](TMainFormQV_frm& w) { return w.cxgPellora->LevelTabs->tabText(0); },
        [] { return text(226); });
    add(
        "level 2", [](TMainFormQV_frm& w) { return w.cxgPellora->LevelTabs->tabText(1); },
        [] { return text(227); });
    add(
        "pin to top",
        [](TMainFormQV_frm& w) { return w.cxgPellora->cxgPelloraDBTableView1->PinToTop->text(); },
        [] { return text(233); });
    add(
        "pin to bottom",
        [](TMainFormQV_frm& w) { return w.cxgPellora->cxgPelloraDBTableView2->PinToBottom->text(); },
        [] { return text(234); });
    add(
        "unpin", [](TMainFormQV_frm& w) { return w.cxgPellora->cxgPelloraDBTableView1->Unpin->text(); },
        [] { return text(235); });
    // The empty-view text is the language text in angle brackets.
    add(
        "no rows", [](TMainFormQV_frm& w) { return w.cxgPellora->cxgPelloraDBTableView2->emptyText(); },
        [] { return QLatin1Char('<') + text(125) + QLatin1Char('>'); });
    add(
        "toolbar below", [](TMainFormQV_frm& w) { return w.MainRibbon->ShowToolbarBelow->text(); },
        [] { return text(126); });
    add(
        "toolbar above", [](TMainFormQV_frm& w) { return w.MainRibbon->ShowToolbarAbove->text(); },
        [] { return text(127); });
    add(
        "minimise ribbon", [](TMainFormQV_frm& w) { return w.MainRibbon->MinimizeRibbon->text(); },
        [] { return text(128); });
    // With no database open, the record count reads "0 " plus the language text.
    add(
        "record count", [](TMainFormQV_frm& w) { return w.StatusText(0); },
        [] { return QStringLiteral("0 ") + text(52); });

    const std::pair<const char*, int> passwordColumns[] = {
        {"TITLE", 25}, {"USERNAME_CALC", 26}, {"PASS_CALC", 27},    {"GROUPNAME", 28},
        {"URL", 30},   {"DAYSVALID", 29},     {"COMMENT_CALC", 31}, {"FAVICON_BLOB", 130}};
    for (const auto& [field, id] : passwordColumns) {
        // Copied into plain variables because C++17 lambdas cannot capture structured bindings.
        const int textId = id;
        const QString name = QString::fromLatin1(field);
        captions.push_back({field,
                            [name](TMainFormQV_frm& w) {
                                ItemGridView* view = w.cxgPellora->cxgPelloraDBTableView1;
                                return view->model()
                                    ->headerData(view->columnOf(name), Qt::Horizontal, Qt::ToolTipRole)
                                    .toString();
                            },
                            [textId] { return text(textId); }});
    }
    // Card columns are matched by content rather than position: a missing text yields an empty
    // string, which then fails against the expected one.
    for (int id : {130, 199, 201, 202, 206, 207, 208, 209, 212, 213, 214, 216, 217, 218, 219, 220, 221}) {
        captions.push_back(
            {"card column",
             [id](TMainFormQV_frm& w) {
                 ItemGridView* view = w.cxgPellora->cxgPelloraDBTableView2;
                 QStringList shown;
                 for (int c = 0; c < view->model()->columnCount(); ++c)
                     shown << view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
                 return shown.contains(text(id)) ? text(id) : QString();
             },
             [id] { return text(id); }});
    }
    return captions;
}

class TranslateFormTest : public MainFormTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(TranslateFormTest, EveryCaptionFollowsTheLanguage)
{
    TMainFormQV_frm window;
    // The window is built first and then retranslated, so this checks switching languages, not
    // starting in one.
    UseLanguage(QString::fromLatin1(GetParam()));
    window.TranslateForm();
    for (const Caption& caption : translatedCaptions()) {
        const QString expected = caption.expected();
        // A non-empty expectation keeps two empty texts from passing as equal.
        EXPECT_FALSE(expected.isEmpty()) << caption.what;
        EXPECT_EQ(caption.shown(window), expected) << caption.what << " in " << GetParam();
    }
    for (const TMainCommands::CommandInfo& info : TMainCommands::Table()) {
        EXPECT_EQ((window.Commands->*info.member)->toolTip(),
                  TMainCommands::Hint(info, TMainCommands::Caption(info)))
            << info.name << " in " << GetParam();
    }
    // Translating must raise no message in any language.
    EXPECT_TRUE(messages.entries.empty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
}

// One test per language, each with a new window.
INSTANTIATE_TEST_SUITE_P(Languages, TranslateFormTest, ::testing::Values("German", "Swedish", "English"));

TEST_F(MainFormTest, ProductCaptionsAreTranslatedWithTheNameWhereTheLanguagePutsIt)
{
    TMainFormQV_frm window;
    UseLanguage(QStringLiteral("German"));
    window.TranslateForm();
    // Product captions read in the language, the name where the language puts it.
    EXPECT_EQ(window.Commands->miPrintPreviewL->text(), QStringLiteral("Vorschau"));
    EXPECT_EQ(window.Commands->dxBarLargeButton3->text(), QStringLiteral("Feedback senden"));
    EXPECT_EQ(window.Commands->miHelp->text(), QStringLiteral("Hilfe"));
    EXPECT_EQ(window.Commands->miExitL->text(), QStringLiteral("Trelvani beenden"));
    EXPECT_EQ(window.Commands->miAboutL->text(), QString::fromUtf8("Über Trelvani"));
    QStringList captions;
    // The quick filter captions stay the same in German.
    for (QToolButton* button : window.QuickFilterPanel->Buttons())
        captions << button->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("ab"), QStringLiteral("cd"), QStringLiteral("ef"),
                                     QStringLiteral("gh"), QStringLiteral("ij"), QStringLiteral("kl"),
                                     QStringLiteral("mn"), QStringLiteral("op"), QStringLiteral("qr"),
                                     QStringLiteral("st"), QStringLiteral("uv"), QStringLiteral("wx"),
                                     QStringLiteral("yz"), QStringLiteral("#")}));
    EXPECT_EQ(window.Commands->miPrintPreviewL->toolTip(), QStringLiteral("Vorschau"));
    // Hints follow the language where the caption does; the keys are named as Qt's German texts
    // name them ("Strg").
    auto keys = [](const QKeySequence& sequence) { return sequence.toString(QKeySequence::NativeText); };
    EXPECT_EQ(window.Commands->miNewL->toolTip(),
              QStringLiteral("Neu (%1)").arg(keys(QKeySequence(Qt::CTRL | Qt::Key_N))));
    EXPECT_EQ(window.Commands->miLockL->toolTip(),
              QStringLiteral("Trelvani sperren (%1)").arg(keys(QKeySequence(Qt::CTRL | Qt::Key_L))));
    // The social-page button says what it opens.
    EXPECT_EQ(window.Commands->dxBarLargeButton2->text(), QStringLiteral("Trelvani-Community"));
}

TEST_F(MainFormTest, HoveringCommandsLeavesTheRecordCountAndMessagesInTheStatusBar)
{
    TMainFormQV_frm window;
    UseLanguage(QStringLiteral("German"));
    window.TranslateForm();
    // A message in panel 1 must survive the hovering.
    window.SetStatusText(1, QStringLiteral("FTP Sync Successfully Completed."));
    const QString count = window.StatusText(0);
    // Panel 0 holds the language's count text for zero records.
    ASSERT_EQ(count, GetLangTextCount(520, 521, 0));
    int hovered = 0;
    for (QToolButton* button : window.MainRibbon->findChildren<QToolButton*>()) {
        // Enter events at one point inside each ribbon button, as a mouse moving over it would
        // send.
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QApplication::sendEvent(button, &enter);
        ++hovered;
    }
    // More than 15 buttons prove the loop reached the ribbon's buttons.
    EXPECT_GT(hovered, 15);
    // Menu items send their hints the same way.
    QStatusTipEvent tip(QStringLiteral("Find All"));
    // The status tip goes to popupView, as menu items send theirs.
    QApplication::sendEvent(window.Commands->popupView, &tip);
    // Nothing reached the status bar's message, and both panels keep their texts and stay visible.
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(window.StatusText(0), count);
    EXPECT_EQ(window.StatusText(1), QStringLiteral("FTP Sync Successfully Completed."));
    EXPECT_FALSE(window.StatusPanel0->isHidden());
    EXPECT_FALSE(window.StatusPanel1->isHidden());
}

TEST_F(MainFormTest, ViewsHaveTheDesignedColumns)
{
    TMainFormQV_frm window;
    ItemGridView* passwords = window.cxgPellora->cxgPelloraDBTableView1;
    // Field, whether shown, and width, in column order.
    const std::tuple<const char*, bool, int> columns[] = {
        {"FAVICON_BLOB", true, 26}, {"TITLE", true, 150},        {"USERNAME_CALC", true, 150},
        {"PASS_CALC", true, 100},   {"GROUPNAME", true, 200},    {"URL", false, 100},
        {"DAYSVALID", false, 50},   {"COMMENT_CALC", false, 200}};
    int position = 0;
    for (const auto& [field, shown, width] : columns) {
        const int column = passwords->columnOf(QString::fromLatin1(field));
        EXPECT_EQ(column, position++) << field;
        EXPECT_EQ(!passwords->isColumnHidden(column), shown) << field;
        // Widths are checked only for shown columns that are not last in the model.
        if (shown && column != passwords->model()->columnCount() - 1) {
            EXPECT_EQ(passwords->columnWidth(column), width) << field;
        }
    }
    // The list starts sorted by title, ascending.
    EXPECT_EQ(passwords->horizontalHeader()->sortIndicatorSection(),
              passwords->columnOf(QStringLiteral("TITLE")));
    EXPECT_EQ(passwords->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    EXPECT_EQ(passwords->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_EQ(passwords->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(passwords->selectionMode(), QAbstractItemView::ExtendedSelection);

    ItemGridView* cards = window.cxgPellora->cxgPelloraDBTableView2;
    // The card key column is hidden.
    EXPECT_TRUE(cards->isColumnHidden(cards->columnOf(QStringLiteral("PELLORACARDINDEX"))));
    QStringList shownCards;
    for (int c = 0; c < cards->model()->columnCount(); ++c) {
        if (!cards->isColumnHidden(c))
            shownCards << cards->model()->headerData(c, Qt::Horizontal, Qt::UserRole).toString();
    }
    EXPECT_EQ(shownCards,
              (QStringList{QStringLiteral("FAVICON_BLOB"), QStringLiteral("NAME"), QStringLiteral("PIN_CALC"),
                           QStringLiteral("BANK_CALC"), QStringLiteral("SECURITYCODE_CALC"),
                           QStringLiteral("EXPIRATIONMONTH_CALC"), QStringLiteral("EXPIRATIONYEAR_CALC")}));
    // The chooser offers every card column but the key.
    EXPECT_EQ(cards->ColumnChooser()->actions().size(), cards->model()->columnCount() - 1);
}

TEST_F(MainFormTest, QuickFilterButtonTogglesThePanel)
{
    TMainFormQV_frm window;
    window.Commands->miQuickFilterL->trigger();
    EXPECT_FALSE(window.QuickFilterPanel->isHidden());
    EXPECT_TRUE(window.Commands->miQuickFilterL->isChecked());
    window.Commands->miQuickFilterL->trigger();
    EXPECT_TRUE(window.QuickFilterPanel->isHidden());
    EXPECT_FALSE(window.Commands->miQuickFilterL->isChecked());
}

// The height and font size of every visible named widget of a window shown at one size.
QMap<QString, std::pair<int, qreal>> Measures(TMainFormQV_frm& window)
{
    // A fixed size makes both windows measured comparable; five rounds of events let the layouts
    // settle.
    window.resize(1000, 700);
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QMap<QString, std::pair<int, qreal>> measures;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // Only named widgets visible in the window, since measures are matched by object name.
        if (widget->objectName().isEmpty() || !widget->isVisibleTo(&window))
            continue;
        measures[widget->objectName()] = {widget->height(), widget->font().pointSizeF()};
    }
    // The grid row height is stored under "rows" with a size of 0, so only the height counts.
    measures[QStringLiteral("rows")] = {
        window.cxgPellora->focusedView()->verticalHeader()->defaultSectionSize(), 0};
    return measures;
}

// What differs between two windows beyond a pixel of height (Qt's status bar keeps a pixel of the
// other font's height until its panels change).
QStringList Differences(const QMap<QString, std::pair<int, qreal>>& expected,
                        const QMap<QString, std::pair<int, qreal>>& actual)
{
    // Heights may differ by one pixel, font sizes not at all.
    QStringList differences;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // A name missing in actual reads as (0, 0), which is reported as a difference.
        const auto [height, size] = actual.value(it.key());
        if (qAbs(height - it.value().first) > 1 || size != it.value().second)
            differences << QStringLiteral("%1: height %2, %3 pt expected; %4, %5 pt")
                               .arg(it.key())
                               .arg(it.value().first)
                               .arg(it.value().second)
                               .arg(height)
                               .arg(size);
    }
    return differences;
}

TEST_F(MainFormTest, TouchModeSwitchedInARunningWindowLooksLikeAStartInThatMode)
{
    // Logged on, with a list, as the window is used.
    const QString path = MakeDatabaseFile(QStringLiteral("touch.fdb"), {QStringLiteral("Mail")});
    // A logged-on session with one item, so the views have rows to measure.
    Session::Close();
    ASSERT_TRUE(Session::Open(path, QString::fromLatin1(kTestMasterPassword)));
    // The window takes the mode of its setting when it is made, as at a start of the program.
    const auto open = [](TMainFormQV_frm& window) {
        window.show();
        QCoreApplication::sendPostedEvents();
        window.ReopenViews();
    };
    const QString options = QStringLiteral("Options");
    WriteSettingBool(QStringLiteral("TouchMode"), options, false);
    TMainFormQV_frm started;
    open(started);
    // The baseline of a window started out of touch mode, measured before the switch.
    const auto plain = Measures(started);
    started.Commands->miTouchMouseModeL->trigger();
    ASSERT_TRUE(IsTouchMode());
    const auto switchedOn = Measures(started);

    WriteSettingBool(QStringLiteral("TouchMode"), options, true);
    // This window reads "TouchMode" true while it is made, which gives the reference for a start
    // in touch mode.
    TMainFormQV_frm window;
    open(window);
    ASSERT_TRUE(window.Commands->miTouchMouseModeL->isChecked());
    const auto touch = Measures(window);
    // The ribbon panel must really change size; otherwise the two comparisons below would prove
    // nothing.
    EXPECT_NE(touch.value(QStringLiteral("RibbonPanel")), plain.value(QStringLiteral("RibbonPanel")));
    window.Commands->miTouchMouseModeL->trigger();
    ASSERT_FALSE(IsTouchMode());
    const auto switchedOff = Measures(window);
    // Switched on must match started in touch mode, and switched off must match started plain.
    const QStringList on = Differences(touch, switchedOn);
    EXPECT_TRUE(on.isEmpty()) << "switched on:\n" << on.join(QLatin1Char('\n')).toStdString();
    const QStringList off = Differences(plain, switchedOff);
    EXPECT_TRUE(off.isEmpty()) << "switched off:\n" << off.join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainFormTest, ClosingStoresTheWindowStateAndLeavesAForeignClipboardAlone)
{
    const QString section = QStringLiteral("MainFormQV_frm");
    {
        TMainFormQV_frm window;
        // Quick filter and touch mode are turned on so closing has non-default values to store.
        window.Commands->miQuickFilterL->trigger();
        window.Commands->miTouchMouseModeL->trigger();
        window.move(40, 60);
        window.resize(900, 600);
        // What the user copied elsewhere is theirs.
        QApplication::clipboard()->setText(QStringLiteral("copied"));
        window.close();
        // Closing leaves text copied by another program on the clipboard.
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("copied"));
    }
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Maximized"), section), 0);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Width"), section), 900);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Height"), section), 600);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("ShowQuickFilter"), QStringLiteral("Options")), 1);
    EXPECT_TRUE(ReadSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options"), false));
    // A width is stored for the info bar.
    EXPECT_GT(ReadSettingInt(QStringLiteral("InfoBarWidth"), QString()), 0);
    // Touch mode stays on after this window, so it is switched off here for the tests that follow.
    SetTouchMode(false);
}

} // namespace
