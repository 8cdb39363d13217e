/*
 * Presents the rows of a flat source model in a sorted, pinned and filtered order without copying
 * any cell data. m_order holds every source row in sort order, m_shown holds the rows that pass
 * the find filter in that same order, and m_proxyOf maps each source row back to its shown
 * position or -1. Source resets, removals and layout changes rebuild all three inside one model
 * reset. Rows appended at the end are filtered, shown at the bottom, then merged into place under
 * a layout change that carries persistent indexes along. Sort keys are made once per row into
 * m_keys and kept only while the list is still loading, so later pages merge in without keying the
 * earlier rows again.
 */
#include "ui/views/ItemSortProxy.h"

#include "db/FoldedColumn.h"
#include "ui/views/ItemListProxy.h"

#include "ui/views/TextSortKey.h"

#include <algorithm>
#include <optional>

// group puts pinned-top (0), unpinned (1) and pinned-bottom (2) rows apart before any value is
// compared; number counts only when isNumber, and sortKey always fills text, so sortsBefore
// dereferences it unchecked.
struct ItemSortProxy::SortKey
{
    int group = 1;
    bool isNumber = false;
    qint64 number = 0;
    std::optional<TextSortKey> text;
};

ItemSortProxy::ItemSortProxy(QObject* parent) : QAbstractProxyModel(parent)
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Numeric mode compares digit runs by value, so "item 9" sorts before "item 10".
    m_collator.setNumericMode(true);
}

ItemSortProxy::~ItemSortProxy() = default;

void ItemSortProxy::setSourceModel(QAbstractItemModel* source)
{
    // The reset opens before the old connections go and closes after rebuildOrder, so views never
    // see the new source against stale order vectors.
    beginResetModel();
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    QAbstractProxyModel::setSourceModel(source);
    if (source) {
        // Each begin signal from the source opens a reset here and the matching end signal
        // rebuilds and closes it, so these pairs must stay matched.
        m_connections << connect(source, &QAbstractItemModel::modelAboutToBeReset, this,
                                 &ItemSortProxy::beginResetModel);
        m_connections << connect(source, &QAbstractItemModel::modelReset, this, [this] {
            rebuildOrder();
            endResetModel();
        });
        // Rows are only ever added at the end of a list (pages of a select).
        m_connections << connect(
            source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsInserted(first, last); });
        // A removal shifts the number of every later source row stored in m_order and m_proxyOf,
        // so it is handled as a full rebuild.
        m_connections << connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                                 &ItemSortProxy::beginResetModel);
        m_connections << connect(source, &QAbstractItemModel::rowsRemoved, this, [this] {
            rebuildOrder();
            endResetModel();
        });
        m_connections << connect(source, &QAbstractItemModel::layoutAboutToBeChanged, this,
                                 &ItemSortProxy::beginResetModel);
        m_connections << connect(source, &QAbstractItemModel::layoutChanged, this, [this] {
            rebuildOrder();
            endResetModel();
        });
        // The changed source range could sit anywhere in the sorted order, so every proxy cell is
        // reported changed; the order is not rebuilt, so a row whose sort value changed stays put
        // until resort().
        m_connections << connect(source, &QAbstractItemModel::dataChanged, this, [this] {
            if (!m_shown.empty())
                Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        });
        // Columns match the source one to one, so header changes pass straight through.
        m_connections << connect(source, &QAbstractItemModel::headerDataChanged, this,
                                 &QAbstractItemModel::headerDataChanged);
    }
    rebuildOrder();
    endResetModel();
}

ItemListModel* ItemSortProxy::list() const
{
    // Behind a ColumnSelectModel the list sits one level down and its column numbers come from
    // sourceColumn; otherwise the source itself is tried as the list.
    if (auto* select = qobject_cast<ColumnSelectModel*>(sourceModel()))
        return qobject_cast<ItemListModel*>(select->sourceModel());
    return qobject_cast<ItemListModel*>(sourceModel());
}

int ItemSortProxy::listColumn(int column) const
{
    if (auto* select = qobject_cast<ColumnSelectModel*>(sourceModel()))
        return select->sourceColumn(column);
    return column;
}

