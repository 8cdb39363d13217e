/*
 * Flattens a source table into rows grouped by the value of one column: a group row, then that
 * group's member rows, with the groups ordered by collation key. m_groups holds the groups in the
 * order they were met, and m_order holds their sorted order. m_groupOfKey remembers the group of
 * each lasting key, so an append or a reorder does not read values again. layout() turns all of
 * this into m_rows and the reverse map m_rowOfSource. Resets, removals, inserts in the middle and
 * edits to the group column trigger a full rebuild inside a model reset. Appends and reorders go
 * through regroupLayout, which keeps persistent indexes. Collapsed groups are stored by value, so
 * the state survives rebuilds.
 */
#include "ui/views/GroupRowsModel.h"

#include "ui/views/TextSortKey.h"

#include <QAbstractProxyModel>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <algorithm>

GroupRowsModel::GroupRowsModel(QObject* parent) : QAbstractTableModel(parent)
{
    // With case-insensitive, numeric collation, "item 2" sorts before "Item 10".
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

void GroupRowsModel::setSourceModel(QAbstractItemModel* source)
{
    // Old connections are dropped first, so the previous source can no longer regroup this model.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    if (source) {
        auto regroup = [this] { rebuild(); };
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, regroup);
        // Rows that come at the end (the pages of a list while it loads) and a new order of the rows
        // keep the groups made so far: only the new rows are read.
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this,
                                 [this] { regroupLayout(); });
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this,
                                 [this](const QModelIndex&, int first, int) {
                                     // m_rowOfSource is sized to the source row count at the last
                                     // layout, so first equal to that size means the rows were
                                     // appended. For example, with 50 rows known, an insert of
                                     // rows 50–99 takes the layout path, while an insert at row 10
                                     // rebuilds everything.
                                     if (first == int(m_rowOfSource.size()))
                                         regroupLayout();
                                     else
                                         rebuild();
                                 });
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, regroup);
        m_connections << connect(
            source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // An edit that touches the group column can move rows between groups, so
                // everything is regrouped. Any other edit's rows are scattered among the group
                // rows, so the whole table is reported as changed.
                if (m_groupColumn >= topLeft.column() && m_groupColumn <= bottomRight.column())
                    rebuild();
                else
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
        // The columns are the source's, so header changes are passed on as they are.
        m_connections << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                 &QAbstractItemModel::headerDataChanged);
    }
    // The rebuild runs even without a source, which empties the table.
    rebuild();
}

void GroupRowsModel::setGroupColumn(int column)
{
    if (column == m_groupColumn)
        return;
    m_groupColumn = column;
    rebuild();
}

void GroupRowsModel::setCaption(const QString& caption, std::function<QString(qint64)> items,
                                const QString& empty)
{
    m_caption = caption;
    m_items = std::move(items);
    m_empty = empty;
    // Only column 0 is reported as changed, because data() shows the caption only in column 0 of
    // group rows.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

int GroupRowsModel::keyOf(int sourceRow) const
{
    // A proxy's row in its own source stays the same when the proxy sorts or filters, so that row
    // serves as the lasting key. A null m_source casts to null and falls through to the plain row.
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(m_source.data()))
        return proxy->mapToSource(proxy->index(sourceRow, 0)).row();
    return sourceRow;
}

int GroupRowsModel::groupOf(int sourceRow)
{
    const int key = keyOf(sourceRow);
    // m_keyOfSource must already be sized to the source row count; collectMembers does this.
    m_keyOfSource[size_t(sourceRow)] = key;
    // A row that does not map into the source gets no group and is left out of every group.
    if (key < 0)
        return -1;
    if (size_t(key) >= m_groupOfKey.size())
        m_groupOfKey.resize(size_t(key) + 1, -1);
    // The reference stays valid because the vector is not resized again in this call. A key's
    // group is read only once, so a changed value is picked up only by a rebuild.
    int& group = m_groupOfKey[size_t(key)];
    if (group >= 0)
        return group;
    const QString value = m_source->index(sourceRow, m_groupColumn).data(Qt::DisplayRole).toString();
    // Groups are matched by exact string, so values that differ only in case form separate groups,
    // even though they collate as equal.
    auto found = m_groupIds.constFind(value);
    if (found != m_groupIds.constEnd()) {
        group = found.value();
        return group;
    }
    group = int(m_groups.size());
    m_groupIds.insert(value, group);
    // Each value is collated once: a list may hold as many groups as rows.
    m_groups.push_back({value, TextSortKey(m_collator, value), {}});
    m_fresh.push_back(group);
    return group;
}

