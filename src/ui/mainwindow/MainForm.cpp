/*
 * Assembles the main window in a fixed sequence, reads the last session's settings into it, and
 * routes status text and command states through it. The constructor builds the commands first,
 * because the ribbon and tray are made from them. It then builds the widgets and both list models,
 * wires the signals, installs the focus regions, and runs FormCreate last. The global
 * MainFormQV_frm pointer and two callbacks capturing this (the status text sink and the
 * after-password hook) are installed here and removed again in the destructor. Commands named by
 * LaterCommandNames are kept in m_later, and EnableForView keeps them disabled whatever a view
 * change asks for.
 */
#include "ui/mainwindow/MainForm.h"

#include "app/FirstRun.h"
#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "app/Settings.h"
#include "app/TextFormat.h"
#include "db/ItemListModel.h"
#include "db/ListLoader.h"
#include "db/OpenDatabase.h"
#include "ui/common/AppLook.h"
#include "ui/common/GuiGlobals.h"
#include "ui/common/WindowLanguage.h"
#include "ui/import/ImportFlow.h"
#include "ui/mainwindow/BrowserIntegration.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/ItemEditors.h"
#include "ui/mainwindow/LiveRefresh.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainFocusRegions.h"
#include "ui/mainwindow/MainTray.h"
#include "ui/mainwindow/QuickFilterPanel.h"
#include "ui/reports/HealthFlow.h"
#include "ui/reports/ReportCommands.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/secretservice/KeyringHost.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/widgets/LinkLabel.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

// Set as the constructor's first step, so code run while the window is being built can already
// reach it through this pointer.
TMainFormQV_frm* MainFormQV_frm = nullptr;

namespace {

// A 3-pixel strip. Horizontal strips (top, bottom) get a fixed height and vertical ones (left,
// right) a fixed width, so each keeps its thickness whichever way the layout stretches it.
QWidget* spacer(const QString& name, QWidget* parent, bool horizontal)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(name);
    if (horizontal)
        widget->setFixedHeight(3);
    else
        widget->setFixedWidth(3);
    return widget;
}

} // namespace

// The empty list leaves ConnectCommands with nothing to disable and m_later empty.
QStringList TMainFormQV_frm::LaterCommandNames()
{
    // Every command is built; the list stays for commands that come later.
    return {};
}

TMainFormQV_frm::TMainFormQV_frm(const QStringList& arguments, QWidget* parent) : QMainWindow(parent)
{
    MainFormQV_frm = this;
    setObjectName(QStringLiteral("MainFormQV_frm"));
    // Order matters: BuildLayout hands Commands to the ribbon and tray, ConnectCommands needs
    // those widgets and both list models, and FormCreate writes settings into widgets that must
    // already exist.
    Commands = new TMainCommands(this);
    BuildLayout();
    ConnectCommands();
    // The returned cycle is not stored; it is created with the window as parent, so it lives as
    // long as the window.
    InstallMainFocusRegions(*this);
    FormCreate(arguments);
}

TMainFormQV_frm::~TMainFormQV_frm()
{
    // Both callbacks capture this; clearing them stops later status writes or password checks from
    // calling into a destroyed window.
    SetStatusTextSink({});
    SetAfterPasswordCheckHook({});
    // The pointer is cleared only while it still names this window, so it never wipes out another
    // window's registration.
    if (MainFormQV_frm == this)
        MainFormQV_frm = nullptr;
}

