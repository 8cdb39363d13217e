/*
 * Tests of the ribbon bar built over TMainCommands: which commands each group holds and in what
 * order, how groups shrink and fold as the bar narrows, whether the main window's default width
 * fits all groups in each language, the quick access toolbar's starting commands, the context
 * menu's toggles, the export menu's captions and hints, keyboard access to the File menu, caption
 * wrapping, and the hover state of drop-down buttons. Most tests use the RibbonTest fixture, which
 * builds the commands and the ribbon in English inside a window that is not yet shown. The
 * parameterised fixtures switch language afterwards and translate again before checking anything.
 */
#include "UiTestSupport.h"

#include "app/Language.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/ribbon/AppMenu.h"
#include "ui/ribbon/QuickAccessBar.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonGroup.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QHash>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A fresh window, command set and ribbon for each test, with English captions.
class RibbonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UseEnglish();
        commands = new TMainCommands(&window);
        ribbon = new TRibbonBar(*commands, &window);
        ribbon->TranslateForm();
    }

    QWidget window;
    TMainCommands* commands = nullptr;
    TRibbonBar* ribbon = nullptr;
};

// The lists are compared exactly, so the order of the commands inside each group is checked as
// well as which commands belong to it.
TEST_F(RibbonTest, GroupsHoldTheirCommandsInOrder)
{
    EXPECT_EQ(ribbon->tbEntry->commands(), (QList<QAction*>{commands->miNewL, commands->miOpenL,
                                                            commands->miDeleteL, commands->miPrintPreviewL}));
    EXPECT_EQ(ribbon->tbSearch->commands(), (QList<QAction*>{commands->miInstantSearchL, commands->miShowAllL,
                                                             commands->miFindAll, commands->miQuickFilterL}));
    EXPECT_EQ(ribbon->tbView->commands(),
              (QList<QAction*>{commands->miGroupBy, commands->miUnmaskPasswordsL}));
    EXPECT_EQ(ribbon->tbSecurity->commands(),
              (QList<QAction*>{commands->miCopyOneTimeCode, commands->miClearClipboardL, commands->miLockL}));
}

// A width of 2000 px is assumed to give every group Normal density. normal is the sum of the four
// expanded widths plus 1 per group. At that width every group must leave Normal density while none
// of them folds.
TEST_F(RibbonTest, ShortOfRoomCaptionsAndMarginsShrinkBeforeGroupsFoldFromTheRight)
{
    window.show();
    ribbon->resize(2000, 200);
    const QList<RibbonGroup*> groups{ribbon->tbEntry, ribbon->tbSearch, ribbon->tbView, ribbon->tbSecurity};
    int normal = 0;
    for (RibbonGroup* group : groups) {
        EXPECT_FALSE(group->isCollapsed());
        EXPECT_EQ(group->density(), RibbonGroup::Normal);
        normal += group->expandedWidth() + 1;
    }
    // A little too narrow: the captions fold, every group stays open.
    ribbon->resize(normal, 200);
    for (RibbonGroup* group : groups) {
        EXPECT_FALSE(group->isCollapsed()) << group->objectName().toStdString();
        EXPECT_NE(group->density(), RibbonGroup::Normal) << group->objectName().toStdString();
    }
    // Far too narrow: the groups fold from the right, the first stays open.
    ribbon->resize(ribbon->tbEntry->expandedWidth() + 3 * 90, 200);
    EXPECT_FALSE(ribbon->tbEntry->isCollapsed());
    EXPECT_TRUE(ribbon->tbSecurity->isCollapsed());
    ribbon->resize(2000, 200);
    for (RibbonGroup* group : groups) {
        EXPECT_FALSE(group->isCollapsed());
        EXPECT_EQ(group->density(), RibbonGroup::Normal);
    }
}

// Parameterised by a language name, on top of the UiDbTest fixture.
class RibbonWidthTest : public UiDbTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(RibbonWidthTest, TheDefaultWindowWidthShowsAllFourGroups)
{
    // Builds a temporary main form only to read its starting width, before the language is
    // switched.
    const int defaultWidth = TMainFormQV_frm().width();
    UseLanguage(QString::fromLatin1(GetParam()));
    QWidget window;
    auto* commands = new TMainCommands(&window);
    auto* ribbon = new TRibbonBar(*commands, &window);
    // The commands are translated before the ribbon, because the ribbon's buttons show the texts
    // of their default actions.
    commands->TranslateForm();
    ribbon->TranslateForm();
    window.show();
    ribbon->resize(defaultWidth, 200);
    // The layouts take the fitted buttons in when their posted requests run.
    QCoreApplication::sendPostedEvents();
    EXPECT_LE(ribbon->sizeHint().width(), defaultWidth);