void GroupRowsModel::rebuild()
{
    beginResetModel();
    regroupAll();
    endResetModel();
}

void GroupRowsModel::regroupAll()
{
    // Clearing the caches makes every value be read again.
    m_groups.clear();
    m_order.clear();
    m_fresh.clear();
    m_groupIds.clear();
    m_groupOfKey.clear();
    if (m_groupColumn >= 0 && m_source)
        collectMembers();
    layout();
}

void GroupRowsModel::collectMembers()
{
    // Groups are kept and only their members are cleared, so regroupLayout can refill known groups
    // from the cache.
    for (Group& group : m_groups)
        group.members.clear();
    const int sourceRows = m_source ? m_source->rowCount() : 0;
    m_keyOfSource.assign(size_t(sourceRows), -1);
    for (int row = 0; row < sourceRows; ++row) {
        const int group = groupOf(row);
        if (group >= 0)
            m_groups[size_t(group)].members.push_back(row);
    }
    // When no new group was met, m_order is already complete and sorted.
    if (m_fresh.empty())
        return;
    const auto before = [this](int a, int b) {
        return m_groups[size_t(a)].key.compare(m_groups[size_t(b)].key) < 0;
    };
    // m_order is always sorted, so only the new groups are sorted and then merged in. For example,
    // an order of [A, C] with new [B] gives [A, B, C]. On equal keys, merge takes the existing
    // group first.
    std::stable_sort(m_fresh.begin(), m_fresh.end(), before);
    std::vector<int> merged;
    merged.reserve(m_order.size() + m_fresh.size());
    std::merge(m_order.begin(), m_order.end(), m_fresh.begin(), m_fresh.end(), std::back_inserter(merged),
               before);
    m_order = std::move(merged);
    m_fresh.clear();
}

void GroupRowsModel::regroupLayout()
{
    // Without grouping there are no group rows to keep stable, so a plain reset is used.
    if (m_groupColumn < 0 || !m_source) {
        // Nothing grouped: the rows stand as they are, which no view of the groups is showing.
        beginResetModel();
        layout();
        endResetModel();
        return;
    }
    // The signal must come before the persistent indexes are read and moved.
    Q_EMIT layoutAboutToBeChanged();
    // Where each persistent index stood: its group and the lasting key of its row.
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<int, int>> places;
    places.reserve(size_t(before.size()));
    // Data rows are found again by their lasting key; group rows, whose key is -1, are found by
    // their group.
    for (const QModelIndex& index : before) {
        const bool valid = index.row() >= 0 && index.row() < int(m_rows.size());
        places.emplace_back(valid ? m_rows[size_t(index.row())].group : -1,
                            valid ? m_rows[size_t(index.row())].key : -1);
    }
    collectMembers();
    layout();
    // Members of a collapsed group get no row, so persistent indexes on them become invalid.
    std::vector<int> rowOfGroup(m_groups.size(), -1);
    std::vector<int> rowOfKey(m_groupOfKey.size(), -1);
    for (size_t row = 0; row < m_rows.size(); ++row) {
        const Row& at = m_rows[row];
        if (at.sourceRow < 0)
            rowOfGroup[size_t(at.group)] = int(row);
        else if (at.key >= 0 && size_t(at.key) < rowOfKey.size())
            rowOfKey[size_t(at.key)] = int(row);
    }
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const auto [group, key] = places[size_t(i)];
        // A group that has lost all its members is not shown, so its index maps to -1 and becomes
        // invalid.
        const int row = key >= 0 ? (size_t(key) < rowOfKey.size() ? rowOfKey[size_t(key)] : -1)
                                 : (group >= 0 ? rowOfGroup[size_t(group)] : -1);
        after << (row >= 0 ? index(row, before[i].column()) : QModelIndex());
    }
    // The persistent indexes have to be moved before layoutChanged is emitted.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged();
}