void TMainFormQV_frm::BuildLayout()
{
    MainRibbon = new TRibbonBar(*Commands, this);
    // The ribbon takes the menu bar's place, above the central widget.
    setMenuWidget(MainRibbon);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainClient"));
    pTopSpacer = spacer(QStringLiteral("pTopSpacer"), central, true);
    pBottomSpacer = spacer(QStringLiteral("pBottomSpacer"), central, true);
    pLeftSpacer = spacer(QStringLiteral("pLeftSpacer"), central, false);
    pRightSpacer = spacer(QStringLiteral("pRightSpacer"), central, false);
    QuickFilterPanel = new TQuickFilterPanel(central);

    splitter_IB = new QSplitter(Qt::Horizontal, central);
    splitter_IB->setObjectName(QStringLiteral("splitter_IB"));
    // Neither the list pane nor the details region can be dragged down to zero width.
    splitter_IB->setChildrenCollapsible(false);
    splitter_IB->setHandleWidth(5);
    pMainArea = new QWidget(splitter_IB);
    pMainArea->setObjectName(QStringLiteral("pMainArea"));
    cxgPellora = new TItemGrid(pMainArea);
    auto* mainArea = new QVBoxLayout(pMainArea);
    mainArea->setContentsMargins(0, 0, 0, 0);
    mainArea->addWidget(cxgPellora);
    Details = new TDetailsRegion(splitter_IB);
    splitter_IB->addWidget(pMainArea);
    splitter_IB->addWidget(Details);
    // On resize, the list pane takes all extra width and the details region keeps its own.
    splitter_IB->setStretchFactor(0, 1);
    splitter_IB->setStretchFactor(1, 0);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(pLeftSpacer);
    row->addWidget(QuickFilterPanel);
    // The splitter alone stretches in the row; the quick filter panel and the side strips keep
    // their own widths.
    row->addWidget(splitter_IB, 1);
    row->addWidget(pRightSpacer);
    auto* client = new QVBoxLayout(central);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(pTopSpacer);
    client->addLayout(row, 1);
    client->addWidget(pBottomSpacer);
    setCentralWidget(central);

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // Panel 0 keeps a fixed width of 150 pixels, and panel 1 (stretch 1) takes the rest of the
    // status bar.
    StatusPanel0->setFixedWidth(150);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusPanel0);
    statusBar()->addWidget(StatusPanel1, 1);

    Tray = new TMainTray(*Commands, this);

    // The lists of the open database; empty until a logon opens them.
    qryPellora = CreateEntryListModel(this);
    qryPelloraCard = CreateCardListModel(this);
    LoadInBackground(*qryPellora);
    LoadInBackground(*qryPelloraCard);
    // Level 1 view shows the entry list, level 2 view the card list; ListOf and the focused-row
    // handlers rely on this pairing.
    cxgPellora->cxgPelloraDBTableView1->setListModel(qryPellora);
    cxgPellora->cxgPelloraDBTableView2->setListModel(qryPelloraCard);

    setMinimumSize(400, 300);
    resize(980, 640);
}

