/*
 * Fits a list model whose columns can be in any order to the view's fixed column list: each view
 * column is matched to the source column whose horizontal DisplayRole header equals the column's
 * field name, and the match is redone when the source resets or changes layout. Source row signals
 * are forwarded with the same row numbers, so row i here is row i of the source, and dataChanged
 * is widened to every column of the changed rows. Captions are loaded by TranslateForm; the header
 * gives the caption, the field name, or an empty display text for image columns.
 */
#include "ui/views/ItemListProxy.h"

// One source column per view column, -1 until a source maps it.
ColumnSelectModel::ColumnSelectModel(const std::vector<ViewColumn>& columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns), m_sourceColumn(columns.size(), -1)
{
}

void ColumnSelectModel::setSourceModel(QAbstractItemModel* source)
{
    beginResetModel();
    // The previous source's connections are dropped, so its signals no longer reach this model.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_source = source;
    mapColumns();
    if (source) {
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &ColumnSelectModel::beginResetModel);
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            // The new content may have other columns, so they are mapped again before the reset
            // ends.
            mapColumns();
            endResetModel();
        });
        // The source is a flat table, so rows are forwarded at the top level and the parent is
        // ignored.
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
            // A layout change can reorder the source's columns as well as its rows, so the mapping
            // is redone.
            mapColumns();
            Q_EMIT layoutChanged();
        });
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                                     // Source columns do not line up with these columns, so every
                                     // column of the changed rows is reported.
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
        // The first source column with a matching header wins; without a source every column stays
        // -1.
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
    // Tells the header to read the new captions.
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

int ColumnSelectModel::sourceColumn(int column) const
{
    return column >= 0 && column < int(m_sourceColumn.size()) ? m_sourceColumn[size_t(column)] : -1;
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
    // Before the first TranslateForm the caption list is empty and value gives an empty string.
    const QString caption = m_captions.value(section);
    if (role == Qt::DisplayRole)
        return column.image ? QString() : caption;
    if (role == Qt::ToolTipRole)
        return caption;
    if (role == Qt::UserRole)
        return QString::fromLatin1(column.field);
    return {};
}
