// The main window's two lists: opening them after a logon, refreshing the focused one, what follows
// a change of the focused list, and the details of its focused row.
#include "ui/mainwindow/MainForm.h"
#include "ui/secretservice/KeyringHost.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DbError.h"
#include "db/ItemListModel.h"
#include "security/MasterKey.h"
#include "ui/common/AppLook.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/LiveRefresh.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <memory>

ItemListModel* TMainFormQV_frm::ListOf(int level) const
{
    return level == TItemGrid::CreditCards ? qryPelloraCard : qryPellora;
}

void TMainFormQV_frm::ReopenViews()
{
    // The lock mark goes with the lock.
    SetLockMark(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Watching starts before the lists are read: a change committed in between shows too.
    LiveRefresh->Start();
    try {
        qryPellora->resetSql();
        qryPellora->open(GetDbKey());
        qryPelloraCard->resetSql();
        qryPelloraCard->open(GetDbKey());
    } catch (const DbError& error) {
        ShowError(error.message());
    }
    for (int level : {TItemGrid::Passwords, TItemGrid::CreditCards})
        cxgPellora->view(level)->focusFirstRow();
    QApplication::restoreOverrideCursor();
    UpdateRecordCount();
    // Unlock prompts of the keyring waited for this logon.
    if (Keyring)
        Keyring->DatabaseOpened();
    ShowItemDetails();
    Commands->miLockPellora->setVisible(true);
    UpdateInactivityLock();
    WatchForExit();
}

void TMainFormQV_frm::RefreshCurrentView(int focusKey)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ItemGridView* view = cxgPellora->view(FDataControllerInUse);
    ItemListModel* list = ListOf(FDataControllerInUse);
    // The focused item is found again by its key: after an edit it may have moved in the order.
    const int row = view->currentListRow();
    const int key = focusKey >= 0 ? focusKey : row >= 0 ? list->key(row) : -1;
    try {
        // The list keeps its select, so a filter stays in force; it reads under the key in force now
        // (the master password may have changed since it was opened).
        list->open(GetDbKey());
    } catch (const DbError& error) {
        ShowError(error.message());
    }
    const int again = key >= 0 ? list->rowOfKey(key) : -1;
    if (again < 0 || !view->focusListRowWhenFound(again)) {
        if (!view->focusListRow(row))
            view->focusFirstRow();
    }
    if (again < 0 && key >= 0 && list->isLoading()) {
        // The item comes with a later page: it is focused once the list is whole, unless the user
        // has moved on meanwhile.
        const int forNow = view->currentListRow();
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(list, &ItemListModel::loadFinished, this, [this, view, list, key, forNow, once] {
            disconnect(*once);
            const int found = list->rowOfKey(key);
            if (found >= 0 && view->currentListRow() == forNow && view->focusListRowWhenFound(found))
                ShowItemDetails();
        });
    }
    QApplication::restoreOverrideCursor();
    UpdateRecordCount();
    ShowItemDetails();
}

void TMainFormQV_frm::cxgPelloraFocusedViewChanged(int /*previousLevel*/, int level)
{
    FDataControllerInUse = level;
    if (isVisible()) {
        UpdateRecordCount();
        EnableCommandsForView();
        if (FRefreshViewOnChange)
            RefreshCurrentView();
        else
            ShowItemDetails();
    }
    FRefreshViewOnChange = false;
}

void TMainFormQV_frm::EnableCommandsForView()
{
    const bool passwords = FDataControllerInUse == TItemGrid::Passwords;
    for (QAction* command :
         {Commands->miFindAll, Commands->miExpiredPasswords, Commands->miNotUniquePassword,
          Commands->miGroupByGroupName, Commands->miGroupByUserName, Commands->miCopyUsernametoClipboard,
          Commands->miCopyPasswordtoClipboard, Commands->miCopyOneTimeCode})
        EnableForView(command, passwords);
    EnableForView(Commands->miGroupByNameOnCard, !passwords);
    Details->showCardDetails(!passwords);
}

void TMainFormQV_frm::FocusGrid()
{
    // The keys work in the list at once, starting from the highlighted row.
    ItemGridView* view = cxgPellora->focusedView();
    if (!view->currentIndex().isValid())
        view->focusFirstRow();
    activateWindow();
    view->setFocus(Qt::OtherFocusReason);
}

void TMainFormQV_frm::UpdateRecordCount()
{
    ItemGridView* view = cxgPellora->view(FDataControllerInUse);
    // While a find text is active the count is that of the rows it leaves.
    const int count = view->findText().isEmpty() ? view->recordCount() : view->filteredCount();
    SetStatusText(0, GetLangTextCount(520, 521, count));
}

void TMainFormQV_frm::ShowItemDetails()
{
    const int level = FDataControllerInUse;
    ItemGridView* view = cxgPellora->view(level);
    const int row = view->currentListRow();
    if (level == TItemGrid::CreditCards)
        Details->ShowCard(qryPelloraCard, row);
    else
        Details->ShowEntry(qryPellora, row);
    // A focused group row names its group, not an empty view.
    const QString group = row < 0 ? view->currentGroupTitle() : QString();
    if (!group.isEmpty())
        (level == TItemGrid::CreditCards ? Details->lCardName : Details->lTitle)->setText(group);
}

void TMainFormQV_frm::ListReloaded(int level)
{
    if (level != FDataControllerInUse)
        return;
    UpdateRecordCount();
    ShowItemDetails();
}

void TMainFormQV_frm::ClearShownItems()
{
    cxgPellora->clearFindPanels();
    Details->Clear();
}
