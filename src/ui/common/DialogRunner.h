#pragma once

#include <functional>

class QDialog;

// Every modal dialog of the windows is shown through here. The program runs the dialog's own event
// loop; a test installs a handler that fills in and answers the dialog without one.
using DialogHandler = std::function<int(QDialog& dialog)>;

// Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
int RunModal(QDialog& dialog);
// An empty handler restores the normal modal loop.
void SetDialogHandler(DialogHandler handler);
