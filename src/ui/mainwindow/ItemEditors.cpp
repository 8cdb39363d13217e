#include "ui/mainwindow/ItemEditors.h"

#include "ui/card/NewCreditCardForm.h"
#include "ui/mainwindow/MainForm.h"

#include <QDialog>

// The entry editor is not part of the program yet: nothing is opened and nothing saved; New Password
// stays disabled until it is (TMainFormQV_frm::LaterCommandNames).
int RunEntryEditor(TMainFormQV_frm& /*window*/, int /*key*/, const QString& /*group*/)
{
    return QDialog::Rejected;
}

int RunCardEditor(TMainFormQV_frm& window, int key, int addressFromKey)
{
    TNewCreditCard_frm dialog(&window);
    if (key >= 0)
        dialog.OpenEntry(key);
    else if (addressFromKey >= 0)
        // A new card starts with the billing address of the selected one.
        dialog.GetAddressFromSelected(addressFromKey);
    return window.ShowDialog(dialog);
}