// With a list, the value comes from readyValue and may be reported as not ready; any other source
// is read through DisplayRole and always counts as ready.
bool ItemSortProxy::cellValue(int sourceRow, int column, QVariant* value) const
{
    if (ItemListModel* items = list())
        return items->readyValue(sourceRow, listColumn(column), value);
    *value = sourceModel()->index(sourceRow, column).data(Qt::DisplayRole);
    return true;
}

int ItemSortProxy::pinGroup(int sourceRow) const
{
    // Without pins every row is in the middle group, and the key role is not read at all.
    if (m_pins.isEmpty())
        return 1;
    const QVariant key = sourceModel()->index(sourceRow, 0).data(KeyRole);
    // A row with an invalid key, or a key not in m_pins, counts as unpinned.
    switch (key.isValid() ? m_pins.value(key.toInt(), Unpinned) : Unpinned) {
    case PinnedTop:
        return 0;
    case PinnedBottom:
        return 2;
    default:
        return 1;
    }
}

ItemSortProxy::SortKey ItemSortProxy::sortKey(int sourceRow, bool* pending) const
{
    SortKey key;
    key.group = pinGroup(sourceRow);
    QVariant value;
    // A value that is not ready still yields a key from whatever came back; *pending marks the
    // sort so resort() can place the row again later.
    if (!cellValue(sourceRow, m_sortColumn, &value))
        *pending = true;
    // Only Int and LongLong values compare by number; the text key is built for them too, so a
    // number set against a text falls back to text order.
    key.isNumber = value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
    if (key.isNumber)
        key.number = value.toLongLong();
    key.text.emplace(m_collator, value.toString());
    return key;
}

void ItemSortProxy::extendKeys(int rows)
{
    // Without a sort column no keys are kept; sortsBefore is never reached in that case.
    if (m_sortColumn < 0)
        return;
    // Pages add to the keys many times while a list loads: the room grows by halves, so the keys made
    // before are seldom moved.
    if (m_keys.capacity() < size_t(rows))
        m_keys.reserve(std::max(size_t(rows), m_keys.capacity() + m_keys.capacity() / 2));
    // Rows already keyed are skipped, so m_keys[i] is the key of source row i only while m_keys
    // covers a prefix of the rows; with capacity 1000 and rows 1100 the reserve above takes
    // max(1100, 1500) = 1500.
    for (int row = int(m_keys.size()); row < rows; ++row)
        m_keys.push_back(sortKey(row, &m_sortPending));
}

// Looks both rows up in m_keys by source row number, so keys must exist for both.
bool ItemSortProxy::sortsBefore(int left, int right) const
{
    const SortKey& a = m_keys[size_t(left)];
    const SortKey& b = m_keys[size_t(right)];
    // Pinned rows keep their place whichever way the list is sorted.
    if (a.group != b.group)
        return a.group < b.group;
    // Descending order swaps the operands rather than negating the result, so equal rows still
    // compare false and stable_sort keeps them in source order; groups are compared before the
    // swap, so top pins stay on top in either direction.
    const SortKey& first = m_sortOrder == Qt::AscendingOrder ? a : b;
    const SortKey& second = m_sortOrder == Qt::AscendingOrder ? b : a;
    // Numbers compare by value only when both sides are numbers; 10 against "abc" goes through the
    // text keys.
    if (first.isNumber && second.isNumber)
        return first.number < second.number;
    return first.text->compare(*second.text) < 0;
}

void ItemSortProxy::dropKeysUnlessLoading()
{
    // The keys of every row weigh about as much as the rows; they are kept only for merging rows in.
    const ItemListModel* items = list();
    // Without a list, or once it has stopped loading, no further pages are expected, so the keys
    // are freed and shrink_to_fit hands back their memory.
    if (!items || !items->isLoading()) {
        m_keys.clear();
        m_keys.shrink_to_fit();
    }
}

