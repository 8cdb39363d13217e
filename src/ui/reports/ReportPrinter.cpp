/*
 * Lays a ReportTable out on printer pages, paints it, and keeps the page set-up in the settings
 * between prints. SetUpReportPrinter starts from A4 portrait with 12.7 mm margins and lets
 * RestorePageSetup override each stored value it can read. PrintReport measures the page once,
 * splits the rows into pages, then paints each page: header, footer, the title on page one, column
 * captions and rows. PrintReportToTarget sends PDF output to a SecretFile's temporary path and
 * commits it only when pages were painted.
 */
#include "ui/reports/ReportPrinter.h"

#include "app/Language.h"
#include "app/SecretFile.h"
#include "app/Settings.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

namespace {

// Millimetres, turned into device pixels by mm(); 12.7 is half of 25.4 and 6.35 a quarter.
const double kMarginMm = 12.7;
const double kHeaderMm = 6.35;
// The lighter grey shades every second data row, the darker one the group rows.
const QColor kShade(0xEE, 0xEE, 0xEE);
const QColor kGroupShade(0xDD, 0xDD, 0xDD);

// Everything the pages need, measured once for the printer.
struct PageGeometry
{
    // The paper in device pixels with its corner at the origin; body is the paper less the
    // margins.
    QRectF paper;
    QRectF body;
    double rowHeight = 0;
    double titleHeight = 0;
    // One width per report column, in the printer's device pixels.
    QList<double> columnWidths;
};

double mm(const QPrinter& printer, double millimetres)
{
    // For example, 12.7 mm at 600 dpi gives 12.7 / 25.4 * 600 = 300 pixels.
    return millimetres / 25.4 * printer.resolution();
}

// The width each column's texts need on the page, captions in bold.
QList<double> neededWidths(const ReportTable& report, QPrinter& printer, const QFont& font, const QFont& bold,
                           double pad)
{
    // Bound to the printer, so the advances are in device pixels, not screen pixels.
    const QFontMetricsF plain(font, &printer);
    const QFontMetricsF strong(bold, &printer);
    QList<double> needed;
    for (int c = 0; c < report.columns.size(); ++c) {
        double width = strong.horizontalAdvance(report.columns[c].caption);
        for (int index = 0; index < report.rowCount(); ++index) {
            // Group rows are skipped: their caption spans the whole band, not a column.
            if (!report.isGroupRow(index))
                width = qMax(width, plain.horizontalAdvance(report.row(index).cells.value(c)));
        }
        // drawCells insets each cell by pad on both sides and truncates its width to an int; the
        // extra pixel keeps a text that fits exactly from being elided.
        needed << width + 2 * pad + 1;
    }
    return needed;
}

PageGeometry measure(const ReportTable& report, QPrinter& printer, const QFont& font, const QFont& bold,
                     const QFont& title)
{
    PageGeometry g;
    g.paper = printer.paperRect(QPrinter::DevicePixel);
    // setFullPage(true) makes the painter count from the paper's corner, so the margins are
    // subtracted here by hand.
    g.paper.moveTo(0, 0);
    const QMargins margins = printer.pageLayout().marginsPixels(printer.resolution());
    g.body = g.paper.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
    g.rowHeight = QFontMetricsF(font, &printer).height() * 1.5;
    // The title block holds the title font 2.2 times plus one row, the gap before the captions.
    g.titleHeight = QFontMetricsF(title, &printer).height() * 2.2 + g.rowHeight;
    // Screen pixels are taken at 96 to the inch; columns wider than the page together are narrowed.
    double total = 0;
    for (const ReportColumn& column : report.columns)
        total += column.width * printer.resolution() / 96.0;
    // For example, screen widths 300 and 500 at 600 dpi give 1875 + 3125 = 5000; a body 4000 wide
    // gives scale 0.8 and widths 1500 and 2500.
    const double scale = total > g.body.width() ? g.body.width() / total : 1.0;
    for (const ReportColumn& column : report.columns)
        g.columnWidths << column.width * printer.resolution() / 96.0 * scale;
    // The room the page has beyond the screen's widths goes to the columns whose texts would be cut,
    // in proportion to what they miss; only what does not fit the page is shortened.
    const QList<double> needed = neededWidths(report, printer, font, bold, g.rowHeight * 0.2);
    // spare is the body width the columns leave; after narrowing it is about zero, so no column is
    // widened.
    double spare = g.body.width();
    double missing = 0;
    for (int c = 0; c < g.columnWidths.size(); ++c) {
        spare -= g.columnWidths[c];
        missing += qMax(0.0, needed[c] - g.columnWidths[c]);
    }
    if (spare > 0 && missing > 0) {
        // Each cut column gets the same share of its shortfall: spare 600 and missing 1200 give
        // 0.5; share is capped at 1 so no column exceeds its need.
        const double share = qMin(1.0, spare / missing);
        for (int c = 0; c < g.columnWidths.size(); ++c)
            g.columnWidths[c] += qMax(0.0, needed[c] - g.columnWidths[c]) * share;
    }
    return g;
}

// The rows of each page: the first page also holds the title.
QList<QPair<int, int>> paginate(const ReportTable& report, const PageGeometry& g)
{
    QList<QPair<int, int>> pages;
    int row = 0;
    // A do-while, so an empty report still gets one page (0, 0) with its title and captions.
    do {
        // The captions row is taken off every page, the title block off the first only.
        const double room = g.body.height() - (pages.isEmpty() ? g.titleHeight : 0) - g.rowHeight;
        // At least one row per page, so the loop always advances even when a row is taller than
        // the room.
        const int fits = qMax(1, int(room / g.rowHeight));
        const int end = qMin(report.rowCount(), row + fits);
        pages << qMakePair(row, end);
        row = end;
    } while (row < report.rowCount());
    return pages;
}

void drawCells(QPainter& painter, const PageGeometry& g, double top, const QStringList& cells)
{
    double left = g.body.left();
    const double pad = g.rowHeight * 0.2;
    for (int c = 0; c < g.columnWidths.size(); ++c) {
        // Text is elided on the right to the cell's inner width; the next column starts after the
        // full width, so cells line up with the underline.
        const QRectF cell(left + pad, top, g.columnWidths[c] - 2 * pad, g.rowHeight);
        const QString text =
            painter.fontMetrics().elidedText(cells.value(c), Qt::ElideRight, int(cell.width()));
        painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, text);
        left += g.columnWidths[c];
    }
}

