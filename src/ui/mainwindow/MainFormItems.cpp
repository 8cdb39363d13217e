// The main window's commands on the items of its lists: Show All, the quick filters, Find All,
// grouping, new, edit and delete, the copy commands, Unmask Passwords and Clear Clipboard.
#include "ui/mainwindow/MainForm.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/SafeText.h"
#include "app/Settings.h"
#include "db/DbError.h"
#include "db/ItemDelete.h"
#include "db/ItemListModel.h"
#include "ui/common/SecretClipboard.h"
#include "ui/mainwindow/DetailsRegion.h"
#include "ui/mainwindow/ItemEditors.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/views/ItemGrid.h"
#include "ui/views/ItemGridView.h"

#include <QAction>
#include <QApplication>
#include <QDialog>

// Runs rebuild on the focused list after setting its view's find-all filter, then focuses the
// first row and updates the record count and the details panel. Only a DbError from rebuild is
// caught, and it is shown only when reportErrors is true.
void TMainFormQV_frm::Refilter(const std::function<void(ItemListModel&)>& rebuild, bool reportErrors,
                               int findAllFilter)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ItemGridView* view = cxgPellora->view(FDataControllerInUse);
    view->setFindAllFilter(findAllFilter);
    // A DbError stops only the rebuild: the focus, the cursor restore, the count and the details
    // below still follow.
    try {
        rebuild(*ListOf(FDataControllerInUse));
    } catch (const DbError& error) {
        if (reportErrors)
            ShowError(error.message());
    }
    view->focusFirstRow();
    view->setFocus();
    QApplication::restoreOverrideCursor();
    UpdateRecordCount();
    ShowItemDetails();
}

void TMainFormQV_frm::miShowAllLClick()
{
    // Errors are ignored: the list then stays empty.
    Refilter([](ItemListModel& list) { list.showAll(); }, false);
}

void TMainFormQV_frm::qfAClick(const QString& caption, int tag)
{
    Refilter([&](ItemListModel& list) { list.quickFilter(caption, tag); }, true);
}

void TMainFormQV_frm::miExpiredPasswordsClick()
{
    // Only the passwords list has these finds; on the card list the command does nothing.
    if (FDataControllerInUse == TItemGrid::Passwords)
        Refilter([](ItemListModel& list) { list.findExpiredPasswords(); }, true, 16);
}

void TMainFormQV_frm::miNotUniquePasswordClick()
{
    if (FDataControllerInUse == TItemGrid::Passwords)
        Refilter([](ItemListModel& list) { list.findNotUniquePasswords(); }, true, 17);
}

void TMainFormQV_frm::miGroupByNoneClick()
{
    // An empty name removes the grouping of the focused view; the grouping commands below each set
    // a fixed view, whichever list is focused.
    cxgPellora->view(FDataControllerInUse)->setGroupBy(QString());
}

void TMainFormQV_frm::miGroupByGroupNameClick()
{
    cxgPellora->cxgPelloraDBTableView1->setGroupBy(QStringLiteral("GROUPNAME"));
}

void TMainFormQV_frm::miGroupByUserNameClick()
{
    cxgPellora->cxgPelloraDBTableView1->setGroupBy(QStringLiteral("USERNAME_CALC"));
}

void TMainFormQV_frm::miGroupByNameOnCardClick()
{
    cxgPellora->cxgPelloraDBTableView2->setGroupBy(QStringLiteral("NAMEONCARD_CALC"));
}

// Nothing happens when the editor was cancelled. When the saved item's list is the focused one, it
// is reread and savedKey is focused again. Otherwise the other list is only marked, so it rereads
// when it is next shown; for example, a card saved while the passwords list is focused.
void TMainFormQV_frm::AfterEditor(int result, int level, int savedKey)
{
    if (result != QDialog::Accepted)
        return;
    if (level == FDataControllerInUse)
        RefreshCurrentView(savedKey);
    else
        FRefreshViewOnChange = true;
}

void TMainFormQV_frm::miNewLClick()
{
    if (FDataControllerInUse == TItemGrid::CreditCards)
        miNewCreditCardClick();
    else if (Commands->miNewPellora->isEnabled())
        miNewPelloraClick();
}

void TMainFormQV_frm::miNewPelloraClick()
{
    // The group of the focused entry becomes the group of the new one; with no item row focused,
    // the group is empty.
    const int row = cxgPellora->cxgPelloraDBTableView1->currentListRow();
    const QString group = row >= 0 ? qryPellora->text(row, QStringLiteral("GROUPNAME")) : QString();
    // The new entry is focused wherever it sorts, and shown in the details panel.
    int saved = -1;
    const int result = RunEntryEditor(*this, -1, group, &saved);
    AfterEditor(result, TItemGrid::Passwords, saved);
}

