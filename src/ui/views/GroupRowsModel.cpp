#include "ui/views/GroupRowsModel.h"

#include "ui/views/TextSortKey.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QHash>
#include <algorithm>

GroupRowsModel::GroupRowsModel(QObject* parent) : QAbstractTableModel(parent)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
}

void GroupRowsModel::setSourceModel(QAbstractItemModel* source)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    if (source) {
        // Any change of the source rows regroups them.
        auto regroup = [this] { rebuild(); };
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, regroup);
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, regroup);
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this, regroup);
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, regroup);
        m_connections << connect(
            source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                if (m_groupColumn >= topLeft.column() && m_groupColumn <= bottomRight.column())
                    rebuild();
                else
                    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
            });
        m_connections << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                 &QAbstractItemModel::headerDataChanged);
    }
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
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0));
}

void GroupRowsModel::rebuild()
{
    beginResetModel();
    m_groups.clear();
    const int sourceRows = m_source ? m_source->rowCount() : 0;
    if (m_groupColumn >= 0 && m_source) {
        QHash<QString, int> groupOf;
        for (int row = 0; row < sourceRows; ++row) {
            const QString value = m_source->index(row, m_groupColumn).data(Qt::DisplayRole).toString();
            auto found = groupOf.constFind(value);
            int group;
            if (found == groupOf.constEnd()) {
                group = int(m_groups.size());
                groupOf.insert(value, group);
                m_groups.push_back({value, {}});
            } else {
                group = found.value();
            }
            m_groups[size_t(group)].members.push_back(row);
        }
        // Each value is collated once: a list may hold as many groups as rows.
        std::vector<std::pair<TextSortKey, size_t>> keys;
        keys.reserve(m_groups.size());
        for (size_t group = 0; group < m_groups.size(); ++group)
            keys.emplace_back(TextSortKey(m_collator, m_groups[group].value), group);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto& a, const auto& b) { return a.first.compare(b.first) < 0; });
        std::vector<Group> sorted;
        sorted.reserve(m_groups.size());
        for (const auto& key : keys)
            sorted.push_back(std::move(m_groups[key.second]));
        m_groups = std::move(sorted);
    }
    layout();
    endResetModel();
}

void GroupRowsModel::layout()
{
    m_rows.clear();
    const int sourceRows = m_source ? m_source->rowCount() : 0;
    m_rowOfSource.assign(size_t(sourceRows), -1);
    if (m_groupColumn < 0) {
        for (int row = 0; row < sourceRows; ++row) {
            m_rowOfSource[size_t(row)] = int(m_rows.size());
            m_rows.push_back({-1, row});
        }
        return;
    }
    for (size_t group = 0; group < m_groups.size(); ++group) {
        m_rows.push_back({int(group), -1});
        if (m_collapsed.contains(m_groups[group].value))
            continue;
        for (int member : m_groups[group].members) {
            m_rowOfSource[size_t(member)] = int(m_rows.size());
            m_rows.push_back({int(group), member});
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
    if (!isGroupRow(row) || isCollapsed(row) == collapsed)
        return;
    const QString& value = m_groups[size_t(m_rows[size_t(row)].group)].value;
    if (collapsed)
        m_collapsed.insert(value);
    else
        m_collapsed.remove(value);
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
    if (index.column() != 0)
        return QString();
    return m_caption + QStringLiteral(": ") + titleOf(group);
}

QVariant GroupRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return m_source ? m_source->headerData(section, orientation, role) : QVariant();
}

void GroupRowsModel::sort(int column, Qt::SortOrder order)
{
    if (m_source)
        m_source->sort(column, order);
}

QString GroupRowsModel::titleOf(const Group& group) const
{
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
