#pragma once

#include "db/ItemListModel.h"

#include <QAbstractProxyModel>
#include <QCollator>
#include <QHash>
#include <vector>

class ColumnSelectModel;
class QCollatorSortKey;

// The rows of a list as its view shows them: sorted by one column (case-insensitive, numbers by value,
// equal values in the list's order), rows pinned to the top or bottom, and the find panel's filter:
// rows holding the find text, in any case, in one of the searched columns.
// The sorted order of every row is kept, and the filter only thins it out: typing never sorts again, a
// text that extends the previous one looks only at the rows that one left, and the texts searched are
// the list's case-folded columns, kept ready. Rows that arrive while the list loads are merged in.
class ItemSortProxy : public QAbstractProxyModel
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
    ~ItemSortProxy() override;

    void setSourceModel(QAbstractItemModel* source) override;

    void setPin(const QModelIndex& index, Pin pin);
    Pin pin(const QModelIndex& index) const;
    void clearPins();

    // Filters on the text in the given columns (of the source); an empty text lets every row pass.
    void setFindText(const QString& text, const QList<int>& columns);
    QString findText() const { return m_find; }
    // True when the last filtering passed over values still being decrypted; filtering again once
    // they are ready finds them.
    bool findPending() const { return m_findPending; }
    void refilter();
    // True when the last sort passed over values still being decrypted; resort() once they are ready.
    bool sortPending() const { return m_sortPending; }
    void resort();

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    QModelIndex sibling(int row, int column, const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct SortKey;
    // The list behind the source and the list column of a source column (-1 for none); null for a
    // source that is no list, whose cells are then read through the model.
    ItemListModel* list() const;
    int listColumn(int column) const;
    // A cell's value without decrypting anything; false while it is still being decrypted.
    bool cellValue(int sourceRow, int column, QVariant* value) const;
    int pinGroup(int sourceRow) const;
    SortKey sortKey(int sourceRow, bool* pending) const;
    // Sort keys for rows [m_keys.size(), rows) of the source.
    void extendKeys(int rows);
    bool sortsBefore(int left, int right) const;
    // Whether a row holds the folded find text in one of the searched columns (false for a value still
    // being decrypted, which sets *pending).
    bool rowMatches(int sourceRow, const QString& needle, bool* pending) const;
    // Every row in order, then the filter; no signals.
    void rebuildOrder();
    void sortOrderOnly();
    void filterRows(bool narrow);
    void mapRows();
    // The shown rows put in the current sort order, then mapped.
    void showInSortOrder();
    // Runs a change of order or filter that keeps the row count, moving the persistent indexes along.
    template <typename Change> void changeLayout(Change change);
    void sourceRowsInserted(int first, int last);
    void dropKeysUnlessLoading();

    QHash<int, Pin> m_pins;
    QCollator m_collator;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    bool m_sortPending = false;
    std::vector<SortKey> m_keys; // per source row, while rows may still arrive
    std::vector<int> m_order;    // every source row in the sorted order
    std::vector<int> m_shown;    // the rows the filter leaves, in that order
    std::vector<int> m_proxyOf;  // source row -> shown row, -1 when filtered out
    QString m_find;
    QString m_foldedFind;
    QList<int> m_findColumns;
    bool m_findPending = false;
    // What the last filter looked at, to tell whether the next one may narrow its result.
    QString m_lastFolded;
    QList<int> m_lastColumns;
    int m_lastRows = -1;
    QList<QMetaObject::Connection> m_connections;
};
