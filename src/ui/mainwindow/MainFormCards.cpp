// The main window's commands for credit cards: a new card and editing the selected one.
#include "ui/mainwindow/MainForm.h"

#include "db/ItemListModel.h"
#include "ui/card/NewCreditCardForm.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"

// Returns the key of the card focused in the card list, or -1 when no row is focused or the mapped
// row falls outside the card list.
int TMainFormQV_frm::CurrentCardKey() const
{
    ItemGridView* view = cxgPellora->view(TItemGrid::CreditCards);
    const QModelIndex current = view->currentIndex();
    if (!current.isValid())
        return -1;
    // The view's index belongs to the sort proxy, so it is mapped back to the source; only that
    // row number is valid for key().
    const int row = view->sortProxy()->mapToSource(current).row();
    return row >= 0 && row < qryPelloraCard->rowCount() ? qryPelloraCard->key(row) : -1;
}

void TMainFormQV_frm::miNewCreditCardClick()
{
    TNewCreditCard_frm dialog(this);
    // A new card starts with the billing address of the selected one.
    const int selected = CurrentCardKey();
    if (selected >= 0)
        dialog.GetAddressFromSelected(selected);
    if (ShowDialog(dialog) != QDialog::Accepted)
        return;
    // If the card list is on show it is read again now; otherwise the flag makes it reread when
    // the user switches to it.
    if (FDataControllerInUse == TItemGrid::CreditCards)
        RefreshCurrentView();
    else
        FRefreshViewOnChange = true;
}

void TMainFormQV_frm::EditCreditCard()
{
    const int key = CurrentCardKey();
    // With no card focused, nothing is edited.
    if (key < 0)
        return;
    TNewCreditCard_frm dialog(this);
    dialog.OpenEntry(key);
    if (ShowDialog(dialog) == QDialog::Accepted)
        RefreshCurrentView();
}

void TMainFormQV_frm::miNewLClick()
{
    // On the card list New opens the card dialog; elsewhere it fires the new-entry command, but
    // only while that command is enabled.
    if (FDataControllerInUse == TItemGrid::CreditCards)
        miNewCreditCardClick();
    else if (Commands->miNewPellora->isEnabled())
        Commands->miNewPellora->trigger();
}

void TMainFormQV_frm::miOpenLClick()
{
    if (FDataControllerInUse == TItemGrid::CreditCards)
        EditCreditCard();
}