void TMainFormQV_frm::ConnectCommands()
{
    TMainCommands& c = *Commands;
    // Each later command is looked up by name, recorded in m_later and disabled here;
    // EnableForView then keeps it disabled.
    for (const QString& name : LaterCommandNames()) {
        QAction* action = c.byName(name);
        m_later.insert(action);
        action->setEnabled(false);
    }
    Reports = new TReportCommands(*this);
    connect(QuickFilterPanel, &TQuickFilterPanel::filterClicked, this, &TMainFormQV_frm::qfAClick);
    connect(c.miShowAllL, &QAction::triggered, this, &TMainFormQV_frm::miShowAllLClick);
    connect(c.miExpiredPasswords, &QAction::triggered, this, &TMainFormQV_frm::miExpiredPasswordsClick);
    connect(c.miNotUniquePassword, &QAction::triggered, this, &TMainFormQV_frm::miNotUniquePasswordClick);
    connect(c.miGroupByNone, &QAction::triggered, this, &TMainFormQV_frm::miGroupByNoneClick);
    connect(c.miGroupByGroupName, &QAction::triggered, this, &TMainFormQV_frm::miGroupByGroupNameClick);
    connect(c.miGroupByUserName, &QAction::triggered, this, &TMainFormQV_frm::miGroupByUserNameClick);
    connect(c.miGroupByNameOnCard, &QAction::triggered, this, &TMainFormQV_frm::miGroupByNameOnCardClick);
    connect(c.miNewL, &QAction::triggered, this, &TMainFormQV_frm::miNewLClick);
    connect(c.miNewPellora, &QAction::triggered, this, &TMainFormQV_frm::miNewPelloraClick);
    connect(c.miNewCreditCard, &QAction::triggered, this, &TMainFormQV_frm::miNewCreditCardClick);
    connect(c.miOpenL, &QAction::triggered, this, &TMainFormQV_frm::miOpenLClick);
    connect(c.miOptionsL, &QAction::triggered, this, &TMainFormQV_frm::miOptionsLClick);
    connect(c.miImport, &QAction::triggered, this, [this] { RunImport(*this); });
    connect(c.miPasswordHealth, &QAction::triggered, this, [this] { RunHealthReport(*this); });
    connect(c.miDeleteL, &QAction::triggered, this, &TMainFormQV_frm::miDeleteLClick);
    connect(c.miInstantSearchL, &QAction::triggered, this, &TMainFormQV_frm::miInstantSearchLClick);
    connect(c.miUnmaskPasswordsL, &QAction::triggered, this, &TMainFormQV_frm::miUnmaskPasswordsLClick);
    connect(c.miClearClipboardL, &QAction::triggered, this, &TMainFormQV_frm::miClearClipboardLClick);
    connect(c.miCopyUsernametoClipboard, &QAction::triggered, this,
            &TMainFormQV_frm::bUsernameToClipboardClick);
    connect(c.miCopyPasswordtoClipboard, &QAction::triggered, this,
            &TMainFormQV_frm::bPasswordToClipboardClick);
    connect(c.miCopyOneTimeCode, &QAction::triggered, this, [this] { Details->CopyOneTimeCode(); });
    // A history request reopens the entry editor for that key. Its result goes through AfterEditor
    // on the password level, so that list is read again.
    connect(Details, &TDetailsRegion::historyRequested, this, [this](int key) {
        AfterEditor(RunEntryEditor(*this, key, QString(), nullptr, true), TItemGrid::Passwords);
    });

    connect(c.miNewDatabaseL, &QAction::triggered, this, &TMainFormQV_frm::miNewDatabaseLClick);
    connect(c.miAboutL, &QAction::triggered, this, &TMainFormQV_frm::miAboutLClick);
    connect(c.miChangeDbPasswordL, &QAction::triggered, this, &TMainFormQV_frm::miChangeDbPasswordLClick);
    connect(c.miBackupDatabaseL, &QAction::triggered, this, &TMainFormQV_frm::miBackupDatabaseLClick);
    connect(c.miRestoreBackupL, &QAction::triggered, this, &TMainFormQV_frm::miRestoreBackupLClick);
    connect(c.miExitL, &QAction::triggered, this, &TMainFormQV_frm::miExitLClick);
    // The ribbon's Exit and the tray's Exit share one handler, as do the two lock commands below.
    connect(c.miExit2, &QAction::triggered, this, &TMainFormQV_frm::miExitLClick);
    connect(c.miQuickFilterL, &QAction::triggered, this, &TMainFormQV_frm::miQuickFilterLClick);
    connect(c.miTouchMouseModeL, &QAction::triggered, this, &TMainFormQV_frm::miTouchMouseModeLClick);
    connect(c.dxBarLargeButton2, &QAction::triggered, this, &TMainFormQV_frm::dxBarLargeButton2Click);
    connect(c.dxBarLargeButton3, &QAction::triggered, this, &TMainFormQV_frm::dxBarLargeButton3Click);
    connect(c.miHelp, &QAction::triggered, this, &TMainFormQV_frm::HelpClick);
    connect(c.miRestoreWindow, &QAction::triggered, this, &TMainFormQV_frm::miRestoreWindowClick);
    connect(c.miLockL, &QAction::triggered, this, &TMainFormQV_frm::miLockPelloraClick);
    connect(c.miLockPellora, &QAction::triggered, this, &TMainFormQV_frm::miLockPelloraClick);
    // Locked by the timer, the logon comes at once only on a window that is on the screen.
    connect(&timerTimeout, &InactivityTimer::timeout, this,
            [this] { LockPellora(isVisible() && !isMinimized()); });
    connect(Tray, &TMainTray::doubleClicked, this, &TMainFormQV_frm::TrayIconDblClick);
    connect(cxgPellora, &TItemGrid::focusedViewChanged, this, &TMainFormQV_frm::cxgPelloraFocusedViewChanged);
    for (int level : {TItemGrid::Passwords, TItemGrid::CreditCards}) {
        ItemGridView* view = cxgPellora->view(level);
        view->setPopupMenu(c.popupView);
        // An edit request only fires Open while Open is enabled, so double-clicking a row obeys
        // the same rules as the ribbon button.
        connect(view, &ItemGridView::editRequested, this, [this] {
            if (Commands->miOpenL->isEnabled())
                Commands->miOpenL->trigger();
        });
        connect(view, &ItemGridView::focusedRowChanged, this, [this, level] {
            // Only the view of the level in use refreshes the details and the count; row changes
            // in the other level are ignored.
            if (level == FDataControllerInUse) {
                ShowItemDetails();
                UpdateRecordCount();
            }
        });
    }
    // The record count follows the lists as they are opened, filtered and closed.
    connect(qryPellora, &QAbstractItemModel::modelReset, this, &TMainFormQV_frm::UpdateRecordCount);
    connect(qryPelloraCard, &QAbstractItemModel::modelReset, this, &TMainFormQV_frm::UpdateRecordCount);
    // Both lists get the same wiring; a load failure is shown as an error message.
    for (ItemListModel* list : {qryPellora, qryPelloraCard}) {
        // Rows keep arriving after a logon while the select runs.
        connect(list, &QAbstractItemModel::rowsInserted, this, &TMainFormQV_frm::UpdateRecordCount);
        connect(list, &ItemListModel::loadFailed, this, [](const QString& message) { ShowError(message); });
    }

    // Status writes from elsewhere go through the window's own panels; the destructor removes this
    // sink again.
    SetStatusTextSink([this](int panel, const QString& text) { SetStatusText(panel, text); });
    // After a successful password check, the tray's lock item is shown and panel 1's message is
    // cleared.
    SetAfterPasswordCheckHook([this] {
        Commands->miLockPellora->setVisible(true);
        SetStatusText(1, QString());
    });
}

