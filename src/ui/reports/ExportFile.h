#pragma once

#include "ui/reports/ReportWriters.h"

// The file extension of a format, without the dot.
QString ExportExtension(ExportFormat format);
// The path with the format's extension appended unless it already ends in it (any letter case).
QString WithExportExtension(const QString& path, ExportFormat format);

// Writes the report to the path in the format. The file is readable by the user only (0600), and
// it appears whole or not at all: an existing file (or a link planted at the path, which is not
// followed) is replaced only after the new one was written.
// On failure the error says why, in the system's words.
bool ExportReport(const ReportTable& report, ExportFormat format, const QString& path, QString* error);
