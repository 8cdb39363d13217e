/*
 * Tests that the main window's layout and placement survive a close and reopen. LayoutRoundTrip
 * runs each test twice. One run puts the program folder on tmpfs, where IsUsbMode is expected and
 * the layout goes to ini files. The other uses an ordinary test folder, where the layout goes to
 * the settings store, and the file checks confirm which store was used. Other tests seed stored
 * values by hand, open the window and check what it restored, including damaged or outdated
 * entries. PlacementOnScreen is tested as a pure function against two fixed screen rectangles.
 */
#include "UiTestSupport.h"

#include "app/FirstRun.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/WindowState.h"
#include "ui/ribbon/QuickAccessBar.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Settings section under which the window's placement values (Top, Left, Width, Height, Maximized)
// are read and written.
const QString kPlacement = QStringLiteral("MainFormQV_frm");

// Walks header sections in visual order, skips hidden ones, and names each column by the field
// name the model returns under Qt::UserRole, giving what the user sees left to right.
QStringList shownOrder(ItemGridView* view)
{
    QStringList fields;
    const QHeaderView* header = view->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            fields << view->model()->headerData(logical, Qt::Horizontal, Qt::UserRole).toString();
    }
    return fields;
}

// Runs with the program folder in an ordinary folder (settings store) or on tmpfs (the ini files).
class LayoutRoundTrip : public UiDbTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // Taken before the program folder is swapped, so it still points at the real language
        // folder.
        const QString languages = GetAppFolder() + QStringLiteral("/language");
        if (GetParam()) {
            // QTemporaryDir fills in the XXXXXX with a unique suffix and deletes the folder when
            // m_usb is destroyed.
            m_usb = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/trelvani-usb-XXXXXX"));
            ASSERT_TRUE(m_usb->isValid());
            SetAppFolderForTesting(m_usb->path());
        } else {
            SetAppFolderForTesting(MakeTestFolder(QStringLiteral("program")));
        }
        // Guards the parameter: if the tmpfs folder were not detected as removable-drive mode, or
        // the plain folder were, the test would check the wrong store.
        ASSERT_EQ(IsUsbMode(), GetParam());
        // The window needs its language files beside the program.
        ASSERT_TRUE(QFile::link(languages, GetAppFolder() + QStringLiteral("/language")));
    }
    void TearDown() override
    {
        SetAppFolderForTesting(QString());
        UiDbTest::TearDown();
    }

    std::unique_ptr<QTemporaryDir> m_usb;
};

