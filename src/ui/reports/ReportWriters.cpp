/*
 * Turns a ReportTable into four export forms: tab-separated text, XML and HTML written to a
 * QIODevice, and an .xlsx workbook written to a path through libxlsxwriter. Each writer walks the
 * rows in order through report.row(index). A group row carries only a caption, and every other row
 * gives cells matched to report.columns by index. Text and HTML go through PieceWriter, which
 * converts and writes about 64K characters at a time and wipes each piece afterwards; XML goes
 * straight through QXmlStreamWriter. The ReportAs* functions run the matching writer into an
 * in-memory buffer and return its bytes.
 */
#include "ui/reports/ReportWriters.h"

#include "app/Language.h"
#include "app/SafeText.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamWriter>
#include <functional>
#include <xlsxwriter.h>

namespace {

// A value on one line of the text file.
QString oneLine(QString value)
{
    // Each tab, CR and LF becomes one space, so the length is unchanged and a value can never
    // split a column or a line: "a\tb\r\n" becomes "a b" followed by two spaces.
    for (QChar& c : value) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    }
    return value;
}

// XML 1.0 cannot hold the C0 controls other than tab, line feed and carriage return, not even as
// character references. They are written as their control pictures ("␁"), and the value says so in
// an attribute: a value is never changed without a mark.
bool xmlForbidden(QChar c)
{
    return c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

QString xmlShown(QString text, bool* replaced = nullptr)
{
    for (QChar& c : text) {
        if (xmlForbidden(c)) {
            // Control pictures sit at U+2400 plus the control's code, so U+0001 becomes U+2401 and
            // U+001B becomes U+241B, one character for one.
            c = QChar(0x2400 + c.unicode());
            // The flag is only ever set to true here, so the caller must start it at false.
            if (replaced)
                *replaced = true;
        }
    }
    return text;
}

void writeXmlValue(QXmlStreamWriter& xml, const QString& value)
{
    bool replaced = false;
    const QString shown = xmlShown(value, &replaced);
    // The attribute must come before writeCharacters, because QXmlStreamWriter takes attributes
    // only while the start tag is still open.
    if (replaced)
        xml.writeAttribute(QStringLiteral("controls"), QStringLiteral("shown"));
    xml.writeCharacters(shown);
}

// HTML text: markup escaped; tab and line feed as they are, a carriage return as its reference, and the
// other controls (which HTML allows neither raw nor as references) in their visible form.
QString htmlText(const QString& text)
{
    // Splitting on CR first keeps carriage returns out of VisibleText. Each part is escaped before
    // the join, so the inserted "&#13;" is not escaped again: "a\rb" gives "a&#13;b".
    QStringList parts = text.split(QLatin1Char('\r'));
    for (QString& part : parts)
        part = VisibleText(part, true).toHtmlEscaped();
    return parts.join(QLatin1String("&#13;"));
}

} // namespace

namespace {

// Text written to a device in pieces of a bounded size; each piece is overwritten once written, as it
// may hold secrets.
class PieceWriter
{
public:
    explicit PieceWriter(QIODevice& device) : m_device(device) { m_piece.reserve(kPiece + 4096); }
    // Destruction wipes whatever was not flushed, but does not write it; only finish() writes the
    // last piece.
    ~PieceWriter() { wipe(); }
    PieceWriter& operator<<(const QString& text)
    {
        m_piece += text;
        // A piece is flushed once it reaches kPiece characters, so it can run past that by the
        // length of the last text appended, and one very long value goes out as one piece.
        if (m_piece.size() >= kPiece)
            flush();
        return *this;
    }
    bool finish(QString* error)
    {
        flush();
        if (!m_ok && error)
            *error = m_device.errorString();
        return m_ok;
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;
    void flush()
    {
        QByteArray bytes = m_piece.toUtf8();
        // After the first failed or short write, later pieces are still converted and wiped but no
        // longer written, so the output stops at the failure instead of skipping a piece.
        if (m_ok && m_device.write(bytes) != bytes.size())
            m_ok = false;
        // The UTF-8 copy holds the same text as the piece, so it is zeroed as well.
        bytes.fill('\0');
        wipe();
    }
    void wipe()
    {
        m_piece.fill(QChar(0));
        m_piece.resize(0);
    }

    QIODevice& m_device;
    QString m_piece;
    bool m_ok = true;
};

// The writer's output goes into a QBuffer over a local QByteArray, and those bytes are returned.
QByteArray intoBytes(const std::function<bool(QIODevice&)>& write)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    write(buffer);
    return data;
}

} // namespace

