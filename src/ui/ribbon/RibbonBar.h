#pragma once

#include <QWidget>

class AppMenu;
class QAction;
class QBoxLayout;
class QMenu;
class QToolButton;
class QuickAccessBar;
class RibbonGroup;
class RibbonKeyTips;
class TMainCommands;

// The ribbon of the main window: the "File" application button with its menu, the tab "Home" with
// its four groups of large buttons, the quick access toolbar (above or below), and at the right of
// the tab row Send Feedback and the help button.
class TRibbonBar : public QWidget
{
    Q_OBJECT
public:
    explicit TRibbonBar(TMainCommands& commands, QWidget* parent = nullptr);

    void TranslateForm();

    RibbonGroup* tbEntry = nullptr;
    RibbonGroup* tbSearch = nullptr;
    RibbonGroup* tbView = nullptr;
    RibbonGroup* tbSecurity = nullptr;
    QToolButton* rtHome = nullptr;
    QToolButton* ApplicationButton = nullptr;
    QuickAccessBar* tbQuickAccessToolbar = nullptr;
    AppMenu* appmenuPellora = nullptr;
    QWidget* barTabArea = nullptr;
    // Alt alone shows a key over every command.
    RibbonKeyTips* KeyTips = nullptr;

    // The ribbon's own commands (its context menu and the end of the quick access toolbar).
    QAction* ShowToolbarBelow = nullptr;
    QAction* ShowToolbarAbove = nullptr;
    QAction* MinimizeRibbon = nullptr;

    bool IsToolbarBelow() const { return m_toolbarBelow; }
    void SetToolbarBelow(bool below);
    void SetMinimized(bool minimized);
    bool IsMinimized() const;
    // Takes the application's font again after it changed (touch mode switched on or off).
    void FollowApplicationFont();
    // The menu the ribbon offers at a point of its own (in its coordinates).
    QMenu* ContextMenuAt(const QPoint& position);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitGroups();
    void fitPanelHeight();
    // The style sheet again, in the colours and font in use.
    void restyle();
    // The width the four groups take unfolded at their present density.
    int groupsWidth() const;
    void updateToolbarCommands();

    TMainCommands& m_commands;
    QBoxLayout* m_layout = nullptr;
    QWidget* m_tabRow = nullptr;
    QWidget* m_panel = nullptr;
    QList<RibbonGroup*> m_groups;
    QMenu* m_contextMenu = nullptr;
    bool m_toolbarBelow = false;
};
