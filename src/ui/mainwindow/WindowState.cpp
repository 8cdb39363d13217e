// The main window's placement and the layouts of its grids and bars, kept between runs.
#include "ui/mainwindow/WindowState.h"

#include "app/IniFile.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/ribbon/QuickAccessBar.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ViewColumns.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QSignalBlocker>
#include <QSplitter>

namespace {

// The settings section that holds the window placement values.
const QString kPlacement = QStringLiteral("MainFormQV_frm");
// Stored widths above this are ignored on restore.
constexpr int kMaxColumnWidth = 4000;
// How much of a window must show on a screen for the user to grab and move it.
constexpr int kGrabWidth = 100;
constexpr int kGrabHeight = 40;

// Menus, and any value outside the enum, fall through to the "Menus" group.
QString nativeGroup(LayoutStore::Kind kind)
{
    switch (kind) {
    case LayoutStore::PasswordsView:
        return QStringLiteral("ViewSettings/Passwords");
    case LayoutStore::CardsView:
        return QStringLiteral("ViewSettings/Cards");
    case LayoutStore::Menus:
        break;
    }
    return QStringLiteral("Menus");
}

QString iniSection(LayoutStore::Kind kind)
{
    switch (kind) {
    case LayoutStore::PasswordsView:
        return QStringLiteral("Passwords");
    case LayoutStore::CardsView:
        return QStringLiteral("Cards");
    case LayoutStore::Menus:
        break;
    }
    return QStringLiteral("MainRibbon");
}

// Each call opens the user-scope native store under fixed organisation and application names, so
// each method works on its own handle.
QSettings nativeStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvantis"),
                     QStringLiteral("Pellora"));
}

// The model's header data under Qt::UserRole names the field, so stored layouts refer to columns
// by field, not by position.
QString fieldOf(const ItemGridView& view, int logical)
{
    return view.model()->headerData(logical, Qt::Horizontal, Qt::UserRole).toString();
}

const ViewColumn* specOf(const std::vector<ViewColumn>& columns, const QString& field)
{
    for (const ViewColumn& column : columns) {
        if (field == QLatin1String(column.field))
            return &column;
    }
    return nullptr;
}

// Surrounding spaces are trimmed; on failure value is 0 and false is returned.
bool toInt(const QString& text, int& value)
{
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

} // namespace

// The removable-drive mode is read once here, so a store keeps the mode it started with.
LayoutStore::LayoutStore(Kind kind) : m_kind(kind), m_usb(IsUsbMode()) {}

QString LayoutStore::IniFilePath(Kind kind)
{
    switch (kind) {
    case PasswordsView:
        return GetAppFolder() + QStringLiteral("/pellora_grid.ini");
    case CardsView:
        return GetAppFolder() + QStringLiteral("/pellora_card_grid.ini");
    case Menus:
        break;
    }
    return GetAppFolder() + QStringLiteral("/pellora_menus.ini");
}

QString LayoutStore::read(const QString& name) const
{
    // A missing key yields a null QString in both modes; RestoreBarLayout relies on this to tell
    // absent from empty.
    if (m_usb)
        return IniFile(IniFilePath(m_kind)).read(iniSection(m_kind), name).value_or(QString());
    QSettings settings = nativeStore();
    settings.beginGroup(nativeGroup(m_kind));
    return settings.value(name).toString();
}

void LayoutStore::write(const QString& name, const QString& value)
{
    if (m_usb) {
        IniFile(IniFilePath(m_kind)).write(iniSection(m_kind), name, value);
        return;
    }
    QSettings settings = nativeStore();
    settings.beginGroup(nativeGroup(m_kind));
    settings.setValue(name, value);
}

void LayoutStore::clear()
{
    if (m_usb) {
        IniFile(IniFilePath(m_kind)).eraseSection(iniSection(m_kind));
        return;
    }
    // Removing the group erases every key of this kind at once.
    nativeStore().remove(nativeGroup(m_kind));
}

// The width a column has while shown: a hidden section reports 0, but the header keeps the width it
// had and gives it back when the section is shown again.
int shownWidth(QHeaderView& header, int logical)
{
    if (!header.isSectionHidden(logical))
        return header.sectionSize(logical);
    // Blocking signals keeps the brief show and hide from reaching anything connected to the
    // header.
    const QSignalBlocker quiet(header);
    header.setSectionHidden(logical, false);
    const int width = header.sectionSize(logical);
    header.setSectionHidden(logical, true);
    return width;
}