bool WriteReportText(const ReportTable& report, QIODevice& device, QString* error)
{
    // The UTF-8 byte-order mark is written on its own before any piece; if it cannot be written
    // whole, nothing else is written.
    if (device.write("\xEF\xBB\xBF") != 3) {
        if (error)
            *error = device.errorString();
        return false;
    }
    PieceWriter out(device);
    QStringList captions;
    for (const ReportColumn& column : report.columns)
        captions << oneLine(column.caption);
    out << captions.join(QLatin1Char('\t')) << QStringLiteral("\r\n");
    for (int index = 0; index < report.rowCount(); ++index) {
        const ReportRow row = report.row(index);
        if (row.group) {
            out << oneLine(row.caption) << QStringLiteral("\r\n");
            continue;
        }
        QStringList cells;
        for (const QString& cell : row.cells)
            cells << oneLine(cell);
        // Cells are joined as the row holds them, so a row with fewer cells than columns gives a
        // shorter line, and extra cells are written too.
        out << cells.join(QLatin1Char('\t')) << QStringLiteral("\r\n");
    }
    return out.finish(error);
}

QByteArray ReportAsText(const ReportTable& report)
{
    return intoBytes([&](QIODevice& device) { return WriteReportText(report, device, nullptr); });
}

bool WriteReportXml(const ReportTable& report, const QString& programVersion, QIODevice& device,
                    QString* error)
{
    QXmlStreamWriter xml(&device);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("TrelvaniExport"));
    xml.writeAttribute(QStringLiteral("version"), programVersion);
    xml.writeAttribute(QStringLiteral("title"), xmlShown(report.title));
    xml.writeAttribute(QStringLiteral("view"), xmlShown(report.view));
    xml.writeStartElement(QStringLiteral("Columns"));
    for (const ReportColumn& column : report.columns) {
        xml.writeStartElement(QStringLiteral("Column"));
        xml.writeAttribute(QStringLiteral("field"), column.field);
        writeXmlValue(xml, column.caption);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    // Groups are not nested in the rows: each Group element stays open over the items after it
    // until the next group row or the end, and items before the first group sit directly under the
    // root.
    bool inGroup = false;
    for (int index = 0; index < report.rowCount(); ++index) {
        const ReportRow row = report.row(index);
        if (row.group) {
            if (inGroup)
                xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("Group"));
            bool replaced = false;
            // The caption is an attribute here, so its controls mark must follow at once, before
            // any Item child closes the start tag.
            xml.writeAttribute(QStringLiteral("caption"), xmlShown(row.caption, &replaced));
            if (replaced)
                xml.writeAttribute(QStringLiteral("controls"), QStringLiteral("shown"));
            inGroup = true;
            continue;
        }
        xml.writeStartElement(QStringLiteral("Item"));
        for (int c = 0; c < report.columns.size(); ++c) {
            xml.writeStartElement(QStringLiteral("Value"));
            xml.writeAttribute(QStringLiteral("field"), report.columns[c].field);
            // Each Item has exactly one Value per column: value(c) gives an empty string where the
            // row is short, and cells past the last column are left out.
            writeXmlValue(xml, row.cells.value(c));
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    if (inGroup)
        xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    // The message comes from the device, so it describes a failed write.
    if (xml.hasError()) {
        if (error)
            *error = device.errorString();
        return false;
    }
    return true;
}

QByteArray ReportAsXml(const ReportTable& report, const QString& programVersion)
{
    return intoBytes(
        [&](QIODevice& device) { return WriteReportXml(report, programVersion, device, nullptr); });
}

bool WriteReportHtml(const ReportTable& report, QIODevice& device, QString* error)
{
    PieceWriter html(device);
    html << QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>%1</title>\n")
                .arg(htmlText(report.title));
    html << QStringLiteral("<style>\nbody { font-family: sans-serif; font-size: 10pt; }\n"
                           "table { border-collapse: collapse; }\n"
                           "th, td { text-align: left; padding: 2px 8px; border-bottom: 1px solid #ddd; }\n"
                           "tbody tr:nth-child(even) { background: #eeeeee; }\n"
                           "tr.group th { background: #e4e7eb; }\n</style>\n</head>\n<body>\n");
    html << QStringLiteral("<h1>%1</h1>\n<h2>%2</h2>\n<table>\n<thead>\n<tr>")
                .arg(htmlText(report.title), htmlText(report.view));
    for (const ReportColumn& column : report.columns)
        html << QStringLiteral("<th>%1</th>").arg(htmlText(column.caption));
    html << QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (int index = 0; index < report.rowCount(); ++index) {
        const ReportRow row = report.row(index);
        if (row.group) {
            // colspan is at least 1, so a report without columns still gets a valid cell; with 5
            // columns it is colspan="5".
            html << QStringLiteral("<tr class=\"group\"><th colspan=\"%1\">%2</th></tr>\n")
                        .arg(qMax(1, int(report.columns.size())))
                        .arg(htmlText(row.caption));
            continue;
        }
        html << QStringLiteral("<tr>");
        for (int c = 0; c < report.columns.size(); ++c)
            html << QStringLiteral("<td>%1</td>").arg(htmlText(row.cells.value(c)));
        html << QStringLiteral("</tr>\n");
    }
    html << QStringLiteral("</tbody>\n</table>\n</body>\n</html>\n");
    return html.finish(error);
}

QByteArray ReportAsHtml(const ReportTable& report)
{
    return intoBytes([&](QIODevice& device) { return WriteReportHtml(report, device, nullptr); });
}

bool WriteReportWorkbook(const ReportTable& report, const QString& path, QString* error)
{
    const QByteArray file = path.toLocal8Bit();
    lxw_workbook* workbook = workbook_new(file.constData());
    // With no workbook there is no sheet to write to, so the function stops here with a language
    // text as the reason.
    if (!workbook) {
        if (error)
            *error = GetLangText(325);
        return false;
    }
    // Sheet names are at most 31 characters and may not hold some signs.
    QString sheetName = report.view;
    sheetName.remove(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]")));
    sheetName = sheetName.left(31);
    const QByteArray sheetBytes = sheetName.toUtf8();
    lxw_worksheet* sheet =
        workbook_add_worksheet(workbook, sheetBytes.isEmpty() ? nullptr : sheetBytes.constData());
    lxw_format* heading = workbook_add_format(workbook);
    format_set_bold(heading);
    format_set_bottom(heading, LXW_BORDER_THIN);
    lxw_format* group = workbook_add_format(workbook);
    format_set_bold(group);
    format_set_bg_color(group, 0xE4E7EB);
    lxw_format* shaded = workbook_add_format(workbook);
    format_set_bg_color(shaded, 0xEEEEEE);

    for (int c = 0; c < report.columns.size(); ++c) {
        // Excel measures widths in characters of its default font: about 7 pixels each.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(4.0, report.columns[c].width / 7.0),
                             nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), report.columns[c].caption.toUtf8().constData(),
                               heading);
    }
    lxw_row_t line = 1;
    int dataRow = 0;
    for (int index = 0; index < report.rowCount(); ++index) {
        const ReportRow row = report.row(index);
        if (row.group) {
            const QByteArray caption = row.caption.toUtf8();
            // A merge needs at least two cells, so one column (or none) gets a plain cell in
            // column 0 instead.
            if (report.columns.size() > 1)
                worksheet_merge_range(sheet, line, 0, line, lxw_col_t(report.columns.size() - 1),
                                      caption.constData(), group);
            else
                worksheet_write_string(sheet, line, 0, caption.constData(), group);
            ++line;
            // dataRow restarts after each group, so the first item under every group is unshaded.
            dataRow = 0;
            continue;
        }
        // Odd counts are shaded: items 0, 2 and 4 after a group use the default format, and items
        // 1, 3 and 5 use the grey one.
        lxw_format* format = dataRow % 2 == 1 ? shaded : nullptr;
        for (int c = 0; c < report.columns.size(); ++c) {
            // Every value is written as text, so that Excel takes nothing for a number or a formula.
            worksheet_write_string(sheet, line, lxw_col_t(c), row.cells.value(c).toUtf8().constData(),
                                   format);
        }
        ++line;
        ++dataRow;
    }
    // Freezing below row 0 keeps the captions in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 0);
    // workbook_close writes the file and frees the workbook with its sheets and formats, so it
    // comes last. Its error is the only write failure reported.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}
