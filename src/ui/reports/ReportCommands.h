#pragma once

#include "ui/reports/ReportTable.h"
#include "ui/reports/ReportWriters.h"

#include <QObject>

class TMainFormQV_frm;

// The main window's Print Preview and its four Export items, over the focused list as displayed.
class TReportCommands : public QObject
{
    Q_OBJECT
public:
    explicit TReportCommands(TMainFormQV_frm& window);

    // The report of the focused list as it is displayed now.
    ReportTable CurrentReport() const;

public Q_SLOTS:
    // Offers to print the passwords in clear when they are masked, shows the preview, and masks them
    // again afterwards.
    void miPrintPreviewLClick();
    // The four Export items: the file name, the question before secrets leave in clear, the file.
    void miExcelClick(ExportFormat format);

private:
    // The export file's name with its extension; an existing file only after Yes to replacing it.
    // Empty when the user cancelled.
    QString ChooseExportPath(ExportFormat format);

    TMainFormQV_frm& m_window;
};