void StoreGridLayout(ItemGridView& view, LayoutStore& store)
{
    QHeaderView* header = view.horizontalHeader();
    QStringList columns;
    // Walking visual positions keeps on-screen order; each entry is "field:width:shown", such as
    // "Title:180:1", with the width taken even from hidden columns.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        columns << QStringLiteral("%1:%2:%3")
                       .arg(fieldOf(view, logical))
                       .arg(shownWidth(*header, logical))
                       .arg(header->isSectionHidden(logical) ? 0 : 1);
    }
    store.write(QStringLiteral("Columns"), columns.join(QLatin1Char(',')));
    // With no sort indicator the section is out of range, and an empty field is stored.
    const int sorted = header->sortIndicatorSection();
    store.write(QStringLiteral("SortField"),
                sorted >= 0 && sorted < header->count() ? fieldOf(view, sorted) : QString());
    store.write(QStringLiteral("SortOrder"),
                QString::number(header->sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0));
    store.write(QStringLiteral("GroupBy"), view.groupBy());
}

void RestoreGridLayout(ItemGridView& view, const std::vector<ViewColumn>& columns, const LayoutStore& store)
{
    QHeaderView* header = view.horizontalHeader();
    // position is the next visual slot to fill: listed columns take slots 0, 1, 2 in stored order,
    // and unlisted ones end up after them.
    int position = 0;
    for (const QString& item :
         store.read(QStringLiteral("Columns")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(QLatin1Char(':'));
        const int logical = parts.isEmpty() ? -1 : view.columnOf(parts[0].trimmed());
        const ViewColumn* spec = logical < 0 ? nullptr : specOf(columns, parts[0].trimmed());
        // A column already placed sits left of position: in "Title,URL,Title", Title goes to 0,
        // URL to 1, and the second Title, at 0 < 2, is skipped.
        if (!spec || header->visualIndex(logical) < position)
            continue; // unknown, or named twice
        header->moveSection(header->visualIndex(logical), position++);
        int width = 0;
        // Image columns keep their designed width; other widths count only in 1 to
        // kMaxColumnWidth.
        if (parts.size() > 1 && !spec->image && toInt(parts[1], width) && width > 0 &&
            width <= kMaxColumnWidth)
            header->resizeSection(logical, width);
        int shown = 0;
        // Visibility is applied only to columns the user may choose, and only for 0 or 1.
        if (parts.size() > 2 && spec->inChooser && toInt(parts[2], shown) && (shown == 0 || shown == 1))
            header->setSectionHidden(logical, shown == 0);
    }
    const int sortColumn = view.columnOf(store.read(QStringLiteral("SortField")).trimmed());
    // The sort is applied only when the stored field still maps to a column; only "1" means
    // descending.
    if (sortColumn >= 0) {
        const bool descending = store.read(QStringLiteral("SortOrder")).trimmed() == QLatin1String("1");
        view.sortByColumn(sortColumn, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    }
    const QString group = store.read(QStringLiteral("GroupBy")).trimmed();
    if (view.columnOf(group) >= 0)
        view.setGroupBy(group);
}

void StoreBarLayout(TRibbonBar& ribbon, const TMainCommands& commands, LayoutStore& store)
{
    QStringList shown;
    for (const TMainCommands::CommandInfo& info : TMainCommands::Table()) {
        QAction* command = commands.*info.member;
        if (ribbon.tbQuickAccessToolbar->isCommandShown(command))
            shown << QString::fromLatin1(info.name);
    }
    store.write(QStringLiteral("QuickAccessItems"), shown.join(QLatin1Char(',')));
    store.write(QStringLiteral("QuickAccessBelow"), QString::number(ribbon.IsToolbarBelow() ? 1 : 0));
    store.write(QStringLiteral("RibbonMinimized"), QString::number(ribbon.IsMinimized() ? 1 : 0));
    // This build's bar layout is kept: without "RegVer" it would be dropped at every start.
    if (ReadSettingInt(QStringLiteral("RegVer"), QString()) < 3)
        WriteSettingInt(QStringLiteral("RegVer"), QString(), 3);
}

void RestoreBarLayout(TRibbonBar& ribbon, const TMainCommands& commands, LayoutStore& store)
{
    // A layout stored before RegVer 3 is erased, and the bars keep their defaults.
    if (ReadSettingInt(QStringLiteral("RegVer"), QString()) < 3) {
        store.clear();
        return;
    }
    const QString items = store.read(QStringLiteral("QuickAccessItems"));
    // Commands are applied only when both keys exist, so a first run keeps the toolbar's defaults,
    // while an empty stored list hides every command it holds.
    if (!items.isNull() && !store.read(QStringLiteral("QuickAccessBelow")).isNull()) {
        const QStringList shown = items.split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const TMainCommands::CommandInfo& info : TMainCommands::Table()) {
            QAction* command = commands.*info.member;
            // Commands the toolbar does not hold are left alone.
            if (ribbon.tbQuickAccessToolbar->hasCommand(command))
                ribbon.tbQuickAccessToolbar->setCommandShown(command,
                                                             shown.contains(QString::fromLatin1(info.name)));
        }
    }
    // A missing value reads as not "1": toolbar above, ribbon not minimised.
    ribbon.SetToolbarBelow(store.read(QStringLiteral("QuickAccessBelow")).trimmed() == QLatin1String("1"));
    ribbon.SetMinimized(store.read(QStringLiteral("RibbonMinimized")).trimmed() == QLatin1String("1"));
}

QRect PlacementOnScreen(const QRect& stored, const QList<QRect>& screens, const QRect& primary)
{
    // The strip along the top edge, where the title bar is grabbed, must show on one screen.
    const QRect titleStrip(stored.topLeft(), QSize(stored.width(), qMin(kGrabHeight, stored.height())));
    for (const QRect& screen : screens) {
        const QRect visible = screen.intersected(titleStrip);
        // The full strip height and at least kGrabWidth pixels, or the whole width if narrower,
        // must show on a single screen; parts on two screens don't add up.
        if (visible.height() == titleStrip.height() && visible.width() >= qMin(kGrabWidth, stored.width()))
            return stored;
    }
    // Without a primary screen area there is nothing to fit into, so the stored rectangle stands.
    if (primary.isEmpty())
        return stored;
    // The size shrinks to the free area and the window is centred there: 2000x1200 on a 1920x1040
    // area becomes 1920x1040.
    QRect fitted(QPoint(0, 0), stored.size().boundedTo(primary.size()));
    fitted.moveCenter(primary.center());
    return fitted;
}

void TMainFormQV_frm::RestorePlacement()
{
    // A stored Top of 0 counts as no placement, and a maximised window is not moved.
    if (ReadSettingInt(QStringLiteral("Top"), kPlacement) == 0 || isMaximized())
        return;
    QRect stored(ReadSettingInt(QStringLiteral("Left"), kPlacement),
                 ReadSettingInt(QStringLiteral("Top"), kPlacement),
                 ReadSettingInt(QStringLiteral("Width"), kPlacement),
                 ReadSettingInt(QStringLiteral("Height"), kPlacement));
    // Sizes of zero or less give way to the current size, then each side is raised to the minimum
    // size.
    if (stored.width() <= 0 || stored.height() <= 0)
        stored.setSize(size());
    stored.setSize(stored.size().expandedTo(minimumSize()));
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect placed = PlacementOnScreen(stored, screens, primary ? primary->availableGeometry() : QRect());
    move(placed.topLeft());
    resize(placed.size());
}

void TMainFormQV_frm::StorePlacement()
{
    // Maximised, only the flag is written, so the last normal geometry stays stored.
    if (isMaximized()) {
        WriteSettingInt(QStringLiteral("Maximized"), kPlacement, 1);
    } else {
        WriteSettingInt(QStringLiteral("Maximized"), kPlacement, 0);
        WriteSettingInt(QStringLiteral("Top"), kPlacement, y());
        WriteSettingInt(QStringLiteral("Left"), kPlacement, x());
        WriteSettingInt(QStringLiteral("Width"), kPlacement, width());
        WriteSettingInt(QStringLiteral("Height"), kPlacement, height());
    }
    const QList<int> sizes = splitter_IB->sizes();
    // InfoBarWidth is the second pane, stored only when the splitter has exactly two.
    if (sizes.size() == 2)
        WriteSettingInt(QStringLiteral("InfoBarWidth"), QString(), sizes[1]);
    WriteSettingInt(QStringLiteral("ShowQuickFilter"), QStringLiteral("Options"),
                    Commands->miQuickFilterL->isChecked() ? 1 : 0);
    WriteSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options"),
                     Commands->miTouchMouseModeL->isChecked());
}

void TMainFormQV_frm::StoreLayouts()
{
    // Each layout gets its own store, so the grids and the bars are kept in separate groups or
    // files.
    LayoutStore passwords(LayoutStore::PasswordsView);
    StoreGridLayout(*cxgPellora->cxgPelloraDBTableView1, passwords);
    LayoutStore cards(LayoutStore::CardsView);
    StoreGridLayout(*cxgPellora->cxgPelloraDBTableView2, cards);
    LayoutStore menus(LayoutStore::Menus);
    StoreBarLayout(*MainRibbon, *Commands, menus);
}

void TMainFormQV_frm::RestoreLayouts()
{
    RestoreGridLayout(*cxgPellora->cxgPelloraDBTableView1, PasswordViewColumns(),
                      LayoutStore(LayoutStore::PasswordsView));
    RestoreGridLayout(*cxgPellora->cxgPelloraDBTableView2, CardViewColumns(),
                      LayoutStore(LayoutStore::CardsView));
    LayoutStore menus(LayoutStore::Menus);
    RestoreBarLayout(*MainRibbon, *Commands, menus);
}
