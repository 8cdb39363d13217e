#include "ui/reports/ReportSource.h"

#include "db/ItemListModel.h"
#include "ui/views/GroupRowsModel.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"

#include <QHeaderView>
#include <QSet>

namespace {

QStringList cellsOf(const QAbstractItemModel& model, int row, const QList<int>& columns)
{
    QStringList cells;
    for (int column : columns)
        cells << model.index(row, column).data(Qt::DisplayRole).toString();
    return cells;
}

} // namespace

ReportTable ReportFromView(const ItemGridView& view, const QString& title, const QString& viewCaption)
{
    ReportTable report;
    report.title = title;
    report.view = viewCaption;

    QSet<QString> secretFields;
    if (auto* list = qobject_cast<ItemListModel*>(view.listModel())) {
        // A report holds every row: the rest of a list still loading comes first.
        list->waitUntilLoaded();
        list->waitForDecryption();
        for (const CalcColumn& calc : list->definition().calc) {
            if (calc.masked)
                secretFields << calc.name;
        }
    }

    const QHeaderView* header = view.horizontalHeader();
    const std::vector<ViewColumn>& specs = view.columnModel()->columns();
    QList<int> shown;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column < 0 || column >= int(specs.size()) || header->isSectionHidden(column) ||
            specs[size_t(column)].image)
            continue;
        shown << column;
        ReportColumn out;
        out.field = QString::fromLatin1(specs[size_t(column)].field);
        out.caption = view.model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole).toString();
        out.width = header->sectionSize(column);
        out.secret = secretFields.contains(out.field);
        report.columns << out;
    }

    const QAbstractItemModel& rows = *view.model();
    for (int row = 0; row < rows.rowCount(); ++row) {
        if (!view.isGroupRow(row)) {
            report.rows << ReportRow{false, QString(), cellsOf(rows, row, shown)};
            continue;
        }
        report.rows << ReportRow{true, rows.index(row, 0).data(Qt::DisplayRole).toString(), {}};
        if (rows.index(row, 0).data(GroupRowsModel::CollapsedRole).toBool()) {
            for (int member : view.groupModel()->groupMembers(row))
                report.rows << ReportRow{false, QString(), cellsOf(*view.sortProxy(), member, shown)};
        }
    }
    return report;
}
