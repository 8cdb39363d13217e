/*
 * Maps export formats to file extensions and writes a report in one of four formats. Excel goes
 * through a temporary workbook file that is read back and passed to WriteSecretFile. Text, XML and
 * HTML are streamed into a SecretFile device, which is committed only after its writer succeeded.
 */
#include "ui/reports/ExportFile.h"

#include "app/SecretFile.h"
#include "ui/common/VersionInfo.h"

#include <QFile>
#include <QTemporaryDir>

QString ExportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Xml:
        return QStringLiteral("xml");
    case ExportFormat::Excel:
        return QStringLiteral("xlsx");
    case ExportFormat::Html:
        return QStringLiteral("html");
    }
    // A value outside the four cases yields an empty extension.
    return {};
}

QString WithExportExtension(const QString& path, ExportFormat format)
{
    const QString extension = QLatin1Char('.') + ExportExtension(format);
    // An empty path is returned unchanged; "list.TXT" for Text stays as is, while "list" becomes
    // "list.txt".
    if (path.isEmpty() || path.endsWith(extension, Qt::CaseInsensitive))
        return path;
    if (format == ExportFormat::Html && path.endsWith(QStringLiteral(".htm"), Qt::CaseInsensitive))
        return path;
    return path + extension;
}

bool ExportReport(const ReportTable& report, ExportFormat format, const QString& path, QString* error)
{
    if (format == ExportFormat::Excel) {
        // The workbook library writes a file of its own: it goes into a folder only the user can
        // enter, and is then saved to its place like the other formats.
        QTemporaryDir folder;
        // QTemporaryDir removes the folder and the workbook when it goes out of scope, after the
        // bytes were read.
        const QString workbook = folder.filePath(QStringLiteral("export.xlsx"));
        if (!folder.isValid()) {
            if (error)
                *error = folder.errorString();
            return false;
        }
        if (!WriteReportWorkbook(report, workbook, error))
            return false;
        QFile file(workbook);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = file.errorString();
            return false;
        }
        return WriteSecretFile(path, file.readAll(), error);
    }
    // The other formats go to the file as their rows are made: a long list is never held whole.
    SecretFile file(path);
    if (!file.open(error))
        return false;
    bool written = false;
    switch (format) {
    case ExportFormat::Text:
        written = WriteReportText(report, file.device(), error);
        break;
    case ExportFormat::Xml: {
        const TVersionInfo version;
        // The version is written as four dot-separated numbers, e.g. 5.2.0.118.
        written = WriteReportXml(report,
                                 QStringLiteral("%1.%2.%3.%4")
                                     .arg(version.MajorVersion())
                                     .arg(version.MinorVersion())
                                     .arg(version.ReleaseVersion())
                                     .arg(version.Build()),
                                 file.device(), error);
        break;
    }
    case ExportFormat::Html:
        written = WriteReportHtml(report, file.device(), error);
        break;
    case ExportFormat::Excel:
        break;
    }
    // commit runs only when the writer returned true.
    return written && file.commit(error);
}