void TMainFormQV_frm::FormCreate(const QStringList& arguments)
{
    // No named mutex and no glass frame here; the desktop's font stays.
    ApplyRegVer();
    WriteFirstRunValues();

    // Details width, maximised state and quick filter panel as the last session left them.
    const int infoBarWidth = ReadSettingInt(QStringLiteral("InfoBarWidth"), QString());
    // The details region gets its saved width and the list the rest; a saved width of 0 or less
    // falls back to 185. Example: width 980 and saved 250 give {730, 250}; saved 0 gives {980,
    // 185}, which the splitter scales down to fit.
    splitter_IB->setSizes({width() - infoBarWidth, infoBarWidth > 0 ? infoBarWidth : 185});
    // Only a stored value of 1 maximizes the window.
    if (ReadSettingInt(QStringLiteral("Maximized"), QStringLiteral("MainFormQV_frm")) == 1)
        setWindowState(windowState() | Qt::WindowMaximized);
    // Only an explicit 0 hides the quick filter; any other value leaves it shown, with its command
    // kept checked.
    if (ReadSettingInt(QStringLiteral("ShowQuickFilter"), QStringLiteral("Options")) == 0) {
        QuickFilterPanel->hide();
        Commands->miQuickFilterL->setChecked(false);
    }

    // These are created before ApplySettings so that its calls to their own ApplySettings reach
    // them.
    Browser = new TBrowserIntegration(this);
    Keyring = new TKeyringHost(this);
    LiveRefresh = new TLiveRefresh(*this);
    ApplySettings();
    // Without a language, ApplySettings has already ended the application; translation, touch
    // mode, layouts and the title are all skipped.
    if (!m_languageLoaded)
        return;
    TranslateForm();
    FRefreshViewOnChange = false;
    GetDatabaseFolder();

    Commands->miUnmaskPasswordsL->setChecked(IsPassVisible());
    const bool touch = ReadSettingBool(QStringLiteral("TouchMode"), QStringLiteral("Options"), false);
    Commands->miTouchMouseModeL->setChecked(touch);
    SetTouchMode(touch);
    ApplyViewSettings();
    RestoreLayouts();

    // nullptr with key -1 starts both detail panels empty.
    Details->ShowEntry(nullptr, -1);
    Details->ShowCard(nullptr, -1);
    Details->lTitle->setText(GetLangText(53));
    setWindowTitle(QStringLiteral("Trelvani 8.1"));
    setWindowIcon(ProgramIcon());
    // arguments[0] is the program itself; only a second argument equal to "/m" (any case) shows
    // the Restore command.
    if (arguments.size() > 1 && arguments[1].toLower() == QLatin1String("/m"))
        Commands->miRestoreWindow->setVisible(true);
}

