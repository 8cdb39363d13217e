#include "ui/import/ImportFlow.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/import/ImportError.h"
#include "db/import/Importer.h"
#include "sync/ImportSource.h"
#include "ui/import/ImportPreviewForm.h"
#include "ui/mainwindow/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>

namespace {

// Reading and checking a large file takes a moment: show the hourglass meanwhile.
struct BusyCursor
{
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

void RunImport(TMainFormQV_frm& window)
{
    const QString path = Messages().chooseOpenFile(GetLangText(454), QDir::homePath(),
                                                   QStringLiteral("CSV (*.csv);;XML (*.xml);;* (*)"));
    if (path.isEmpty())
        return;

    ImportPlan plan;
    ImportReport preview;
    try {
        BusyCursor busy;
        plan = ReadImportFile(path, ImportFormat::Auto, {});
        ImportOptions dryRun;
        dryRun.dryRun = true;
        preview = ImportItems(plan, dryRun);
    } catch (const ImportError& error) {
        ShowError(error.message());
        return;
    } catch (const DbError& error) {
        ShowError(error.message());
        return;
    }

    TImportPreview_frm dialog(path, preview, &window);
    if (window.ShowDialog(dialog) != QDialog::Accepted)
        return;
    try {
        BusyCursor busy;
        ImportItems(plan, {});
        ConnectedMainConnection().commitRetaining();
    } catch (const DbError& error) {
        ShowError(GetLangText(455) + QLatin1Char('\n') + error.message());
        return;
    }
    window.ReopenViews();
    if (HoldsClearSecrets(plan.format) && AskYesNo(GetLangText(434)) && !QFile::remove(path))
        ShowError(GetLangTextFmt(433, path));
}
