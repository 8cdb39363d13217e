#include "ui/ribbon/RibbonBar.h"

#include "app/Language.h"
#include "ui/common/AppLook.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/ribbon/AppMenu.h"
#include "ui/ribbon/QuickAccessBar.h"
#include "ui/ribbon/RibbonGroup.h"
#include "ui/ribbon/RibbonKeyTips.h"
#include "ui/theme/ThemeStyleSheet.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame* groupSeparator(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("RibbonGroupSeparator"));
    line->setFixedWidth(1);
    return line;
}

} // namespace

TRibbonBar::TRibbonBar(TMainCommands& commands, QWidget* parent) : QWidget(parent), m_commands(commands)
{
    setObjectName(QStringLiteral("MainRibbon"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(RibbonStyleSheet(CurrentColours()));
    connect(&ThemeManager::instance(), &ThemeManager::changed, this, &TRibbonBar::restyle);

    // Quick access toolbar, in its designed order; three of its commands start hidden.
    tbQuickAccessToolbar = new QuickAccessBar(this);
    tbQuickAccessToolbar->addCommand(commands.miNewDatabaseL, false);
    tbQuickAccessToolbar->addCommand(commands.miNewPellora, true);
    tbQuickAccessToolbar->addCommand(commands.miNewCreditCard, false);
    tbQuickAccessToolbar->addCommand(commands.miBackupDatabaseL, false);
    tbQuickAccessToolbar->addCommand(commands.miOptionsL, true);
    tbQuickAccessToolbar->addCommand(commands.dxBarLargeButton2, true);
    tbQuickAccessToolbar->addCommand(commands.miTouchMouseModeL, true);
    tbQuickAccessToolbar->addCommand(commands.miAboutL, true);

    // Tab row: the application button, the one tab, and the tab-area toolbar at the right.
    m_tabRow = new QWidget(this);
    auto* tabs = new QHBoxLayout(m_tabRow);
    tabs->setContentsMargins(0, 0, 4, 0);
    tabs->setSpacing(0);
    ApplicationButton = new QToolButton(m_tabRow);
    ApplicationButton->setObjectName(QStringLiteral("ApplicationButton"));
    ApplicationButton->setFocusPolicy(Qt::NoFocus);
    rtHome = new QToolButton(m_tabRow);
    rtHome->setObjectName(QStringLiteral("rtHome"));
    rtHome->setFocusPolicy(Qt::NoFocus);
    rtHome->installEventFilter(this);
    barTabArea = new QWidget(m_tabRow);
    barTabArea->setObjectName(QStringLiteral("barTabArea"));
    auto* tabArea = new QHBoxLayout(barTabArea);
    tabArea->setContentsMargins(0, 0, 0, 0);
    tabArea->setSpacing(2);
    auto* feedback = new QToolButton(barTabArea);
    feedback->setDefaultAction(commands.dxBarLargeButton3);
    feedback->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    feedback->setIconSize(QSize(16, 16));
    feedback->setFocusPolicy(Qt::NoFocus);
    auto* help = new QToolButton(barTabArea);
    help->setDefaultAction(commands.miHelp);
    help->setIconSize(QSize(16, 16));
    help->setFocusPolicy(Qt::NoFocus);
    tabArea->addWidget(feedback);
    tabArea->addWidget(help);
    tabs->addWidget(ApplicationButton);
    tabs->addWidget(rtHome);
    tabs->addStretch(1);
    tabs->addWidget(barTabArea);

    // The groups of the tab "Home".
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RibbonPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    fitPanelHeight();
    auto* panel = new QHBoxLayout(m_panel);
    panel->setContentsMargins(2, 2, 2, 2);
    panel->setSpacing(0);
    tbEntry = new RibbonGroup(QStringLiteral("tbEntry"), m_panel);
    tbEntry->addAction(commands.miNewL, commands.popupNew);
    tbEntry->addAction(commands.miOpenL);
    tbEntry->addAction(commands.miDeleteL);
    tbEntry->addAction(commands.miPrintPreviewL);
    tbSearch = new RibbonGroup(QStringLiteral("tbSearch"), m_panel);
    tbSearch->addAction(commands.miInstantSearchL);
    tbSearch->addAction(commands.miShowAllL);
    tbSearch->addAction(commands.miFindAll);
    tbSearch->addAction(commands.miQuickFilterL);
    tbView = new RibbonGroup(QStringLiteral("tbView"), m_panel);
    tbView->addAction(commands.miGroupBy);
    tbView->addAction(commands.miUnmaskPasswordsL);
    tbSecurity = new RibbonGroup(QStringLiteral("tbSecurity"), m_panel);
    tbSecurity->addAction(commands.miCopyOneTimeCode);
    tbSecurity->addAction(commands.miClearClipboardL);
    tbSecurity->addAction(commands.miLockL);
    m_groups = {tbEntry, tbSearch, tbView, tbSecurity};
    for (RibbonGroup* group : std::as_const(m_groups)) {
        panel->addWidget(group);
        panel->addWidget(groupSeparator(m_panel));
    }
    panel->addStretch(1);

    // The application menu.
    appmenuPellora = new AppMenu(this);
    appmenuPellora->addCommand(commands.miChangeDbPasswordL);
    appmenuPellora->addCommand(commands.miNewDatabaseL);
    appmenuPellora->addSeparator();
    appmenuPellora->addCommand(commands.miBackupDatabaseL);
    appmenuPellora->addCommand(commands.miRestoreBackupL);
    appmenuPellora->addSeparator();
    appmenuPellora->addCommand(commands.dxBarLargeButton2);
    appmenuPellora->addSeparator();
    appmenuPellora->addCommand(commands.miExport);
    appmenuPellora->addCommand(commands.miImport);
    appmenuPellora->addCommand(commands.miPasswordHealth);
    appmenuPellora->addFooterCommand(commands.miOptionsL);
    appmenuPellora->addFooterCommand(commands.miExitL);
    connect(ApplicationButton, &QToolButton::clicked, this,
            [this] { appmenuPellora->popup(ApplicationButton); });

    // The ribbon's own commands.
    ShowToolbarBelow = new QAction(this);
    ShowToolbarAbove = new QAction(this);
    MinimizeRibbon = new QAction(this);
    MinimizeRibbon->setCheckable(true);
    connect(ShowToolbarBelow, &QAction::triggered, this, [this] { SetToolbarBelow(true); });
    connect(ShowToolbarAbove, &QAction::triggered, this, [this] { SetToolbarBelow(false); });
    connect(MinimizeRibbon, &QAction::toggled, this, [this](bool on) { SetMinimized(on); });
    QMenu* customize = tbQuickAccessToolbar->customizeMenu();
    customize->addAction(ShowToolbarBelow);
    customize->addAction(ShowToolbarAbove);
    customize->addSeparator();
    customize->addAction(MinimizeRibbon);
    m_contextMenu = new QMenu(this);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(tbQuickAccessToolbar);
    m_layout->addWidget(m_tabRow);
    m_layout->addWidget(m_panel);
    updateToolbarCommands();
    KeyTips = new RibbonKeyTips(this);
}

void TRibbonBar::TranslateForm()
{
    rtHome->setText(GetLangText(21));
    tbEntry->setCaption(GetLangText(22));
    tbSearch->setCaption(GetLangText(23));
    tbView->setCaption(GetLangText(24));
    tbSecurity->setCaption(GetLangText(111));
    // Alt and the first letter open the menu from the keyboard.
    ApplicationButton->setText(QLatin1Char('&') + GetLangText(228));
    ShowToolbarBelow->setText(GetLangText(126));
    ShowToolbarAbove->setText(GetLangText(127));
    MinimizeRibbon->setText(GetLangText(128));
    tbQuickAccessToolbar->setCustomizeHint(GetLangText(548));
    fitGroups();
}

void TRibbonBar::SetToolbarBelow(bool below)
{
    m_toolbarBelow = below;
    m_layout->removeWidget(tbQuickAccessToolbar);
    m_layout->insertWidget(below ? m_layout->count() : 0, tbQuickAccessToolbar);
    updateToolbarCommands();
}

void TRibbonBar::updateToolbarCommands()
{
    ShowToolbarBelow->setVisible(!m_toolbarBelow);
    ShowToolbarAbove->setVisible(m_toolbarBelow);
}

void TRibbonBar::SetMinimized(bool minimized)
{
    m_panel->setVisible(!minimized);
    if (MinimizeRibbon->isChecked() != minimized)
        MinimizeRibbon->setChecked(minimized);
}

bool TRibbonBar::IsMinimized() const
{
    return m_panel->isHidden();
}

bool TRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    // The tab brings a minimised ribbon back; a double-click on it minimises the ribbon.
    if (watched == rtHome) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            SetMinimized(!IsMinimized());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && IsMinimized()) {
            SetMinimized(false);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

QMenu* TRibbonBar::ContextMenuAt(const QPoint& position)
{
    m_contextMenu->clear();
    QAction* command = nullptr;
    if (auto* button = qobject_cast<QToolButton*>(childAt(position)))
        command = button->defaultAction();
    if (command && command != m_commands.miHelp) {
        if (tbQuickAccessToolbar->isCommandShown(command)) {
            m_contextMenu->addAction(GetLangText(324), this, [this, command] {
                tbQuickAccessToolbar->setCommandShown(command, false);
            });
        } else {
            m_contextMenu->addAction(GetLangText(323), this, [this, command] {
                if (!tbQuickAccessToolbar->hasCommand(command))
                    tbQuickAccessToolbar->addCommand(command, true);
                tbQuickAccessToolbar->setCommandShown(command, true);
            });
        }
        m_contextMenu->addSeparator();
    }
    m_contextMenu->addAction(m_toolbarBelow ? ShowToolbarAbove : ShowToolbarBelow);
    m_contextMenu->addSeparator();
    m_contextMenu->addAction(MinimizeRibbon);
    return m_contextMenu;
}

void TRibbonBar::contextMenuEvent(QContextMenuEvent* event)
{
    ContextMenuAt(event->pos())->popup(event->globalPos());
}

void TRibbonBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitGroups();
}

void TRibbonBar::showEvent(QShowEvent* event)
{
    // The first resize comes before the ribbon is visible, when it cannot be fitted yet: a window
    // shown at its default size would keep every group at full width and squeeze their captions.
    QWidget::showEvent(event);
    fitGroups();
}

int TRibbonBar::groupsWidth() const
{
    int needed = 0;
    for (RibbonGroup* group : std::as_const(m_groups))
        needed += group->expandedWidth() + 1;
    return needed;
}

void TRibbonBar::fitGroups()
{
    // Short of room, the groups first pack their buttons tighter (folded captions, then smaller
    // margins); groups that still do not fit fold into one button each, the last group first. A
    // hidden ribbon has no width yet; it is fitted when it is shown.
    if (!isVisible())
        return;
    const int available = width() - 8;
    int needed = 0;
    for (RibbonGroup::Density density :
         {RibbonGroup::Normal, RibbonGroup::FoldedCaptions, RibbonGroup::Tight}) {
        for (RibbonGroup* group : std::as_const(m_groups))
            group->setDensity(density);
        needed = groupsWidth();
        if (needed <= available)
            break;
    }
    for (int i = int(m_groups.size()) - 1; i >= 0; --i) {
        RibbonGroup* group = m_groups[i];
        const bool collapse = needed > available;
        if (collapse)
            needed -= group->expandedWidth() - 80;
        group->setCollapsed(collapse);
    }
}

void TRibbonBar::fitPanelHeight()
{
    // The icons, two caption lines and the group caption: with the larger font of touch mode the
    // panel grows, so that no caption is drawn over its icon.
    m_panel->setFixedHeight(qMax(92, 32 + 3 * m_panel->fontMetrics().lineSpacing() + 24));
}

void TRibbonBar::FollowApplicationFont()
{
    // Qt does not hand a new application font (touch mode on and off) to widgets under a style sheet:
    // the ribbon kept the size it was made with. Given the font outright, it passes it on to its
    // buttons, tabs and captions; the panel then fits the new caption lines.
    if (!m_panel)
        return;
    setFont(QApplication::font());
    restyle();
    fitPanelHeight();
    fitGroups();
}

void TRibbonBar::restyle()
{
    setStyleSheet(RibbonStyleSheet(CurrentColours()));
}
