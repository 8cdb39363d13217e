/*
 * Builds a read-only dialog from an ImportReport so the user can see what an import would do
 * before anything is written. It shows a summary of the file name, format and item count, then a
 * table of the items to import with their passwords masked, then a table of the rows left out
 * (skipped first, then duplicates) with source line and reason. The helpers in the anonymous
 * namespace give both tables the same look and add one single-line row at a time. The dialog only
 * reports accept or reject, and OK is enabled only when at least one entry or card would be
 * imported.
 */
#include "ui/import/ImportPreviewForm.h"

#include "app/Language.h"
#include "db/ItemListModel.h"
#include "db/import/ImportFormats.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Pixel width that titles in the left-out table are elided to, so the reason column keeps most of
// the width.
const int kLeftOutTitleWidth = 200;

// Creates an empty table with one column per caption; cells cannot be edited, clicks select whole
// rows and the last column stretches. Wrapping starts off, so rows stay one line high unless the
// caller turns it on later.
QTableWidget* makeTable(const QStringList& captions, QWidget* parent)
{
    auto* table = new QTableWidget(0, int(captions.size()), parent);
    table->setHorizontalHeaderLabels(captions);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setWordWrap(false);
    // Tab goes on to the next control; the arrows move within the list.
    table->setTabKeyNavigation(false);
    return table;
}

// Appends the row at the end: with 3 rows present, the new row gets index 3. Each string fills the
// column at the same position, and columns past cells.size() get no item.
void addRow(QTableWidget* table, const QStringList& cells)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
        // Line breaks of notes or group paths would make rows of different heights.
        QString text = cells[column];
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        table->setItem(row, column, new QTableWidgetItem(text));
    }
}

QString lineOf(int line)
{
    // Zero or a negative number means no known source line, so the cell stays empty instead of
    // showing "0".
    return line > 0 ? QString::number(line) : QString();
}

} // namespace

TImportPreview_frm::TImportPreview_frm(const QString& path, const ImportReport& report, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ImportPreview_frm"));
    setWindowTitle(GetLangText(435));
    auto* layout = new QVBoxLayout(this);

    // Entries and cards count alike: 12 entries and 3 cards give 15, the number shown in the
    // summary and the one that enables OK.
    const int count = report.entries + report.cards;
    lSummary = new QLabel(this);
    lSummary->setObjectName(QStringLiteral("lSummary"));
    // Plain text, so markup characters in a file name are shown as they are.
    lSummary->setTextFormat(Qt::PlainText);
    lSummary->setText(QFileInfo(path).fileName() + QLatin1Char('\n') +
                      GetLangTextFmt(457, ImportFormatName(report.format)) + QLatin1Char('\n') +
                      GetLangTextFmt(436, QString::number(count)));
    layout->addWidget(lSummary);

    tvItems = makeTable({GetLangText(25), GetLangText(26), GetLangText(27), GetLangText(28), GetLangText(30)},
                        this);
    tvItems->setObjectName(QStringLiteral("tvItems"));
    tvItems->setAccessibleName(GetLangText(914));
    for (const ImportItem& item : report.imported) {
        // A card shows a fixed text in place of a password. An entry with no password shows an
        // empty cell, so an empty password can be told apart from a masked one. The password
        // itself is never put in the table.
        const QString password = item.card                 ? GetLangText(439)
                                 : item.password.isEmpty() ? QString()
                                                           : MaskText();
        addRow(tvItems, {item.title, item.userName, password, item.group, item.url});
    }
    tvItems->resizeColumnsToContents();
    layout->addWidget(tvItems, 3);

    // Counts every left-out row, including those the report does not list one by one.
    const int leftOut = report.skippedCount + report.duplicateCount;
    lLeftOut = new QLabel(GetLangTextFmt(430, QString::number(report.skippedCount)) + QStringLiteral(", ") +
                              GetLangTextFmt(431, QString::number(report.duplicateCount)),
                          this);
    lLeftOut->setObjectName(QStringLiteral("lLeftOut"));
    layout->addWidget(lLeftOut);
    tvLeftOut =
        makeTable({GetLangTextFmt(456, QString()).trimmed(), GetLangText(25), GetLangText(450)}, this);
    tvLeftOut->setObjectName(QStringLiteral("tvLeftOut"));
    tvLeftOut->setAccessibleName(GetLangText(915));
    // Skipped rows come first, then duplicates, each in report order.
    for (const auto* list : {&report.skipped, &report.duplicates})
        for (const SkippedItem& item : *list)
            addRow(tvLeftOut, {lineOf(item.line), item.title, item.reason});
    // The reason is what the user needs: it takes the rest of the width and wraps, while a long
    // title is cut short (its tooltip holds it whole).
    for (int row = 0; row < tvLeftOut->rowCount(); ++row) {
        // The tooltip is set before eliding, so it still holds the whole title.
        if (QTableWidgetItem* title = tvLeftOut->item(row, 1)) {
            title->setToolTip(title->text());
            title->setText(
                tvLeftOut->fontMetrics().elidedText(title->text(), Qt::ElideRight, kLeftOutTitleWidth));
        }
    }
    // The report lists the first rows of each kind; the rest are counted.
    const int unlisted = leftOut - int(report.skipped.size() + report.duplicates.size());
    // With skippedCount 40 and duplicateCount 5, but only 20 and 5 rows listed, unlisted is 20 and
    // one last row gives that count in the reason column.
    if (unlisted > 0)
        addRow(tvLeftOut, {QString(), QString(), GetLangTextFmt(674, QString::number(unlisted))});
    // Column widths are fitted while wrapping is still off; wrapping is turned on afterwards, so
    // long reasons then make rows taller rather than columns wider.
    tvLeftOut->resizeColumnsToContents();
    tvLeftOut->setWordWrap(true);
    // Whenever a column changes width, row heights are measured again, so wrapped reasons stay
    // fully visible.
    connect(tvLeftOut->horizontalHeader(), &QHeaderView::sectionResized, tvLeftOut,
            &QTableView::resizeRowsToContents);
    // With nothing left out the table is hidden, but the label with its two zero counts still
    // shows.
    tvLeftOut->setVisible(leftOut > 0);
    layout->addWidget(tvLeftOut, 1);

    bbButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbButtons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("bOk"));
    bbButtons->button(QDialogButtonBox::Ok)->setText(GetLangText(420));
    // With nothing to import, only Cancel can close the dialog.
    bbButtons->button(QDialogButtonBox::Ok)->setEnabled(count > 0);
    bbButtons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("bCancel"));
    bbButtons->button(QDialogButtonBox::Cancel)->setText(GetLangText(2));
    connect(bbButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(bbButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(bbButtons);
    resize(760, 520);
    // Row heights are measured after the dialog has its size, so wrapping follows the widths the
    // table has at that point.
    tvLeftOut->resizeRowsToContents();
}
