#include "ui/reports/ReportCommands.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Settings.h"
#include "ui/common/DialogRunner.h"
#include "ui/common/GuiGlobals.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainCommands.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/reports/ExportFile.h"
#include "ui/reports/ReportPrinter.h"
#include "ui/reports/ReportSource.h"
#include "ui/views/ItemGrid.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace {

// The heading of exports and printouts, in the language of the window.
QString reportTitle()
{
    return GetLangTextFmt(542, QStringLiteral("Trelvani"));
}

// Where a report file is proposed: the documents folder, named after the open database.
QString proposedPath(const QString& extension)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = QFileInfo(Session::HeldDatabasePath()).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("Trelvani");
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + extension;
}

QString exportFilter(ExportFormat format)
{
    int textId = 369;
    switch (format) {
    case ExportFormat::Text:
        textId = 369;
        break;
    case ExportFormat::Xml:
        textId = 370;
        break;
    case ExportFormat::Excel:
        textId = 371;
        break;
    case ExportFormat::Html:
        textId = 372;
        break;
    }
    return QStringLiteral("%1 (*.%2)").arg(GetLangText(textId), ExportExtension(format));
}

} // namespace

TReportCommands::TReportCommands(TMainFormQV_frm& window) : QObject(&window), m_window(window)
{
    TMainCommands& c = *window.Commands;
    connect(c.miPrintPreviewL, &QAction::triggered, this, &TReportCommands::miPrintPreviewLClick);
    const std::pair<QAction*, ExportFormat> items[] = {{c.miTextfile, ExportFormat::Text},
                                                       {c.miXml, ExportFormat::Xml},
                                                       {c.miExcel, ExportFormat::Excel},
                                                       {c.miHtml, ExportFormat::Html}};
    for (const auto& [item, format] : items) {
        const ExportFormat chosen = format;
        connect(item, &QAction::triggered, this, [this, chosen] { miExcelClick(chosen); });
    }
}

ReportTable TReportCommands::CurrentReport() const
{
    const int level = m_window.cxgPellora->focusedLevel();
    const QString view = GetLangText(level == TItemGrid::CreditCards ? 227 : 226);
    return ReportFromView(*m_window.cxgPellora->focusedView(), reportTitle(), view);
}

void TReportCommands::miPrintPreviewLClick()
{
    m_window.DropStayOnTop();
    bool unmaskedForPrinting = false;
    if (!m_window.Commands->miUnmaskPasswordsL->isChecked() && AskYesNo(GetLangText(231))) {
        WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
        m_window.RefreshCurrentView();
        unmaskedForPrinting = true;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        ReportTable report = CurrentReport();
        // The preview runs while the window goes on (a list may be read again): it keeps its rows.
        report.HoldRows();
        QPrinter printer(QPrinter::HighResolution);
        // Without a printer the report goes into a PDF file, which the print dialog lets one name.
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(proposedPath(QStringLiteral("pdf")));
        }
        SetUpReportPrinter(printer, report);
        QPrintPreviewDialog preview(&printer, &m_window);
        preview.setObjectName(QStringLiteral("PrintPreview"));
        preview.setWindowTitle(GetLangText(539));
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&report](QPrinter* target) {
            QString error;
            if (PrintReportToTarget(report, *target, &error) == 0 && !error.isEmpty())
                ShowError(GetLangTextFmt(660, QDir::toNativeSeparators(target->outputFileName()) +
                                                  QStringLiteral("\n") + error));
        });
        QApplication::restoreOverrideCursor();
        RunModal(preview);
        StorePageSetup(printer);
    }
    m_window.TakeStayOnTopBack();

    if (unmaskedForPrinting) {
        WriteSettingInt(QStringLiteral("PassVisible"), QString(), 0);
        m_window.RefreshCurrentView();
    }
}

QString TReportCommands::ChooseExportPath(ExportFormat format)
{
    QString proposed = proposedPath(ExportExtension(format));
    for (;;) {
        m_window.DropStayOnTop();
        const QString chosen = Messages().chooseSaveFile(GetLangText(366), proposed, exportFilter(format));
        m_window.TakeStayOnTopBack();
        if (chosen.isEmpty())
            return {};
        // The extension may make it another file than the one the dialog saw, so we ask ourselves.
        const QString path = WithExportExtension(chosen, format);
        const QFileInfo existing(path);
        if (!existing.exists() && !existing.isSymLink())
            return path;
        if (AskYesNo(GetLangTextFmt(463, QDir::toNativeSeparators(path))))
            return path;
        // No: the user picks another name, starting from the one refused.
        proposed = path;
    }
}

void TReportCommands::miExcelClick(ExportFormat format)
{
    const QString path = ChooseExportPath(format);
    if (path.isEmpty())
        return;

    // Secrets leave as the list shows them; shown in clear, they leave in clear only when confirmed.
    const bool asked = CurrentReport().HasClearSecrets();
    const bool mask = asked && !AskYesNo(GetLangText(365));
    // The report makes its rows from the view while it is written, so it is taken after the question
    // (whose dialog lets the window change the list meanwhile); clear secrets nobody was asked about
    // leave masked.
    ReportTable report = CurrentReport();
    if (mask || (!asked && report.HasClearSecrets()))
        report.MaskSecrets();

    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool written = ExportReport(report, format, path, &error);
    QApplication::restoreOverrideCursor();
    if (!written) {
        ShowError(GetLangTextFmt(367, QDir::toNativeSeparators(path) + QStringLiteral("\n") + error));
        return;
    }
    ShowStatusText(1, GetLangTextFmt(368, QDir::toNativeSeparators(path)));
}
