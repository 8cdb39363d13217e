/*
 * Routes every modal dialog through one replaceable handler held in a function-local static; while
 * none is installed, RunModal falls back to exec().
 */
#include "ui/common/DialogRunner.h"

#include <QDialog>

namespace {
DialogHandler& handler()
{
    static DialogHandler instance;
    return instance;
}
} // namespace

int RunModal(QDialog& dialog)
{
    if (handler())
        return handler()(dialog);
    return dialog.exec();
}

void SetDialogHandler(DialogHandler newHandler)
{
    handler() = std::move(newHandler);
}
