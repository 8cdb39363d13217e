/*
 * Shows the health report dialog for the main window, filled with a freshly made report. The
 * report is rebuilt after an entry opened from it was edited and accepted.
 */
#include "ui/reports/HealthFlow.h"

#include "app/MessageSeam.h"
#include "db/DbError.h"
#include "ui/mainwindow/ItemEditors.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/reports/HealthReportForm.h"

#include <QApplication>
#include <stdexcept>

namespace {

bool fill(THealthReport_frm& dialog)
{
    // The wait cursor is restored on each handled path: after success and in both catch blocks.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        dialog.ShowReport(MakeHealthReport({}));
    } catch (const DbError& error) {
        QApplication::restoreOverrideCursor();
        ShowError(error.message());
        return false;
    } catch (const std::runtime_error& error) {
        QApplication::restoreOverrideCursor();
        ShowError(QString::fromStdString(error.what()));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

} // namespace

void RunHealthReport(TMainFormQV_frm& window)
{
    THealthReport_frm dialog(&window);
    if (!fill(dialog))
        return;
    QObject::connect(&dialog, &THealthReport_frm::openEntryRequested, &dialog, [&window, &dialog](int key) {
        // A negative key opens nothing.
        if (key < 0)
            return;
        if (RunEntryEditor(window, key, QString()) == QDialog::Accepted) {
            window.RefreshCurrentView();
            // After an accepted edit, the main view is refreshed and the report is rebuilt.
            fill(dialog);
        }
    });
    window.ShowDialog(dialog);
}
