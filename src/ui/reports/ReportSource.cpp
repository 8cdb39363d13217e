#include "ui/reports/ReportSource.h"

#include "db/ItemListModel.h"
#include "ui/views/GroupRowsModel.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ItemListProxy.h"

#include <QHeaderView>
#include <QSet>
#include <memory>
#include <vector>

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

    // The rows are made as a writer asks for them, from the view as it stands: a long list is never
    // held twice. Each entry is a view row, or a row of a collapsed group (its view row and its row in
    // the sorted list).
    auto entries = std::make_shared<std::vector<std::pair<int, int>>>();
    const QAbstractItemModel& rows = *view.model();
    for (int row = 0; row < rows.rowCount(); ++row) {
        entries->emplace_back(row, -1);
        if (view.isGroupRow(row) && rows.index(row, 0).data(GroupRowsModel::CollapsedRole).toBool()) {
            for (int member : view.groupModel()->groupMembers(row))
                entries->emplace_back(row, member);
        }
    }
    const ItemGridView* shownView = &view;
    report.source.count = int(entries->size());
    report.source.isGroup = [shownView, entries](int index) {
        const auto [row, member] = (*entries)[size_t(index)];
        return member < 0 && shownView->isGroupRow(row);
    };
    report.source.make = [shownView, entries, shown](int index) {
        const auto [row, member] = (*entries)[size_t(index)];
        const QAbstractItemModel& model = *shownView->model();
        // A view changed under the report (it should not be) gives empty rows, never a crash.
        if (row >= model.rowCount() || member >= shownView->sortProxy()->rowCount())
            return ReportRow{false, QString(), {}};
        if (member >= 0)
            return ReportRow{false, QString(), cellsOf(*shownView->sortProxy(), member, shown)};
        if (shownView->isGroupRow(row))
            return ReportRow{true, model.index(row, 0).data(Qt::DisplayRole).toString(), {}};
        return ReportRow{false, QString(), cellsOf(model, row, shown)};
    };
    return report;
}