TEST_P(LayoutRoundTrip, GridsAndBarsComeBackAsTheyWereLeft)
{
    QStringList passwordsOrder;
    {
        TMainFormQV_frm window;
        ItemGridView* passwords = window.cxgPellora->cxgPelloraDBTableView1;
        QHeaderView* header = passwords->horizontalHeader();
        // moveSection takes visual indexes, hence the logical-to-visual lookup; this puts
        // GROUPNAME leftmost.
        header->moveSection(header->visualIndex(passwords->columnOf(QStringLiteral("GROUPNAME"))), 0);
        header->resizeSection(passwords->columnOf(QStringLiteral("TITLE")), 222);
        // The width is set before hiding so the reopened window can be checked for keeping it
        // while hidden.
        header->resizeSection(passwords->columnOf(QStringLiteral("USERNAME_CALC")), 177);
        passwords->setColumnHidden(passwords->columnOf(QStringLiteral("USERNAME_CALC")), true);
        passwords->setColumnHidden(passwords->columnOf(QStringLiteral("URL")), false);
        passwords->sortByColumn(passwords->columnOf(QStringLiteral("GROUPNAME")), Qt::DescendingOrder);
        passwords->setGroupBy(QStringLiteral("GROUPNAME"));
        window.cxgPellora->cxgPelloraDBTableView2->setGroupBy(QStringLiteral("NAMEONCARD_CALC"));
        // Recorded after all changes, while the window is still open, to compare with the reopened
        // window.
        passwordsOrder = shownOrder(passwords);
        window.MainRibbon->SetToolbarBelow(true);
        window.MainRibbon->SetMinimized(true);
        window.MainRibbon->tbQuickAccessToolbar->setCommandShown(window.Commands->miAboutL, false);
        window.MainRibbon->tbQuickAccessToolbar->setCommandShown(window.Commands->miNewDatabaseL, true);
        // Closing is expected to write the layout; the block scope then destroys the window before
        // the stores are checked.
        window.close();
    }
    // Ini files are expected only in removable-drive mode; in the settings-store run none should
    // exist.
    for (auto kind : {LayoutStore::PasswordsView, LayoutStore::CardsView, LayoutStore::Menus})
        EXPECT_EQ(QFileInfo::exists(LayoutStore::IniFilePath(kind)), GetParam());

    TMainFormQV_frm window;
    ItemGridView* passwords = window.cxgPellora->cxgPelloraDBTableView1;
    EXPECT_EQ(shownOrder(passwords), passwordsOrder);
    EXPECT_EQ(passwordsOrder.first(), QStringLiteral("GROUPNAME"));
    EXPECT_FALSE(passwordsOrder.contains(QStringLiteral("USERNAME_CALC")));
    EXPECT_TRUE(passwordsOrder.contains(QStringLiteral("URL")));
    EXPECT_EQ(passwords->columnWidth(passwords->columnOf(QStringLiteral("TITLE"))), 222);
    // A hidden column shown again has the width it had before it was hidden.
    passwords->setColumnHidden(passwords->columnOf(QStringLiteral("USERNAME_CALC")), false);
    EXPECT_EQ(passwords->columnWidth(passwords->columnOf(QStringLiteral("USERNAME_CALC"))), 177);
    passwords->setColumnHidden(passwords->columnOf(QStringLiteral("USERNAME_CALC")), true);
    EXPECT_EQ(passwords->horizontalHeader()->sortIndicatorSection(),
              passwords->columnOf(QStringLiteral("GROUPNAME")));
    EXPECT_EQ(passwords->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(passwords->groupBy(), QStringLiteral("GROUPNAME"));
    EXPECT_EQ(window.cxgPellora->cxgPelloraDBTableView2->groupBy(), QStringLiteral("NAMEONCARD_CALC"));
    EXPECT_TRUE(window.MainRibbon->IsToolbarBelow());
    EXPECT_TRUE(window.MainRibbon->IsMinimized());
    EXPECT_FALSE(window.MainRibbon->tbQuickAccessToolbar->isCommandShown(window.Commands->miAboutL));
    EXPECT_TRUE(window.MainRibbon->tbQuickAccessToolbar->isCommandShown(window.Commands->miNewDatabaseL));
    // miOptionsL was not touched and is expected to stay on the bar.
    EXPECT_TRUE(window.MainRibbon->tbQuickAccessToolbar->isCommandShown(window.Commands->miOptionsL));
}

TEST_P(LayoutRoundTrip, AnOldOrDamagedGridLayoutRestoresWhatItCan)
{
    WriteFirstRunValues();
    LayoutStore store(LayoutStore::PasswordsView);
    // The entries mix an unknown column, a non-numeric width, a second TITLE, empty items, a huge
    // width, an item of bare colons and a name with no width or flag.
    store.write(QStringLiteral("Columns"),
                QStringLiteral("OLDCOLUMN:50:1,TITLE:abc:1,GROUPNAME:120:0,TITLE:300:1,,"
                               "URL:99999:1,:::,DAYSVALID"));
    store.write(QStringLiteral("SortField"), QStringLiteral("NOSUCHFIELD"));
    store.write(QStringLiteral("GroupBy"), QStringLiteral("NOSUCHFIELD"));
    LayoutStore menus(LayoutStore::Menus);
    // RegVer 3 marks the bar layout as current, so this test sees how bad bar values are handled
    // rather than the dropping of older layouts.
    WriteSettingInt(QStringLiteral("RegVer"), QString(), 3);
    menus.write(QStringLiteral("QuickAccessItems"), QStringLiteral("miNoSuchCommand,miAboutL"));
    menus.write(QStringLiteral("QuickAccessBelow"), QStringLiteral("yes"));

    TMainFormQV_frm window;
    ItemGridView* passwords = window.cxgPellora->cxgPelloraDBTableView1;
    // The known columns in the stored order, the others where they were designed.
    EXPECT_EQ(shownOrder(passwords),
              (QStringList{QStringLiteral("TITLE"), QStringLiteral("URL"), QStringLiteral("FAVICON_BLOB"),
                           QStringLiteral("USERNAME_CALC"), QStringLiteral("PASS_CALC")}));
    // Neither abc nor the later duplicate 300 is applied; the window restores TITLE at 150.
    EXPECT_EQ(passwords->columnWidth(passwords->columnOf(QStringLiteral("TITLE"))), 150);
    const int group = passwords->columnOf(QStringLiteral("GROUPNAME"));
    // GROUPNAME was stored with flag 0 and comes back hidden, yet its stored width of 120 is kept
    // for when it is shown.
    EXPECT_TRUE(passwords->isColumnHidden(group));
    passwords->setColumnHidden(group, false);
    EXPECT_EQ(passwords->columnWidth(group), 120);
    // The stored 99999 is not taken; the column gets 100.
    EXPECT_EQ(passwords->columnWidth(passwords->columnOf(QStringLiteral("URL"))), 100);
    // The unknown sort field leaves the sort on TITLE, and the unknown group field leaves no
    // grouping.
    EXPECT_EQ(passwords->horizontalHeader()->sortIndicatorSection(),
              passwords->columnOf(QStringLiteral("TITLE")));
    EXPECT_TRUE(passwords->groupBy().isEmpty());
    // The unknown command name is skipped and miAboutL is kept; the stored list is used in place
    // of the defaults, so miOptionsL is absent.
    EXPECT_TRUE(window.MainRibbon->tbQuickAccessToolbar->isCommandShown(window.Commands->miAboutL));
    EXPECT_FALSE(window.MainRibbon->tbQuickAccessToolbar->isCommandShown(window.Commands->miOptionsL));
    // "yes" is not read as true.
    EXPECT_FALSE(window.MainRibbon->IsToolbarBelow());
}

TEST_P(LayoutRoundTrip, ABarLayoutStoredBeforeRegVerThreeIsDropped)
{
    WriteFirstRunValues();
    LayoutStore menus(LayoutStore::Menus);
    // Unlike the test above, no RegVer of 3 is written, so this bar layout counts as stored before
    // version three.
    menus.write(QStringLiteral("QuickAccessItems"), QStringLiteral("miAboutL"));
    menus.write(QStringLiteral("QuickAccessBelow"), QStringLiteral("1"));
    {
        TMainFormQV_frm window;
        EXPECT_FALSE(window.MainRibbon->IsToolbarBelow());
        EXPECT_TRUE(window.MainRibbon->tbQuickAccessToolbar->isCommandShown(window.Commands->miOptionsL));
        // The outdated value is erased from the store, not merely ignored.
        EXPECT_TRUE(LayoutStore(LayoutStore::Menus).read(QStringLiteral("QuickAccessBelow")).isEmpty());
        window.MainRibbon->SetToolbarBelow(true);
        window.close();
    }
    // What this build stored is kept.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("RegVer"), QString()), 3);
    TMainFormQV_frm window;
    EXPECT_TRUE(window.MainRibbon->IsToolbarBelow());
}

INSTANTIATE_TEST_SUITE_P(Stores, LayoutRoundTrip, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "RemovableDrive" : "SettingsStore";
                         });