void GroupRowsModel::layout()
{
    m_rows.clear();
    const int sourceRows = m_source ? m_source->rowCount() : 0;
    m_rowOfSource.assign(size_t(sourceRows), -1);
    // When ungrouped, each source row is its own row, with group -1 and the source row as its key.
    if (m_groupColumn < 0) {
        for (int row = 0; row < sourceRows; ++row) {
            m_rowOfSource[size_t(row)] = int(m_rows.size());
            m_rows.push_back({-1, row, row});
        }
        return;
    }
    // Rows of a collapsed group keep -1 in m_rowOfSource, so rowOfSourceRow reports them as not
    // shown.
    for (int group : m_order) {
        const Group& at = m_groups[size_t(group)];
        // A value whose rows have all gone (filtered out) shows no group row.
        if (at.members.empty())
            continue;
        m_rows.push_back({group, -1, -1});
        if (m_collapsed.contains(at.value))
            continue;
        for (int member : at.members) {
            m_rowOfSource[size_t(member)] = int(m_rows.size());
            m_rows.push_back({group, member, m_keyOfSource[size_t(member)]});
        }
    }
}

bool GroupRowsModel::isGroupRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].sourceRow < 0;
}

int GroupRowsModel::sourceRow(int row) const
{
    return row >= 0 && row < int(m_rows.size()) ? m_rows[size_t(row)].sourceRow : -1;
}

int GroupRowsModel::rowOfSourceRow(int sourceRow) const
{
    return sourceRow >= 0 && sourceRow < int(m_rowOfSource.size()) ? m_rowOfSource[size_t(sourceRow)] : -1;
}

QList<int> GroupRowsModel::groupMembers(int row) const
{
    QList<int> members;
    if (!isGroupRow(row))
        return members;
    // The result includes rows hidden by collapsing.
    for (int member : m_groups[size_t(m_rows[size_t(row)].group)].members)
        members << member;
    return members;
}

bool GroupRowsModel::isCollapsed(int row) const
{
    return isGroupRow(row) && m_collapsed.contains(m_groups[size_t(m_rows[size_t(row)].group)].value);
}

void GroupRowsModel::setCollapsed(int row, bool collapsed)
{
    // An unchanged state returns early, so no needless reset happens.
    if (!isGroupRow(row) || isCollapsed(row) == collapsed)
        return;
    const QString& value = m_groups[size_t(m_rows[size_t(row)].group)].value;
    if (collapsed)
        m_collapsed.insert(value);
    else
        m_collapsed.remove(value);
    // The group's rows appear or disappear, so the model is reset.
    beginResetModel();
    layout();
    endResetModel();
}

int GroupRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int GroupRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant GroupRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    if (row.sourceRow >= 0) {
        // Data rows pass every role to the source except GroupRowRole.
        if (role == GroupRowRole)
            return false;
        return m_source->index(row.sourceRow, index.column()).data(role);
    }
    const Group& group = m_groups[size_t(row.group)];
    switch (role) {
    case GroupRowRole:
        return true;
    case CollapsedRole:
        return m_collapsed.contains(group.value);
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        break;
    case Qt::FontRole: {
        QFont font;
        font.setBold(true);
        return font;
    }
    default:
        return {};
    }
    // Other columns of a group row return an empty string.
    if (index.column() != 0)
        return QString();
    // For example, "Owner: Alice (3 items)".
    return m_caption + QStringLiteral(": ") + titleOf(group);
}

QVariant GroupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

void GroupRowsModel::sort(int column, Qt::SortOrder order)
{
    // The source's layoutChanged that follows the sort regroups the rows without reading values
    // again.
    if (m_source)
        m_source->sort(column, order);
}

QString GroupRowsModel::titleOf(const Group& group) const
{
    // An empty value shows m_empty. With no m_items function, two members give "<m_empty> (2)".
    const QString value = group.value.isEmpty() ? m_empty : group.value;
    const qint64 size = qint64(group.members.size());
    const QString items = m_items ? m_items(size) : QString::number(size);
    return value + QStringLiteral(" (") + items + QLatin1Char(')');
}

QString GroupRowsModel::groupTitle(int row) const
{
    if (!isGroupRow(row))
        return QString();
    return titleOf(m_groups[size_t(m_rows[size_t(row)].group)]);
}
