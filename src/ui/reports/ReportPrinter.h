#pragma once

#include "ui/reports/ReportTable.h"

class QPrinter;

// The printed report: the page set-up the user chose last (A4 upright, margins of 12.7 mm on every
// side at first), a header and a footer 6.35 mm from the
// paper's edges (the title and the date; the page number), the title and the view on the first
// page, the column captions on every page, the columns in the proportions of their widths on
// screen (narrowed to the page when wider, widened where a text is cut and the page has room),
// every second row shaded grey.
void SetUpReportPrinter(QPrinter& printer, const ReportTable& report);
// Paints the report on the printer, one page after the other. Returns the number of pages.
int PrintReport(const ReportTable& report, QPrinter& printer);
// PrintReport for the print preview's target: a PDF file is written as a secret file (0600, moved
// to its path whole, a link planted there replaced and not followed). Returns the number of pages,
// 0 with the reason on failure.
int PrintReportToTarget(const ReportTable& report, QPrinter& printer, QString* error);

// The page set-up (paper, orientation, margins) is kept in the settings from one print to the next.
void StorePageSetup(const QPrinter& printer);
void RestorePageSetup(QPrinter& printer);