void TMainFormQV_frm::miNewCreditCardClick()
{
    const int row = cxgPellora->cxgPelloraDBTableView2->currentListRow();
    int saved = -1;
    // The focused card's key is passed as the third argument, or -1 when no card row is focused.
    const int result = RunCardEditor(*this, -1, row >= 0 ? qryPelloraCard->key(row) : -1, &saved);
    AfterEditor(result, TItemGrid::CreditCards, saved);
}

void TMainFormQV_frm::miOpenLClick()
{
    const int level = FDataControllerInUse;
    // The row is negative when no item row is focused, for example on a group row, and then
    // nothing is opened.
    const int row = cxgPellora->view(level)->currentListRow();
    if (row < 0)
        return;
    const int key = ListOf(level)->key(row);
    if (level == TItemGrid::Passwords)
        AfterEditor(RunEntryEditor(*this, key, QString()), level);
    else
        AfterEditor(RunCardEditor(*this, key, -1), level);
}

void TMainFormQV_frm::miDeleteLClick()
{
    const int level = FDataControllerInUse;
    ItemGridView* view = cxgPellora->view(level);
    ItemListModel* list = ListOf(level);
    const QList<int> rows = view->selectedListRows();
    if (rows.isEmpty())
        return;
    // The title in the question comes from the focused row, or from the first selected row when no
    // row is focused.
    const int current = view->currentListRow() >= 0 ? view->currentListRow() : rows.first();
    const QString title =
        list->text(current, level == TItemGrid::Passwords ? QStringLiteral("TITLE") : QStringLiteral("NAME"));
    // Two or more rows give a question with their count, for example "3". A single row gives a
    // question naming its title, shortened for the message.
    const QString question = rows.size() >= 2 ? GetLangTextFmt(62, QString::number(rows.size()))
                                              : GetLangTextFmt(61, CutForMessage(title));
    // With ConfirmDelete off, the deletion runs without a question.
    if (ReadSettingFlag(QStringLiteral("ConfirmDelete"), QStringLiteral("Options")) && !AskYesNo(question))
        return;

    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The rows are turned into keys because the delete calls work on keys.
    std::vector<int> keys;
    for (int row : rows)
        keys.push_back(list->key(row));
    bool deleted = true;
    try {
        // All or nothing: a refused deletion leaves every selected item (and its history) in place.
        if (level == TItemGrid::Passwords)
            DeletePelloraEntries(keys);
        else
            DeletePelloraCards(keys);
    } catch (const DbError& error) {
        deleted = false;
        // The wait cursor is dropped while the error is on screen. It is set again afterwards, so
        // the single restore at the end stays balanced.
        QApplication::restoreOverrideCursor();
        ShowError(GetLangText(250) + QLatin1Char('\n') + error.message());
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // The list is reread only after a successful deletion; a refused one leaves the rows as they
    // were.
    if (deleted) {
        try {
            // A failed reread is shown, but the focus, count and details still follow.
            list->reopen();
        } catch (const DbError& error) {
            ShowError(error.message());
        }
        view->focusFirstRow();
    }
    QApplication::restoreOverrideCursor();
    UpdateRecordCount();
    ShowItemDetails();
}

void TMainFormQV_frm::miInstantSearchLClick()
{
    cxgPellora->focusFindPanel();
}

void TMainFormQV_frm::miUnmaskPasswordsLClick()
{
    // The flag makes the other list reread under the new masking when it is next shown; the
    // focused list is refreshed at once.
    FRefreshViewOnChange = true;
    WriteSettingInt(QStringLiteral("PassVisible"), QString(),
                    Commands->miUnmaskPasswordsL->isChecked() ? 1 : 0);
    RefreshCurrentView();
}

void TMainFormQV_frm::miClearClipboardLClick()
{
    SecretClipboard::instance().clearIfOurs();
}

void TMainFormQV_frm::bUsernameToClipboardClick()
{
    // The copy buttons act only on the passwords list.
    if (FDataControllerInUse == TItemGrid::Passwords)
        Details->bUsernameToClipboardClick();
}

void TMainFormQV_frm::bPasswordToClipboardClick()
{
    if (FDataControllerInUse == TItemGrid::Passwords)
        Details->bPasswordToClipboardClick();
}