void TMainFormQV_frm::ApplySettings()
{
    // On a failed language load, the method returns before the tray, timer and grid are touched,
    // and FormCreate then stops at its m_languageLoaded check.
    if (!LoadWindowLanguage()) {
        m_languageLoaded = false;
        EndApplication();
        return;
    }
    Tray->setWanted(ReadSettingFlag(QStringLiteral("TrayIcon"), QStringLiteral("Options")));
    const int minutes = ReadSettingInt(QStringLiteral("LockAfterMinutes"), QStringLiteral("Options"));
    // Minutes from 1 to 1440 become milliseconds; anything else gives 5 minutes. Example: 10 gives
    // 600000; 0 or 2000 give 300000. The largest value, 86400000, still fits in an int.
    timerTimeout.setInterval(minutes > 0 && minutes <= 24 * 60 ? minutes * 60000 : 300000);
    UpdateInactivityLock();
    cxgPellora->setOddRowColor(ReadSettingFlag(QStringLiteral("OddRowColor"), QStringLiteral("Options")));
    // The null checks let ApplySettings run even when these helpers do not exist yet.
    if (Browser != nullptr)
        Browser->ApplySettings();
    if (Keyring != nullptr)
        Keyring->ApplySettings();
}

void TMainFormQV_frm::ApplyViewSettings()
{
    cxgPellora->setLevelTabsVisible(
        !ReadSettingFlag(QStringLiteral("HideCreditCards"), QStringLiteral("Options")));
    // With the tabs hidden, the card level cannot be reached, so focus is moved to passwords
    // first; EnableCommandsForView then judges the commands for the level that can actually be
    // shown.
    if (cxgPellora->LevelTabs->isHidden())
        cxgPellora->setFocusedLevel(TItemGrid::Passwords);
    EnableCommandsForView();
    const bool checkboxes =
        ReadSettingBool(QStringLiteral("CheckboxSelect"), QStringLiteral("Options"), false);
    // One setting drives both views alike.
    cxgPellora->cxgPelloraDBTableView1->setCheckboxSelect(checkboxes);
    cxgPellora->cxgPelloraDBTableView2->setCheckboxSelect(checkboxes);
}

void TMainFormQV_frm::TranslateForm()
{
    // The commands are translated before the widgets built from them. The record count is written
    // again last, once everything else carries the new language.
    Commands->TranslateForm();
    MainRibbon->TranslateForm();
    cxgPellora->TranslateForm();
    QuickFilterPanel->TranslateForm();
    Details->TranslateForm();
    UpdateRecordCount();
}

bool TMainFormQV_frm::event(QEvent* event)
{
    // Hovered commands and menu items must not write over the record count and the messages: their
    // hints are tooltips.
    if (event->type() == QEvent::StatusTip)
        return true;
    // Returning true above marks the status tip as handled, so QMainWindow's default handling,
    // which would put the hint in the status bar, never runs.
    return QMainWindow::event(event);
}

void TMainFormQV_frm::SetStatusText(int panel, const QString& text)
{
    (panel == 0 ? StatusPanel0 : StatusPanel1)->setText(text);
}

QString TMainFormQV_frm::StatusText(int panel) const
{
    return (panel == 0 ? StatusPanel0 : StatusPanel1)->text();
}

void TMainFormQV_frm::EnableForView(QAction* command, bool enabled)
{
    // Membership in m_later overrides the request: a later command stays disabled even when
    // enabled is true.
    command->setEnabled(enabled && !m_later.contains(command));
}
