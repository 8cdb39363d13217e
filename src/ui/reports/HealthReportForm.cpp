#include "ui/reports/HealthReportForm.h"

#include "app/Language.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

THealthReport_frm::THealthReport_frm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("HealthReport_frm"));
    setWindowTitle(GetLangText(440));
    auto* layout = new QVBoxLayout(this);
    lSummary = new QLabel(this);
    lSummary->setObjectName(QStringLiteral("lSummary"));
    lSummary->setWordWrap(true);
    layout->addWidget(lSummary);

    tvFindings = new QTableWidget(0, 2, this);
    tvFindings->setObjectName(QStringLiteral("tvFindings"));
    tvFindings->setHorizontalHeaderLabels({GetLangText(451), GetLangText(450)});
    tvFindings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvFindings->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvFindings->setSelectionMode(QAbstractItemView::SingleSelection);
    tvFindings->setAlternatingRowColors(true);
    tvFindings->verticalHeader()->hide();
    tvFindings->horizontalHeader()->setStretchLastSection(true);
    tvFindings->setSortingEnabled(true);
    // Tab goes on to OK; the arrows move within the list.
    tvFindings->setTabKeyNavigation(false);
    tvFindings->setAccessibleName(GetLangText(913));
    connect(tvFindings, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { Q_EMIT openEntryRequested(KeyOfRow(row)); });
    layout->addWidget(tvFindings, 1);

    // An OK button like every other dialog's: no style's close picture (a red cross) on it.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setObjectName(QStringLiteral("bOk"));
    ok->setText(GetLangText(1));
    ok->setIcon(QIcon());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Made smaller, the findings' captions and the summary were cut to a few letters.
    setMinimumSize(fontMetrics().averageCharWidth() * 56, fontMetrics().height() * 16);
    resize(640, 460);
}

void THealthReport_frm::ShowReport(const HealthReport& report)
{
    lSummary->setText(report.findings.empty() ? GetLangText(449) + QLatin1Char('\n') + HealthSummary(report)
                                              : HealthSummary(report));
    tvFindings->setSortingEnabled(false);
    tvFindings->setRowCount(0);
    for (const HealthFinding& finding : report.findings) {
        const int row = tvFindings->rowCount();
        tvFindings->insertRow(row);
        auto* entry = new QTableWidgetItem(finding.title);
        entry->setData(Qt::UserRole, finding.key);
        tvFindings->setItem(row, 0, entry);
        tvFindings->setItem(row, 1, new QTableWidgetItem(HealthFindingText(finding)));
    }
    tvFindings->setSortingEnabled(true);
    // The header's arrow starts as "ascending": the rows must agree with it.
    tvFindings->sortByColumn(0, Qt::AscendingOrder);
    // Sized with the sort arrow shown, so that the header's caption is never cut.
    tvFindings->resizeColumnToContents(0);
}

int THealthReport_frm::KeyOfRow(int row) const
{
    const QTableWidgetItem* item = tvFindings->item(row, 0);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}