    for (RibbonGroup* group : {ribbon->tbEntry, ribbon->tbSearch, ribbon->tbView, ribbon->tbSecurity})
        EXPECT_FALSE(group->isCollapsed()) << group->objectName().toStdString();

    // The arrow of Find All and Group By sits in the button's lower right corner: the centred last
    // caption line ends well before it ("Alle finden" drew its last letters under the arrow).
    for (QAction* command : {commands->miFindAll, commands->miGroupBy}) {
        RibbonButton* button = nullptr;
        for (RibbonButton* candidate : ribbon->findChildren<RibbonButton*>())
            if (candidate->defaultAction() == command)
                button = candidate;
        ASSERT_NE(button, nullptr);
        // Takes the last non-empty line of the caption. WrapCaption can leave a trailing newline
        // (for example "New\n"), and SkipEmptyParts drops the empty line after it.
        const QString lastLine = button->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts).constLast();
        // A centred line ends at half of (button width + text width). For example, an 80 px button
        // with a 40 px line ends at 60 px. That must be at most 66 px (80 − 14), which keeps 14 px
        // on the right free for the arrow.
        const int lineEnd = (button->width() + button->fontMetrics().horizontalAdvance(lastLine)) / 2;
        EXPECT_LE(lineEnd, button->width() - 14)
            << lastLine.toStdString() << " in " << button->width() << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, RibbonWidthTest, ::testing::Values("English", "German", "Swedish"));

TEST_F(RibbonTest, QuickAccessToolbarStartsWithItsDesignedCommands)
{
    QuickAccessBar* toolbar = ribbon->tbQuickAccessToolbar;
    for (QAction* hidden : {commands->miNewDatabaseL, commands->miNewCreditCard, commands->miBackupDatabaseL})
        EXPECT_FALSE(toolbar->isCommandShown(hidden)) << hidden->objectName().toStdString();
    for (QAction* shown : {commands->miNewPellora, commands->miOptionsL, commands->dxBarLargeButton2,
                           commands->miTouchMouseModeL, commands->miAboutL})
        EXPECT_TRUE(toolbar->isCommandShown(shown)) << shown->objectName().toStdString();
    // Showing a command that started hidden must take effect right away.
    toolbar->setCommandShown(commands->miNewDatabaseL, true);
    EXPECT_TRUE(toolbar->isCommandShown(commands->miNewDatabaseL));
}

// ContextMenuAt builds the menu for a point. Once the toolbar has been moved below, the menu
// offers ShowToolbarAbove instead. Triggering MinimizeRibbon twice shows that it toggles.
TEST_F(RibbonTest, ContextMenuMovesTheToolbarAndMinimisesTheRibbon)
{
    QMenu* menu = ribbon->ContextMenuAt(QPoint(1, 1));
    EXPECT_TRUE(menu->actions().contains(ribbon->ShowToolbarBelow));
    EXPECT_TRUE(menu->actions().contains(ribbon->MinimizeRibbon));
    ribbon->ShowToolbarBelow->trigger();
    EXPECT_TRUE(ribbon->IsToolbarBelow());
    EXPECT_TRUE(ribbon->ContextMenuAt(QPoint(1, 1))->actions().contains(ribbon->ShowToolbarAbove));
    ribbon->MinimizeRibbon->trigger();
    EXPECT_TRUE(ribbon->IsMinimized());
    ribbon->MinimizeRibbon->trigger();
    EXPECT_FALSE(ribbon->IsMinimized());
}

// The first caption is language text 369, and the others are format names. Each hint is language
// text 44 formatted with the format's name, with "TXT" used for the first entry.
TEST_F(RibbonTest, TheExportMenuListsShortCaptionsWithTheLongTextAsHint)
{
    // The window translates its commands once the language is loaded.
    commands->TranslateForm();
    QStringList captions;
    QStringList hints;
    for (QAction* item : commands->ExportMenu->actions()) {
        captions << item->text();
        hints << item->toolTip();
    }
    EXPECT_EQ(captions, (QStringList{GetLangText(369), QStringLiteral("XML"), QStringLiteral("Excel"),
                                     QStringLiteral("HTML")}));
    EXPECT_EQ(hints, (QStringList{GetLangTextFmt(44, QStringLiteral("TXT")),
                                  GetLangTextFmt(44, QStringLiteral("XML")),
                                  GetLangTextFmt(44, QStringLiteral("Excel")),
                                  GetLangTextFmt(44, QStringLiteral("HTML"))}));
}

