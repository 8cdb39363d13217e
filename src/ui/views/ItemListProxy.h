#pragma once

#include "db/ItemListModel.h"
#include "ui/views/ItemSortProxy.h"
#include "ui/views/ViewColumns.h"

#include <QAbstractTableModel>
#include <QPointer>

// The columns of a list in the order the view shows them, picked from the list model by field name.
// The number of columns never changes, so the view keeps its column layout when the list is reopened
// or another database is opened.
class ColumnSelectModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    ColumnSelectModel(const std::vector<ViewColumn>& columns, QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source);
    QAbstractItemModel* sourceModel() const { return m_source; }
    const std::vector<ViewColumn>& columns() const { return m_columns; }
    int columnOf(const QString& field) const;
    // The column of the source that a column of this model shows; -1 when the source has none.
    int sourceColumn(int column) const;
    // Takes the column captions from the loaded language.
    void TranslateForm();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void mapColumns();
    QModelIndex sourceIndex(const QModelIndex& index) const;

    const std::vector<ViewColumn>& m_columns;
    QPointer<QAbstractItemModel> m_source;
    std::vector<int> m_sourceColumn; // -1 where the list has no such field
    QStringList m_captions;
    QList<QMetaObject::Connection> m_connections;
};
