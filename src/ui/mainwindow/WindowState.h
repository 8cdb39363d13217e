#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <vector>

class ItemGridView;
class TMainCommands;
class TRibbonBar;
struct ViewColumn;

// Where a layout of the main window is kept between runs: a group of the settings store
// ("ViewSettings/Passwords", "ViewSettings/Cards", "Menus"), or, when the program runs from a
// removable drive, an ini file beside the program ("pellora_grid.ini", "pellora_card_grid.ini",
// "pellora_menus.ini"). The mode is decided when the store is made.
class LayoutStore
{
public:
    enum Kind
    {
        PasswordsView,
        CardsView,
        Menus
    };
    explicit LayoutStore(Kind kind);

    QString read(const QString& name) const;
    void write(const QString& name, const QString& value);
    void clear();
    // The ini file of the kind in the program folder.
    static QString IniFilePath(Kind kind);

private:
    Kind m_kind;
    bool m_usb;
};

// A grid's layout: column order, widths and visibility by field name, the sort and the grouping. Columns the
// stored layout does not know keep their designed place; stored ones the view no longer has, and
// values that make no sense, are passed over.
void StoreGridLayout(ItemGridView& view, LayoutStore& store);
void RestoreGridLayout(ItemGridView& view, const std::vector<ViewColumn>& columns, const LayoutStore& store);

// The bar layout: the place of the quick access toolbar, its shown commands, and the minimised
// ribbon. A layout stored before "RegVer" 3 is dropped.
void StoreBarLayout(TRibbonBar& ribbon, const TMainCommands& commands, LayoutStore& store);
void RestoreBarLayout(TRibbonBar& ribbon, const TMainCommands& commands, LayoutStore& store);

// A stored window placement moved onto the screens there are now: unchanged when enough of it
// shows on one of them to grab it, otherwise fitted into the primary screen's free area.
QRect PlacementOnScreen(const QRect& stored, const QList<QRect>& screens, const QRect& primary);
