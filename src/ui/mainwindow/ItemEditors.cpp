/*
 * Opens the entry editor or the card editor as a dialog of the main window, sets it up for a
 * stored item, a new one or the history view, and returns the dialog's result along with the key
 * it saved.
 */
#include "ui/mainwindow/ItemEditors.h"

#include "ui/card/NewCreditCardForm.h"
#include "ui/entry/NewPelloraForm.h"
#include "ui/mainwindow/MainForm.h"

#include <QDialog>

int RunEntryEditor(TMainFormQV_frm& window, int key, const QString& group, int* savedKey, bool atHistory)
{
    TNewPellora_frm dialog(&window);
    // SelectGroup runs only for a new entry; a stored key whose OpenEntry fails still opens the
    // dialog, without its history.
    if (key >= 0 && dialog.OpenEntry(key) && atHistory)
        dialog.ShowHistory();
    else if (key < 0)
        dialog.SelectGroup(group);
    const int result = window.ShowDialog(dialog);
    if (savedKey)
        *savedKey = dialog.PelloraIndex();
    return result;
}

int RunCardEditor(TMainFormQV_frm& window, int key, int addressFromKey, int* savedKey)
{
    TNewCreditCard_frm dialog(&window);
    if (key >= 0)
        dialog.OpenEntry(key);
    else if (addressFromKey >= 0)
        // A new card starts with the billing address of the selected one.
        dialog.GetAddressFromSelected(addressFromKey);
    const int result = window.ShowDialog(dialog);
    if (savedKey)
        *savedKey = dialog.PelloraCardIndex();
    return result;
}