void ItemSortProxy::sortOrderOnly()
{
    // The identity order comes first, so an unsorted list, or one whose sort column is out of
    // range, shows rows in source order.
    const int rows = sourceModel() ? sourceModel()->rowCount() : 0;
    m_order.resize(size_t(rows));
    for (int row = 0; row < rows; ++row)
        m_order[size_t(row)] = row;
    m_sortPending = false;
    if (m_sortColumn < 0 || m_sortColumn >= columnCount() || rows == 0)
        return;
    // Keys are made fresh so that the current sort column and pins apply to every row.
    m_keys.clear();
    extendKeys(rows);
    // Stable sort keeps rows with equal keys in source order.
    std::stable_sort(m_order.begin(), m_order.end(), [this](int a, int b) { return sortsBefore(a, b); });
    dropKeysUnlessLoading();
}

bool ItemSortProxy::rowMatches(int sourceRow, const QString& needle, bool* pending) const
{
    // Stops at the first column holding the needle; a cell that is not ready sets *pending and the
    // remaining columns are still tried.
    for (int column : m_findColumns) {
        QVariant value;
        if (!cellValue(sourceRow, column, &value)) {
            *pending = true;
            continue;
        }
        if (FoldForFind(value.toString()).contains(needle))
            return true;
    }
    return false;
}

// With narrow set, only the rows in the previous m_shown are tested; otherwise every row is. Hits
// are marked one byte per source row and then collected in m_order's sequence, so m_shown stays in
// sort order.
void ItemSortProxy::filterRows(bool narrow)
{
    const int rows = int(m_order.size());
    m_findPending = false;
    if (m_find.isEmpty()) {
        m_shown = m_order;
    } else {
        std::vector<char> hit(size_t(rows), 0);
        ItemListModel* items = list();
        std::vector<const FoldedColumn*> folded;
        for (int column : std::as_const(m_findColumns))
            folded.push_back(items ? items->foldedColumn(listColumn(column)) : nullptr);
        const bool allFolded =
            std::all_of(folded.begin(), folded.end(), [](auto* f) { return f != nullptr; });
        if (narrow) {
            // The rows the shorter text left are the only ones that can hold the longer one.
            for (int row : m_shown) {
                bool found = false;
                for (size_t i = 0; i < folded.size() && !found; ++i) {
                    if (folded[i]) {
                        found = folded[i]->contains(row, m_foldedFind);
                    } else {
                        QVariant value;
                        if (!cellValue(row, m_findColumns[qsizetype(i)], &value))
                            m_findPending = true;
                        else
                            found = FoldForFind(value.toString()).contains(m_foldedFind);
                    }
                }
                hit[size_t(row)] = found ? 1 : 0;
            }
        } else if (allFolded) {
            for (const FoldedColumn* column : folded)
                column->findAll(m_foldedFind, hit);
        } else {
            // Mixed case: folded columns mark their hits first, then only rows still without a hit
            // read the remaining columns.
            for (size_t i = 0; i < folded.size(); ++i) {
                if (folded[i])
                    folded[i]->findAll(m_foldedFind, hit);
            }
            for (int row = 0; row < rows; ++row) {
                if (hit[size_t(row)])
                    continue;
                for (size_t i = 0; i < folded.size() && !hit[size_t(row)]; ++i) {
                    if (folded[i])
                        continue;
                    QVariant value;
                    if (!cellValue(row, m_findColumns[qsizetype(i)], &value))
                        m_findPending = true;
                    else if (FoldForFind(value.toString()).contains(m_foldedFind))
                        hit[size_t(row)] = 1;
                }
            }
        }
        m_shown.clear();
        for (int row : m_order) {
            if (hit[size_t(row)])
                m_shown.push_back(row);
        }
    }
    // Recording what this pass covered lets setFindText decide whether the next text may narrow
    // this result.
    m_lastFolded = m_foldedFind;
    m_lastColumns = m_findColumns;
    m_lastRows = rows;
    mapRows();
}

void ItemSortProxy::mapRows()
{
    // Every source row starts as -1 (filtered out) before the shown rows are numbered.
    m_proxyOf.assign(m_order.size(), -1);
    for (size_t shown = 0; shown < m_shown.size(); ++shown)
        m_proxyOf[size_t(m_shown[shown])] = int(shown);
}

// Sends no signals; callers wrap it in a model reset.
void ItemSortProxy::rebuildOrder()
{
    m_keys.clear();
    sortOrderOnly();
    filterRows(false);
}

