#pragma once

#include <QMainWindow>
#include <QSet>
#include <QStringList>
#include <functional>

#include "ui/common/InactivityTimer.h"

class ItemListModel;
class QAction;
class QDialog;
class QLabel;
class QSplitter;
class TBrowserIntegration;
class TDetailsRegion;
class TItemGrid;
class TKeyringHost;
class TLiveRefresh;
class TMainCommands;
class TMainTray;
class TQuickFilterPanel;
class TReportCommands;
class TRibbonBar;

// The main window: ribbon, quick filter column, the two item lists, the details region and the
// status bar. Created once; closing it ends the program.
class TMainFormQV_frm : public QMainWindow
{
    Q_OBJECT
public:
    // arguments: the program's command line (the first argument "/m" starts it in the tray).
    explicit TMainFormQV_frm(const QStringList& arguments = {}, QWidget* parent = nullptr);
    ~TMainFormQV_frm() override;

    // False when no language file could be loaded: the program cannot go on.
    bool LanguageLoaded() const { return m_languageLoaded; }
    // True once a cancelled logon (or a lost language file) ended the program.
    bool ApplicationEnded() const { return m_ended; }

    void TranslateForm();
    void ReopenViews();
    // Locks the open database: open dialogs are cancelled, the lists and the details panel emptied,
    // the database uploaded (when sync is on), committed and closed. With ShowLogon the logon follows
    // at once, or, when the tray icon is in use, when the window is next shown from the tray.
    void LockPellora(bool ShowLogon);
    bool IsLocked() const;
    // A logout, shutdown or terminate signal: open dialogs are cancelled and the window closes as
    // through Exit (state saved, upload when sync is on, database closed).
    void EndSession();
    // Ends without the display: saves the state and closes the database, nothing on the screen.
    void EndWithoutDisplay();
    // Reads the focused list again; the row of focusKey is focused (by default the row focused before).
    void RefreshCurrentView(int focusKey = -1);
    // Shows a dialog modally under the stay-on-top rule; returns its result.
    int ShowDialog(QDialog& dialog);
    void DropStayOnTop();
    void TakeStayOnTopBack();
    void SetStatusText(int panel, const QString& text);
    QString StatusText(int panel) const;

    // The view whose commands apply: 0 password entries, 1 credit cards.
    int DataControllerInUse() const { return FDataControllerInUse; }
    bool RefreshViewOnChange() const { return FRefreshViewOnChange; }
    void SetRefreshViewOnChange(bool on) { FRefreshViewOnChange = on; }
    // The list behind a view (0 password entries, 1 credit cards).
    ItemListModel* ListOf(int level) const;

    // HideCreditCards and CheckboxSelect, read anew (at creation and after the Options dialog).
    void ApplyViewSettings();
    // Fills the details panel of the focused view from its focused row.
    void ShowItemDetails();
    // After a list was read again without the user (changes of other programs): its count and, when it
    // is the focused one, the details panel.
    void ListReloaded(int level);
    // Empties the details panels and both find panels, so that nothing decrypted stays on show
    // (locking); the lists themselves are closed by whoever disconnects the database.
    void ClearShownItems();

    // The commands whose behaviour is not built yet: created, captioned and disabled.
    static QStringList LaterCommandNames();

    TMainCommands* Commands = nullptr;
    TRibbonBar* MainRibbon = nullptr;
    TQuickFilterPanel* QuickFilterPanel = nullptr;
    TItemGrid* cxgPellora = nullptr;
    TDetailsRegion* Details = nullptr;
    QSplitter* splitter_IB = nullptr;
    QWidget* pMainArea = nullptr;
    QWidget* pTopSpacer = nullptr;
    QWidget* pBottomSpacer = nullptr;
    QWidget* pLeftSpacer = nullptr;
    QWidget* pRightSpacer = nullptr;
    QLabel* StatusPanel0 = nullptr;
    QLabel* StatusPanel1 = nullptr;
    TMainTray* Tray = nullptr;
    TReportCommands* Reports = nullptr;     // Print Preview and Export
    TBrowserIntegration* Browser = nullptr; // serves the browser extension while the option is on
    TKeyringHost* Keyring = nullptr;        // the desktop keyring served on the session bus
    TLiveRefresh* LiveRefresh = nullptr;    // shows the changes of other programs on a server database
    // The inactivity lock; runs while a database is open and LockWhenInactive is on.
    InactivityTimer timerTimeout;
    ItemListModel* qryPellora = nullptr;
    ItemListModel* qryPelloraCard = nullptr;

public Q_SLOTS:
    void FormShow();
    void miNewDatabaseLClick();
    void miChangeDbPasswordLClick();
    void miBackupDatabaseLClick();
    void miRestoreBackupLClick();
    void miOptionsLClick();
    void miAboutLClick();
    void miExitLClick();
    void miQuickFilterLClick();
    void miTouchMouseModeLClick();
    void dxBarLargeButton2Click();
    void dxBarLargeButton3Click();
    void HelpClick();
    void miRestoreWindowClick();
    void TrayIconDblClick();
    void miLockPelloraClick();
    void cxgPelloraFocusedViewChanged(int previousLevel, int level);
    void miShowAllLClick();
    void qfAClick(const QString& caption, int tag);
    void miExpiredPasswordsClick();
    void miNotUniquePasswordClick();
    void miGroupByNoneClick();
    void miGroupByGroupNameClick();
    void miGroupByUserNameClick();
    void miGroupByNameOnCardClick();
    void miNewLClick();
    void miNewPelloraClick();
    void miNewCreditCardClick();
    void miOpenLClick();
    void miDeleteLClick();
    void miInstantSearchLClick();
    void miUnmaskPasswordsLClick();
    void miClearClipboardLClick();
    void bUsernameToClipboardClick();
    void bPasswordToClipboardClick();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate(const QStringList& arguments);
    void ApplySettings();
    void BuildLayout();
    void ConnectCommands();
    void RestorePlacement();
    void StorePlacement();
    // The grid and bar layouts (WindowState.h).
    void StoreLayouts();
    void RestoreLayouts();
    void UpdateRecordCount();
    // Commands and details panel that belong to the focused view only.
    void EnableCommandsForView();
    // Runs a rebuild of the focused list's select and shows its first row.
    void Refilter(const std::function<void(ItemListModel&)>& rebuild, bool reportErrors,
                  int findAllFilter = 0);
    // After an editor: the list is read again and the item saved (its key) is focused.
    void AfterEditor(int result, int level, int savedKey = -1);
    void FocusGrid();
    void EnableForView(QAction* command, bool enabled);
    void EndApplication();
    // Closes the database and asks for the logon again, as a lock with its logon prompt does; a
    // cancelled logon ends the program.
    void LockForLogon();
    // The logon after a lock: OK reopens the views; anything else ends the program (false).
    bool LogonAgain();
    // Everything the window shows of the items it no longer holds.
    void ClearWindowSecrets();
    void SetLockMark(bool locked);
    // Starts the inactivity lock while a database is open and the option is on; stops it otherwise.
    void UpdateInactivityLock();
    void MinimizedByUser();
    void WatchForExit();
    void RestoredByUser();

    QSet<QAction*> m_later;
    int FDataControllerInUse = 0;
    bool FRefreshViewOnChange = false;
    bool m_languageLoaded = true;
    bool m_ended = false;
    bool m_inShow = false;
    bool m_closing = false;
    bool m_locking = false;
};

// The one main window; null before it is created and after it is gone.
extern TMainFormQV_frm* MainFormQV_frm;
