#include "ui/views/ItemListProxy.h"

#include <QSignalBlocker>

ColumnSelectModel::ColumnSelectModel(const std::vector<ViewColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns), m_sourceColumn(columns.size(), -1)
{
}

void ColumnSelectModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    mapColumns();
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &ColumnSelectModel::beginResetModel);
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            mapColumns();
            endResetModel();
        });
        m_connections << connect(
            source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) { beginInsertRows(QModelIndex(), first, last); });
        m_connections << connect(source, &QAbstractItemModel::rowsInserted, this,
                                 &ColumnSelectModel::endInsertRows);
        m_connections << connect(
            source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { beginRemoveRows(QModelIndex(), first, last); });
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this,
                                 &ColumnSelectModel::endRemoveRows);
        m_connections << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                 [this] { Q_EMIT layoutAboutToBeChanged(); });
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
            mapColumns();
            Q_EMIT layoutChanged();
        });
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                     Q_EMIT dataChanged(index(topLeft.row(), 0),
                                                        index(bottomRight.row(), columnCount() - 1));
                                 });
    }
    endResetModel();
}

void ColumnSelectModel::mapColumns()
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_sourceColumn[i] = -1;
        if (!m_source)
            continue;
        const QString field = QString::fromLatin1(m_columns[i].field);
        for (int c = 0; c < m_source->columnCount(); ++c) {
            if (m_source->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == field) {
                m_sourceColumn[i] = c;
                break;
            }
        }
    }
}

void ColumnSelectModel::TranslateForm()
{
    m_captions.clear();
    for (const ViewColumn& column : m_columns)
        m_captions << ColumnCaption(column);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int ColumnSelectModel::columnOf(const QString& field) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (field == QLatin1String(m_columns[i].field))
            return int(i);
    }
    return -1;
}

QModelIndex ColumnSelectModel::sourceIndex(const QModelIndex& index) const
{
    if (!m_source || !index.isValid() || index.column() >= int(m_sourceColumn.size()))
        return {};
    const int column = m_sourceColumn[size_t(index.column())];
    return column < 0 ? QModelIndex() : m_source->index(index.row(), column);
}

int ColumnSelectModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int ColumnSelectModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ColumnSelectModel::data(const QModelIndex& index, int role) const
{
    if (role == ItemSortProxy::KeyRole) {
        // The key is the same for every column of a row; any mapped column answers it.
        for (int column : m_sourceColumn) {
            if (column >= 0 && m_source)
                return m_source->index(index.row(), column).data(role);
        }
        return {};
    }
    const QModelIndex source = sourceIndex(index);
    return source.isValid() ? source.data(role) : QVariant();
}

QVariant ColumnSelectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const ViewColumn& column = m_columns[size_t(section)];
    const QString caption = m_captions.value(section);
    if (role == Qt::DisplayRole)
        return column.image ? QString() : caption;
    if (role == Qt::ToolTipRole)
        return caption;
    if (role == Qt::UserRole)
        return QString::fromLatin1(column.field);
    return {};
}

ItemSortProxy::ItemSortProxy(QObject* parent) : QSortFilterProxyModel(parent)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
}

void ItemSortProxy::setPin(const QModelIndex& index, Pin pin)
{
    const QVariant key = index.data(KeyRole);
    if (!key.isValid())
        return;
    if (pin == Unpinned)
        m_pins.remove(key.toInt());
    else
        m_pins.insert(key.toInt(), pin);
    invalidate();
}

ItemSortProxy::Pin ItemSortProxy::pin(const QModelIndex& index) const
{
    const QVariant key = index.data(KeyRole);
    return key.isValid() ? m_pins.value(key.toInt(), Unpinned) : Unpinned;
}

void ItemSortProxy::clearPins()
{
    m_pins.clear();
    invalidate();
}

int ItemSortProxy::group(const QModelIndex& sourceIndex) const
{
    if (m_pins.isEmpty())
        return 1;
    const QVariant key = sourceIndex.data(KeyRole);
    switch (key.isValid() ? m_pins.value(key.toInt(), Unpinned) : Unpinned) {
    case PinnedTop:
        return 0;
    case PinnedBottom:
        return 2;
    default:
        return 1;
    }
}

bool ItemSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int leftGroup = group(left);
    const int rightGroup = group(right);
    if (leftGroup != rightGroup) {
        // Pinned rows keep their place whichever way the list is sorted.
        return sortOrder() == Qt::AscendingOrder ? leftGroup < rightGroup : leftGroup > rightGroup;
    }
    const QVariant a = left.data(Qt::DisplayRole);
    const QVariant b = right.data(Qt::DisplayRole);
    if (a.typeId() == QMetaType::Int && b.typeId() == QMetaType::Int)
        return a.toInt() < b.toInt();
    return m_collator.compare(a.toString(), b.toString()) < 0;
}

void ItemSortProxy::setFindText(const QString& text, const QList<int>& columns)
{
    m_find = text;
    m_findColumns = columns;
    refilter();
}

void ItemSortProxy::refilter()
{
    m_pending = false;
    // Thousands of rows may leave or come back at once: one reset is far cheaper for the views than a
    // removal or insertion signal per run of rows.
    beginResetModel();
    {
        const QSignalBlocker quiet(this);
        invalidateFilter();
    }
    endResetModel();
}

bool ItemSortProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (m_find.isEmpty())
        return true;
    const QAbstractItemModel* source = sourceModel();
    bool pending = false;
    for (int column : m_findColumns) {
        // Only values that are ready are read: a search never waits for the decryption.
        const QVariant value =
            source->index(sourceRow, column, sourceParent).data(ItemListModel::ReadyTextRole);
        if (!value.isValid()) {
            pending = true;
            continue;
        }
        if (value.toString().contains(m_find, Qt::CaseInsensitive))
            return true;
    }
    if (pending)
        m_pending = true;
    return false;
}