class WindowPlacementTest : public UiDbTest
{
protected:
    RecordingMessages messages;
};

TEST_F(WindowPlacementTest, AWindowClosedMaximisedOpensMaximisedAndKeepsItsNormalPlacement)
{
    {
        TMainFormQV_frm window;
        // The first window closes in the normal state, so its placement is stored; the second
        // closes maximised.
        window.move(40, 60);
        window.resize(700, 500);
        window.close();
    }
    {
        TMainFormQV_frm window;
        window.setWindowState(Qt::WindowMaximized);
        window.close();
    }
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Maximized"), kPlacement), 1);
    // Width and Top still hold the normal placement from the first window, 700 and 60, although
    // the last close was maximised.
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Width"), kPlacement), 700);
    EXPECT_EQ(ReadSettingInt(QStringLiteral("Top"), kPlacement), 60);
    TMainFormQV_frm window;
    EXPECT_TRUE(window.isMaximized());
}

// Shows the window as the program does; the logon is cancelled, the placement stays as shown.
QRect shownGeometry(TMainFormQV_frm& window)
{
    ScriptedDialogs script([](QDialog&) { return int(QDialog::Rejected); });
    window.show();
    // Delivers posted events so the geometry applied on show is in place before it is read.
    QCoreApplication::sendPostedEvents();
    return window.geometry();
}

