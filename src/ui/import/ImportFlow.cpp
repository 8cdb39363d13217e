#include "ui/import/ImportFlow.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Savepoint.h"
#include "db/import/ImportError.h"
#include "db/import/Importer.h"
#include "sync/ImportSource.h"
#include "ui/import/ImportPreviewForm.h"
#include "ui/mainwindow/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
                                                   QStringLiteral("CSV (*.csv);;XML (*.xml);;") +
                                                       GetLangText(549) + QStringLiteral(" (*)"));
    if (path.isEmpty())
        return;

    // The file is read twice, for the preview and for the import, a piece at a time each: whatever its
    // size, it is never held whole. What the preview showed must be what is imported.
    const QFileInfo previewed(path);
    const qint64 size = previewed.size();
    const QDateTime modified = previewed.lastModified();
    const auto unchanged = [&] {
        const QFileInfo now(path);
        return now.size() == size && now.lastModified() == modified;
    };
    ImportReport preview;
    try {
        BusyCursor busy;
        ImportOptions dryRun;
        dryRun.dryRun = true;
        preview = ImportItems(*OpenImportFile(path, ImportFormat::Auto, {}), dryRun);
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
        if (!unchanged())
            throw ImportError(GetLangText(675));
        // A change while it is read undoes the import.
        DbSavepoint whole(ConnectedMainConnection());
        ImportItems(*OpenImportFile(path, ImportFormat::Auto, {}), {});
        if (!unchanged())
            throw ImportError(GetLangText(675));
        whole.release();
        ConnectedMainConnection().commitRetaining();
    } catch (const ImportError& error) {
        ShowError(error.message());
        return;
    } catch (const DbError& error) {
        ShowError(GetLangText(455) + QLatin1Char('\n') + error.message());
        return;
    }
    window.ReopenViews();
    if (HoldsClearSecrets(preview.format) && AskYesNo(GetLangText(434)) && !QFile::remove(path))
        ShowError(GetLangTextFmt(433, path));
}
