// The main window's two lists: opening them after a logon, refreshing the focused one, and what
// follows a change of the focused list.
#include "ui/mainwindow/MainForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DbError.h"
#include "db/ItemListModel.h"
#include "security/MasterKey.h"
#include "ui/common/AppLook.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/mainwindow/MainCommands.h"

#include <QAction>
#include <QApplication>

void TMainFormQV_frm::ReopenViews()
{
    // The lock badge goes with the lock.
    setWindowIcon(ProgramIcon());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        qryPellora->resetSql();
        qryPellora->open(GetDbKey());
        qryPelloraCard->resetSql();
        qryPelloraCard->open(GetDbKey());
    } catch (const DbError& error) {
        ShowError(error.message());
    }
    QApplication::restoreOverrideCursor();
    UpdateRecordCount();
}

void TMainFormQV_frm::RefreshCurrentView()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ItemGridView* view = cxgPellora->view(FDataControllerInUse);
    const int row = view->currentIndex().isValid() ? view->currentIndex().row() : -1;
    ItemListModel* list = FDataControllerInUse == TItemGrid::CreditCards ? qryPelloraCard : qryPellora;
    try {
        // The list keeps its select, so a filter stays in force.
        list->reopen();
    } catch (const DbError& error) {
        ShowError(error.message());
    }
    if (row >= 0 && row < view->model()->rowCount())
        view->selectRow(row);
    QApplication::restoreOverrideCursor();
    UpdateRecordCount();
}

void TMainFormQV_frm::cxgPelloraFocusedViewChanged(int /*previousLevel*/, int level)
{
    FDataControllerInUse = level;
    if (isVisible()) {
        UpdateRecordCount();
        const bool passwords = level == TItemGrid::Passwords;
        for (QAction* command :
             {Commands->miFindAll, Commands->miGroupByGroupName, Commands->miGroupByUserName,
              Commands->miCopyUsernametoClipboard, Commands->miCopyPasswordtoClipboard})
            EnableForView(command, passwords);
        EnableForView(Commands->miGroupByNameOnCard, !passwords);
        Details->showCardDetails(!passwords);
        if (FRefreshViewOnChange)
            RefreshCurrentView();
    }
    FRefreshViewOnChange = false;
}

void TMainFormQV_frm::UpdateRecordCount()
{
    const int count = cxgPellora->view(FDataControllerInUse)->recordCount();
    SetStatusText(0, QString::number(count) + QLatin1Char(' ') + GetLangText(52));
}