// The RibbonTest fixture, parameterised by a language that is applied inside the test.
class FileMenuKeys : public RibbonTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(FileMenuKeys, AltAndTheFirstLetterOpenItAndEveryEntryHasItsOwnLetter)
{
    UseLanguage(QString::fromLatin1(GetParam()));
    commands->TranslateForm();
    ribbon->TranslateForm();
    window.show();
    QApplication::setActiveWindow(&window);
    QToolButton* file = ribbon->ApplicationButton;
    // The leading '&' makes the caption's first letter the Alt mnemonic. The rest of the caption
    // must be language text 228.
    ASSERT_TRUE(file->text().startsWith(QLatin1Char('&')));
    EXPECT_EQ(file->text().mid(1), GetLangText(228));
    // Sends Alt plus the lower-case mnemonic letter. toLatin1 limits this to captions whose first
    // letter is Latin-1.
    QTest::keyClick(&window, file->text().at(1).toLower().toLatin1(), Qt::AltModifier);
    AppMenu* menu = ribbon->appmenuPellora;
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // The focus must be on a widget placed directly in the menu, so that letters typed next reach
    // its entries.
    EXPECT_EQ(QApplication::focusWidget()->parentWidget(), menu);

    QHash<QChar, QString> byLetter;
    for (QToolButton* entry : menu->findChildren<QToolButton*>()) {
        if (!entry->isVisible())
            continue;
        // Finds a single '&' that has no '&' right before or after it. A doubled "&&" stands for a
        // literal ampersand, not a mnemonic.
        const int mark = entry->text().indexOf(QRegularExpression(QStringLiteral("(?<!&)&(?!&)")));
        ASSERT_GE(mark, 0) << entry->text().toStdString();
        const QChar key = entry->text().at(mark + 1).toLower();
        EXPECT_FALSE(byLetter.contains(key)) << entry->text().toStdString();
        // Stores the caption with its marker removed, keyed by the lower-case letter. The check
        // above reports any letter that two entries share.
        byLetter.insert(key, QString(entry->text()).remove(mark, 1));
    }
    for (QAction* command : {commands->miBackupDatabaseL, commands->miRestoreBackupL,
                             commands->miChangeDbPasswordL, commands->miOptionsL, commands->miExitL})
        EXPECT_TRUE(byLetter.values().contains(command->text())) << command->text().toStdString();

    // The letter alone chooses the entry; the menu closes before the command runs.
    bool optionsChosen = false;
    QObject::connect(commands->miOptionsL, &QAction::triggered, [&optionsChosen] { optionsChosen = true; });
    // Reverse lookup: finds the letter whose entry caption matches the Options command's text.
    const QChar options = byLetter.key(commands->miOptionsL->text());
    // The letter is sent on its own, without Alt, to the focused entry inside the open menu.
    QTest::keyClick(QApplication::focusWidget(), options.toLatin1());
    EXPECT_TRUE(QTest::qWaitFor([&optionsChosen] { return optionsChosen; }, 2000));
    EXPECT_FALSE(menu->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Languages, FileMenuKeys, ::testing::Values("English", "German"));

// With a 76 px limit, a short caption gets a trailing newline. A long caption is split at a space
// into two lines.
TEST(RibbonButton, LongCaptionsTakeTwoLines)
{
    const QFontMetrics metrics{QFont()};
    EXPECT_EQ(RibbonButton::WrapCaption(QStringLiteral("New"), metrics, 76), QStringLiteral("New\n"));
    EXPECT_EQ(RibbonButton::WrapCaption(QStringLiteral("Items with expired passwords"), metrics, 76),
              QStringLiteral("Items with\nexpired passwords"));
}

// A drop-down button keeps no highlight once its menu closed and the pointer is elsewhere: the menu
// takes the leave event the button would have had.
TEST_F(RibbonTest, DropDownButtonsLoseTheirHighlightWhenTheirMenuCloses)
{
    // The window is placed away from (5, 5), where the cursor is put, so the pointer is outside
    // every button.
    window.move(400, 300);
    window.resize(1000, 200);
    window.show();
    QCursor::setPos(5, 5);
    for (QAction* command : {commands->miNewL, commands->miFindAll, commands->miGroupBy}) {
        RibbonButton* button = nullptr;
        for (RibbonButton* candidate : ribbon->findChildren<RibbonButton*>()) {
            if (candidate->defaultAction() == command)
                button = candidate;
        }
        ASSERT_NE(button, nullptr) << command->objectName().toStdString();
        // The menu may belong to the button itself or to its default action.
        QMenu* menu = button->menu() ? button->menu() : command->menu();
        ASSERT_NE(menu, nullptr) << command->objectName().toStdString();
        // Marks the button as hovered by hand instead of moving the real pointer over it.
        button->setAttribute(Qt::WA_UnderMouse, true);
        // Shows the menu below the button, processes events, hides it, and processes events again.
        // After that the button must not be hovered or pressed.
        menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
        QCoreApplication::processEvents();
        menu->hide();
        QCoreApplication::processEvents();
        EXPECT_FALSE(button->testAttribute(Qt::WA_UnderMouse)) << command->objectName().toStdString();
        EXPECT_FALSE(button->isDown()) << command->objectName().toStdString();
    }
}

} // namespace