// Records the source row and column behind each persistent index before change() runs, then finds
// each one's new shown row through m_proxyOf; change must leave m_shown and m_proxyOf consistent
// with each other.
template <typename Change> void ItemSortProxy::changeLayout(Change change)
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<std::pair<int, int>> sources; // source row and column of each
    sources.reserve(size_t(before.size()));
    for (const QModelIndex& index : before) {
        // An index outside m_shown gets -1 and so comes out invalid afterwards.
        const int row =
            index.row() >= 0 && index.row() < int(m_shown.size()) ? m_shown[size_t(index.row())] : -1;
        sources.emplace_back(row, index.column());
    }
    change();
    QModelIndexList after;
    after.reserve(before.size());
    for (const auto& [row, column] : sources) {
        const int shown = row >= 0 && row < int(m_proxyOf.size()) ? m_proxyOf[size_t(row)] : -1;
        after << (shown >= 0 ? index(shown, column) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ItemSortProxy::sourceRowsInserted(int first, int last)
{
    // With 500 rows in m_order only first == 500 takes the merging path; anything else reorders
    // everything.
    if (first != int(m_order.size())) {
        // Not at the end: order everything again.
        beginResetModel();
        rebuildOrder();
        endResetModel();
        return;
    }
    std::vector<int> added;
    for (int row = first; row <= last; ++row)
        added.push_back(row);
    // The new rows map to -1 until they are shown below.
    m_proxyOf.resize(size_t(last) + 1, -1);
    // The new rows that pass the filter come in at the end first...
    std::vector<int> passing;
    if (m_find.isEmpty()) {
        passing = added;
    } else {
        for (int row : added) {
            if (rowMatches(row, m_foldedFind, &m_findPending))
                passing.push_back(row);
        }
    }
    // Passing rows enter at the bottom as an ordinary insertion; the layout change afterwards
    // moves them to their sorted places.
    if (!passing.empty()) {
        const int at = int(m_shown.size());
        beginInsertRows(QModelIndex(), at, at + int(passing.size()) - 1);
        for (int row : passing) {
            m_proxyOf[size_t(row)] = int(m_shown.size());
            m_shown.push_back(row);
        }
        endInsertRows();
    }
    // Keeps the row count a later narrowing find compares against equal to m_order's size once the
    // new rows are added.
    m_lastRows = last + 1;
    // Without a valid sort column the new rows simply follow the others in source order.
    if (m_sortColumn < 0 || m_sortColumn >= columnCount()) {
        m_order.insert(m_order.end(), added.begin(), added.end());
        return;
    }
    // ...and then move to their places in the order, merged with the rows before them.
    changeLayout([&] {
        // If the keys were dropped, or never reached the earlier rows, they are rebuilt from row
        // 0, because extendKeys only appends and indexes by source row.
        if (m_keys.size() < size_t(first)) {
            m_keys.clear();
            extendKeys(first);
        }
        extendKeys(last + 1);
        const auto before = [this](int a, int b) { return sortsBefore(a, b); };
        // Sorting the new rows among themselves first lets each upper_bound search start from the
        // previous one's place.
        std::stable_sort(added.begin(), added.end(), before);
        // A page is small beside the rows before it: each new row looks for its place by halving, and
        // the runs of rows between the places are copied whole (as std::merge orders: after equal rows).
        std::vector<int> merged;
        merged.reserve(m_order.size() + added.size());
        auto from = m_order.cbegin();
        for (int row : added) {
            // upper_bound puts a new row after any equal rows already in place, which matches a
            // stable sort since new rows carry higher source numbers.
            const auto at = std::upper_bound(from, m_order.cend(), row, before);
            merged.insert(merged.end(), from, at);
            merged.push_back(row);
            from = at;
        }
        merged.insert(merged.end(), from, m_order.cend());
        m_order = std::move(merged);
        // m_shown already holds the passing new rows at its end; this puts them in the merged
        // order.
        showInSortOrder();
        dropKeysUnlessLoading();
    });
}

void ItemSortProxy::showInSortOrder()
{
    // m_shown is a subset of m_order, so equal sizes mean nothing is filtered out.
    if (m_shown.size() == m_order.size()) {
        // Nothing filtered out.
        m_shown = m_order;
        mapRows();
        return;
    }
    // Marks the shown set, then walks m_order so the filter result is kept but follows the new
    // order.
    std::vector<char> shown(m_order.size(), 0);
    for (int row : m_shown)
        shown[size_t(row)] = 1;
    m_shown.clear();
    for (int row : m_order) {
        if (shown[size_t(row)])
            m_shown.push_back(row);
    }
    mapRows();
}

void ItemSortProxy::sort(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    resort();
}

// Keeps the filter result and only reorders it, so rows placed with values that were not ready yet
// are placed again.
void ItemSortProxy::resort()
{
    changeLayout([this] {
        m_keys.clear();
        sortOrderOnly();
        showInSortOrder();
    });
}

void ItemSortProxy::setPin(const QModelIndex& index, Pin pin)
{
    // Pins are stored by the row's key, so a pin follows the row through sorts and filters rather
    // than staying at a position.
    const QVariant key = index.data(KeyRole);
    if (!key.isValid())
        return;
    if (pin == Unpinned)
        m_pins.remove(key.toInt());
    else
        m_pins.insert(key.toInt(), pin);
    resort();
}

ItemSortProxy::Pin ItemSortProxy::pin(const QModelIndex& index) const
{
    const QVariant key = index.data(KeyRole);
    return key.isValid() ? m_pins.value(key.toInt(), Unpinned) : Unpinned;
}

void ItemSortProxy::clearPins()
{
    m_pins.clear();
    resort();
}

void ItemSortProxy::setFindText(const QString& text, const QList<int>& columns)
{
    m_find = text;
    m_foldedFind = FoldForFind(text);
    m_findColumns = columns;
    // A longer text over the same rows and columns can only leave fewer of the rows left so far.
    const bool narrow = !m_findPending && !m_find.isEmpty() && !m_lastFolded.isEmpty() &&
                        m_lastRows == int(m_order.size()) && m_lastColumns == columns &&
                        m_foldedFind.contains(m_lastFolded);
    beginResetModel();
    filterRows(narrow);
    endResetModel();
}

void ItemSortProxy::refilter()
{
    // Thousands of rows may leave or come back at once: one reset is far cheaper for the views than a
    // removal or insertion signal per run of rows.
    beginResetModel();
    filterRows(false);
    endResetModel();
}

QModelIndex ItemSortProxy::index(int row, int column, const QModelIndex& parent) const
{
    // Flat model: any valid parent, or a row or column out of range, gives an invalid index.
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return {};
    return createIndex(row, column);
}

QModelIndex ItemSortProxy::parent(const QModelIndex&) const
{
    return {};
}

// Rows have no parent, so the sibling is simply the index at that row and column.
QModelIndex ItemSortProxy::sibling(int row, int column, const QModelIndex&) const
{
    return index(row, column);
}

int ItemSortProxy::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ItemSortProxy::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() || !sourceModel() ? 0 : sourceModel()->columnCount();
}

bool ItemSortProxy::hasChildren(const QModelIndex& parent) const
{
    return !parent.isValid() && !m_shown.empty();
}

QModelIndex ItemSortProxy::mapToSource(const QModelIndex& proxyIndex) const
{
    if (!proxyIndex.isValid() || !sourceModel() || proxyIndex.row() >= int(m_shown.size()))
        return {};
    return sourceModel()->index(m_shown[size_t(proxyIndex.row())], proxyIndex.column());
}

QModelIndex ItemSortProxy::mapFromSource(const QModelIndex& sourceIndex) const
{
    // A source row beyond m_proxyOf has not been taken in yet and maps to nothing.
    if (!sourceIndex.isValid() || sourceIndex.row() >= int(m_proxyOf.size()))
        return {};
    const int row = m_proxyOf[size_t(sourceIndex.row())];
    return row < 0 ? QModelIndex() : index(row, sourceIndex.column());
}

QVariant ItemSortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!sourceModel())
        return {};
    // Horizontal sections match source columns one to one, so they pass straight through.
    if (orientation == Qt::Horizontal)
        return sourceModel()->headerData(section, orientation, role);
    return QAbstractProxyModel::headerData(section, orientation, role);
}