// The settings section that holds the page set-up.
const QString kSection = QStringLiteral("Options\\Print");

} // namespace

void StorePageSetup(const QPrinter& printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The margins are stored in millimetres as four numbers joined by ';', in the form
    // RestorePageSetup reads back.
    WriteSettingStr(QStringLiteral("PaperSize"), kSection, layout.pageSize().key());
    WriteSettingStr(QStringLiteral("Orientation"), kSection,
                    layout.orientation() == QPageLayout::Landscape ? QStringLiteral("Landscape")
                                                                   : QStringLiteral("Portrait"));
    WriteSettingStr(QStringLiteral("Margins"), kSection,
                    QStringLiteral("%1;%2;%3;%4")
                        .arg(margins.left())
                        .arg(margins.top())
                        .arg(margins.right())
                        .arg(margins.bottom()));
}

void RestorePageSetup(QPrinter& printer)
{
    // Each value on its own: one that is missing or cannot be read keeps the default.
    const QString key = ReadSettingStr(QStringLiteral("PaperSize"), kSection);
    // A linear search of every page size id for the stored key; an empty or unknown key leaves the
    // paper as it is.
    for (int id = 0; id <= int(QPageSize::LastPageSize) && !key.isEmpty(); ++id) {
        const auto size = QPageSize::PageSizeId(id);
        if (QPageSize::key(size) == key) {
            printer.setPageSize(QPageSize(size));
            break;
        }
    }
    const QString orientation = ReadSettingStr(QStringLiteral("Orientation"), kSection);
    // Any value other than these two leaves the orientation unchanged.
    if (orientation == QLatin1String("Landscape"))
        printer.setPageOrientation(QPageLayout::Landscape);
    else if (orientation == QLatin1String("Portrait"))
        printer.setPageOrientation(QPageLayout::Portrait);
    const QStringList parts = ReadSettingStr(QStringLiteral("Margins"), kSection).split(QLatin1Char(';'));
    // One unreadable, negative or 100 mm and wider value rejects all four: "12.7;12.7;12.7;x" sets
    // no margin.
    if (parts.size() == 4) {
        double value[4];
        bool ok = true;
        for (int i = 0; i < 4 && ok; ++i) {
            value[i] = parts[i].toDouble(&ok);
            ok = ok && value[i] >= 0 && value[i] < 100;
        }
        if (ok)
            printer.setPageMargins(QMarginsF(value[0], value[1], value[2], value[3]),
                                   QPageLayout::Millimeter);
    }
}

void SetUpReportPrinter(QPrinter& printer, const ReportTable& report)
{
    // Defaults first, so that RestorePageSetup only overrides what it can read.
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm), QPageLayout::Millimeter);
    RestorePageSetup(printer);
    // After the margins, so that measure() sees the paper's full rectangle and the margins as
    // given.
    printer.setFullPage(true);
    printer.setDocName(report.title);
    printer.setCreator(QStringLiteral("Trelvani"));
}

