#pragma once

#include "ui/reports/ReportTable.h"

#include <QByteArray>
#include <QString>

class QIODevice;

// The four export formats. None of them writes a secret the report does not hold: the caller decides
// whether the secret cells are masked.
enum class ExportFormat
{
    Text,
    Xml,
    Excel,
    Html
};

// The text, XML and HTML forms below written to a device as the rows are made, in pieces of a bounded
// size; false with the device's reason when writing failed.
bool WriteReportText(const ReportTable& report, QIODevice& device, QString* error);
bool WriteReportXml(const ReportTable& report, const QString& programVersion, QIODevice& device,
                    QString* error);
bool WriteReportHtml(const ReportTable& report, QIODevice& device, QString* error);
// Tab-separated UTF-8 text with a byte-order mark: the captions, then one line per row; a group row
// is its caption alone. Tabs and line breaks inside a value become blanks. Lines end in CR LF.
QByteArray ReportAsText(const ReportTable& report);
// XML, UTF-8; the layout is described in docs/export-formats.md.
QByteArray ReportAsXml(const ReportTable& report, const QString& programVersion);
// An HTML page (also well-formed XML) with one table; every value is escaped.
QByteArray ReportAsHtml(const ReportTable& report);
// An Excel workbook (.xlsx) with one sheet; written to the path by the workbook library.
bool WriteReportWorkbook(const ReportTable& report, const QString& path, QString* error);
