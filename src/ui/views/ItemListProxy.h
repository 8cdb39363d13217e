#pragma once

#include "db/ItemListModel.h"
#include "ui/views/ViewColumns.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QHash>
#include <QPointer>
#include <QSortFilterProxyModel>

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

// Sorting (case-insensitive, numbers by value), rows pinned to the top or bottom of a list, and the
// find panel's filter: rows holding the find text, in any case, in one of the searched columns.
class ItemSortProxy : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    enum Pin
    {
        Unpinned,
        PinnedTop,
        PinnedBottom
    };
    // The key of a row, as the list model gives it.
    static constexpr int KeyRole = ItemListModel::KeyRole;

    explicit ItemSortProxy(QObject* parent = nullptr);

    void setPin(const QModelIndex& index, Pin pin);
    Pin pin(const QModelIndex& index) const;
    void clearPins();

    // Filters on the text in the given columns (of the source); an empty text lets every row pass.
    void setFindText(const QString& text, const QList<int>& columns);
    QString findText() const { return m_find; }
    // True when the last filtering passed over values still being decrypted; filtering again once
    // they are ready finds them.
    bool findPending() const { return m_pending; }
    void refilter();

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    int group(const QModelIndex& sourceIndex) const;
    QHash<int, Pin> m_pins;
    QCollator m_collator;
    QString m_find;
    QList<int> m_findColumns;
    mutable bool m_pending = false;
};