TEST_F(WindowPlacementTest, ATopOfZeroLeavesTheDesignedPlacement)
{
    WriteFirstRunValues();
    // A Top of 0 is taken as no stored placement, so the window keeps its designed size even
    // though Left and Width are set.
    WriteSettingInt(QStringLiteral("Top"), kPlacement, 0);
    WriteSettingInt(QStringLiteral("Left"), kPlacement, 300);
    WriteSettingInt(QStringLiteral("Width"), kPlacement, 500);
    TMainFormQV_frm window;
    const QSize designed = window.size();
    EXPECT_EQ(shownGeometry(window).size(), designed);
}

TEST_F(WindowPlacementTest, APlacementOffEveryScreenComesBackOntoTheScreen)
{
    WriteFirstRunValues();
    // Left 9000 and Top -4000 lie off the screen; the window is expected to move onto the primary
    // screen with its 500 by 400 size unchanged.
    WriteSettingInt(QStringLiteral("Top"), kPlacement, -4000);
    WriteSettingInt(QStringLiteral("Left"), kPlacement, 9000);
    WriteSettingInt(QStringLiteral("Width"), kPlacement, 500);
    WriteSettingInt(QStringLiteral("Height"), kPlacement, 400);
    TMainFormQV_frm window;
    const QRect shown = shownGeometry(window);
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().intersects(shown));
    EXPECT_EQ(shown.size(), QSize(500, 400));
}

// One stored rectangle, and whether PlacementOnScreen should return it unchanged.
struct PlacementCase
{
    const char* name;
    QRect stored;
    bool kept;
};

// Test listings name the case, not its bytes.
void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlacementOnScreenTest : public ::testing::TestWithParam<PlacementCase>
{
};

TEST_P(PlacementOnScreenTest, StaysWhenItCanBeGrabbedOtherwiseComesOntoThePrimaryScreen)
{
    // Two screens side by side: the left one, 1600 by 900, is primary; the right one spans x 1600
    // to 2879 and y 0 to 1023.
    const QRect left(0, 0, 1600, 900);
    const QRect right(1600, 0, 1280, 1024);
    const QRect placed = PlacementOnScreen(GetParam().stored, {left, right}, left);
    if (GetParam().kept) {
        EXPECT_EQ(placed, GetParam().stored);
    } else {
        EXPECT_TRUE(left.contains(placed));
        // When moved, the size is clipped to the primary screen: LargerThanTheScreen, 4000 by
        // 3000, becomes 1600 by 900.
        EXPECT_EQ(placed.size(), GetParam().stored.size().boundedTo(left.size()));
    }
}

// At x 2700 the window still starts on the right screen, which ends at 2879, so it can be grabbed;
// at x 3200 it starts past both screens. A top of -300 puts the title bar above them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementOnScreenTest,
    ::testing::Values(PlacementCase{"OnThePrimaryScreen", QRect(100, 100, 800, 600), true},
                      PlacementCase{"OnTheSecondScreen", QRect(2000, 300, 800, 600), true},
                      PlacementCase{"MostlyOffTheRightEdgeButGrabbable", QRect(2700, 200, 800, 600), true},
                      PlacementCase{"WhereAScreenWasUnplugged", QRect(3200, 100, 800, 600), false},
                      PlacementCase{"TitleBarAboveTheScreens", QRect(100, -300, 800, 600), false},
                      PlacementCase{"FarOffNegative", QRect(-5000, -5000, 800, 600), false},
                      PlacementCase{"LargerThanTheScreen", QRect(-9000, 100, 4000, 3000), false}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

} // namespace