int PrintReport(const ReportTable& report, QPrinter& printer)
{
    QPainter painter;
    // Returns 0 pages when painting cannot begin on the printer.
    if (!painter.begin(&printer))
        return 0;
    QFont font(QStringLiteral("Sans Serif"), 9);
    QFont bold = font;
    bold.setBold(true);
    QFont small(QStringLiteral("Sans Serif"), 8);
    QFont title(QStringLiteral("Sans Serif"), 16);
    title.setBold(true);
    const PageGeometry g = measure(report, printer, font, bold, title);
    const QList<QPair<int, int>> pages = paginate(report, g);
    // Taken once, so every page shows the same date and time.
    const QString printed = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    const double headerLine = mm(printer, kHeaderMm);
    // The table may be narrower than the body; the bands and the underline span only the table.
    const double tableWidth = [&g] {
        double width = 0;
        for (double column : g.columnWidths)
            width += column;
        return width;
    }();

    for (int page = 0; page < pages.size(); ++page) {
        if (page > 0)
            printer.newPage();
        // Header and footer in the margins.
        painter.setPen(Qt::darkGray);
        painter.setFont(small);
        // The header runs from headerLine down to the top margin, title on the left and date on
        // the right; the footer ends headerLine above the paper's bottom and holds the page number
        // as "n/total".
        const QRectF header(g.body.left(), headerLine, g.body.width(), g.body.top() - headerLine);
        painter.drawText(header, Qt::AlignLeft | Qt::AlignTop, report.title);
        painter.drawText(header, Qt::AlignRight | Qt::AlignTop, printed);
        const QRectF footer(g.body.left(), g.body.bottom(), g.body.width(),
                            g.paper.height() - headerLine - g.body.bottom());
        painter.drawText(footer, Qt::AlignHCenter | Qt::AlignBottom,
                         GetLangTextFmt(373, QStringLiteral("%1/%2").arg(page + 1).arg(pages.size())));
        painter.setPen(Qt::black);

        double top = g.body.top();
        if (page == 0) {
            painter.setFont(title);
            // The view caption is drawn in the last row of the title's rectangle, leaving one
            // row's gap before the captions.
            painter.drawText(QRectF(g.body.left(), top, g.body.width(), g.titleHeight - g.rowHeight),
                             Qt::AlignLeft | Qt::AlignTop, report.title + QLatin1Char('\n'));
            painter.setFont(bold);
            painter.drawText(
                QRectF(g.body.left(), top + g.titleHeight - 2 * g.rowHeight, g.body.width(), g.rowHeight),
                Qt::AlignLeft | Qt::AlignVCenter, report.view);
            top += g.titleHeight;
        }
        // Column captions, underlined.
        painter.setFont(bold);
        QStringList captions;
        for (const ReportColumn& column : report.columns)
            captions << column.caption;
        // Captions are repeated on every page, then underlined across the table.
        drawCells(painter, g, top, captions);
        top += g.rowHeight;
        painter.drawLine(QPointF(g.body.left(), top), QPointF(g.body.left() + tableWidth, top));

        painter.setFont(font);
        int dataRow = 0;
        // The shading counter is rebuilt from all earlier rows so that it carries across pages: it
        // resets at each group row, so G, D, D, D give 3 before index 4, which is then shaded.
        for (int i = 0; i < pages[page].first; ++i)
            dataRow = report.isGroupRow(i) ? 0 : dataRow + 1;
        for (int i = pages[page].first; i < pages[page].second; ++i) {
            // Each row is asked for anew, so made rows come from the source with the mask applied.
            const ReportRow row = report.row(i);
            const QRectF band(g.body.left(), top, tableWidth, g.rowHeight);
            if (row.group) {
                painter.fillRect(band, kGroupShade);
                painter.setFont(bold);
                painter.drawText(band.adjusted(g.rowHeight * 0.2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                                 row.caption);
                painter.setFont(font);
                dataRow = 0;
            } else {
                if (dataRow % 2 == 1)
                    painter.fillRect(band, kShade);
                drawCells(painter, g, top, row.cells);
                ++dataRow;
            }
            top += g.rowHeight;
        }
    }
    painter.end();
    // The page count; 0 only when painting could not begin.
    return int(pages.size());
}

int PrintReportToTarget(const ReportTable& report, QPrinter& printer, QString* error)
{
    const QString target = printer.outputFileName();
    // Only printing into a file writes anything; the preview paints on its own engine.
    if (target.isEmpty() || !printer.paintEngine() || printer.paintEngine()->type() != QPaintEngine::Pdf)
        return PrintReport(report, printer);
    SecretFile file(target);
    // The secret file is opened first; on failure its open has filled error.
    if (!file.open(error))
        return 0;
    // Painting goes to the temporary path; the chosen name is put back afterwards, whatever the
    // outcome.
    printer.setOutputFileName(file.temporaryPath());
    const int pages = PrintReport(report, printer);
    printer.setOutputFileName(target);
    // No pages means painting could not begin; the file device's error is given as the reason.
    if (pages == 0) {
        if (error)
            *error = file.device().errorString();
        return 0;
    }
    // The temporary file reaches the target path only through commit; a failed commit also gives
    // 0.
    return file.commit(error) ? pages : 0;
}
