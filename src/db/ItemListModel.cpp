#include "db/ItemListModel.h"

#include "app/TextFormat.h"
#include "db/DecryptionCache.h"
#include "db/FoldedColumn.h"
#include "db/QuickFilterLetter.h"
#include "security/FieldCipher.h"

#include <QDate>
#include <QHash>
#include <QThread>
#include <algorithm>

namespace {

int backgroundThreads()
{
    return std::max(1, QThread::idealThreadCount());
}

} // namespace

ItemListModel::ItemListModel(const ListDefinition& definition, QObject* parent)
    : QAbstractTableModel(parent), m_definition(definition)
{
    resetSql();
}

ItemListModel::~ItemListModel() = default;

void ItemListModel::setSql(const QStringList& lines)
{
    m_sql = lines;
    m_notUnique = false;
    m_firstLetters.clear();
}

void ItemListModel::resetSql()
{
    setSql({m_definition.selectLine, m_definition.orderLine});
}

void ItemListModel::open(const QString& key)
{
    m_key = key;
    load();
}

void ItemListModel::reopen()
{
    load();
}

void ItemListModel::close()
{
    beginResetModel();
    ++m_generation;
    m_cache.reset();
    clearFolded();
    m_rows = RowSet();
    m_columns.clear();
    m_calcSource.clear();
    clearLazy();
    m_key.fill(QChar(0));
    m_key.clear();
    m_open = false;
    endResetModel();
}

void ItemListModel::setLoader(Loader loader)
{
    m_loader = [loader = std::move(loader)](const QStringList& sql, const RowAdded&) { return loader(sql); };
}

std::vector<bool> ItemListModel::prepareColumns(const QStringList& selected)
{
    m_columns = selected;
    m_lazyColumns.clear();
    if (m_columnReader) {
        for (const QString& blob : m_definition.blobColumns) {
            if (!selected.contains(blob))
                m_lazyColumns << blob;
        }
    }
    m_columns << m_lazyColumns;
    m_lazyCells.assign(size_t(m_lazyColumns.size()), {});
    m_calcSource.clear();
    m_calcLazy.clear();
    std::vector<bool> active;
    for (const CalcColumn& calc : m_definition.calc) {
        m_columns << calc.name;
        m_calcSource.push_back(int(selected.indexOf(calc.source)));
        m_calcLazy.push_back(int(m_lazyColumns.indexOf(calc.source)));
        active.push_back(m_calcSource.back() >= 0 && (m_passVisible || !calc.masked || m_decryptMasked));
    }
    return active;
}

std::vector<QString> ItemListModel::storedCells(const QVariantList& row) const
{
    std::vector<QString> stored;
    stored.reserve(m_calcSource.size());
    for (int source : m_calcSource)
        stored.push_back(source >= 0 ? row[source].toString() : QString());
    return stored;
}

void ItemListModel::load()
{
    beginResetModel();
    ++m_generation;
    m_cache.reset();
    clearFolded();
    clearLazy();
    m_open = false;
    m_passVisible = IsPassVisible();
    const int calcCount = int(m_definition.calc.size());
    const quint64 generation = m_generation;
    auto startCache = [this, generation](DecryptionCache& cache, int threads) {
        cache.start(threads, [this, generation] {
            QMetaObject::invokeMethod(
                this,
                [this, generation] {
                    if (generation == m_generation)
                        Q_EMIT decryptionFinished();
                },
                Qt::QueuedConnection);
        });
    };
    // The rows are decrypted as the select fetches them, unless the rows shown depend on what they hold.
    // While it fetches, one core is left to the select, so that the first rows come no later.
    const int whileFetching = threads() > 1 ? threads() - 1 : threads();
    std::unique_ptr<DecryptionCache> cache;
    size_t added = 0;
    auto addRows = [&](const RowSet& rows) {
        if (!cache) {
            cache = std::make_unique<DecryptionCache>(calcCount, prepareColumns(rows.columns), m_key);
            startCache(*cache, whileFetching);
        }
        for (; added < rows.rows.size(); ++added)
            cache->addRow(storedCells(rows.rows[added]));
    };
    try {
        if (!m_loader)
            m_rows = RowSet();
        else if (m_notUnique || !m_firstLetters.isEmpty())
            m_rows = m_loader(m_sql, {});
        else
            m_rows = m_loader(m_sql, addRows);
    } catch (...) {
        cache.reset();
        m_rows = RowSet();
        m_columns.clear();
        endResetModel();
        throw;
    }

    if (!m_firstLetters.isEmpty()) {
        const int column = int(m_rows.columns.indexOf(m_definition.filterColumn));
        std::vector<QVariantList> kept;
        for (QVariantList& row : m_rows.rows) {
            if (column >= 0 && m_firstLetters.contains(QuickFilterLetter(row[column].toString())))
                kept.push_back(std::move(row));
        }
        m_rows.rows = std::move(kept);
    }
    if (m_notUnique) {
        const std::vector<bool> active = prepareColumns(m_rows.columns);
        // Each save encrypts with a fresh seed, so equal passwords only show once decrypted.
        const int passCalc =
            int(std::find_if(m_definition.calc.begin(), m_definition.calc.end(),
                             [](const CalcColumn& c) { return c.source == QLatin1String("PASS"); }) -
                m_definition.calc.begin());
        std::vector<bool> onlyPass(size_t(calcCount), false);
        onlyPass[size_t(passCalc)] = true;
        DecryptionCache passwords(calcCount, onlyPass, m_key);
        for (const QVariantList& row : m_rows.rows)
            passwords.addRow(storedCells(row));
        passwords.endRows();
        passwords.start(threads(), nullptr);
        passwords.waitUntilFinished();
        QHash<QString, int> counts;
        std::vector<QString> plain(m_rows.rows.size());
        for (size_t row = 0; row < m_rows.rows.size(); ++row) {
            plain[row] = passwords.value(int(row), passCalc);
            if (!plain[row].isEmpty())
                ++counts[plain[row]];
        }
        std::vector<QVariantList> kept;
        for (size_t row = 0; row < m_rows.rows.size(); ++row) {
            if (!plain[row].isEmpty() && counts.value(plain[row]) > 1)
                kept.push_back(std::move(m_rows.rows[row]));
            plain[row].fill(QChar(0));
        }
        m_rows.rows = std::move(kept);
        cache = std::make_unique<DecryptionCache>(calcCount, active, m_key);
        startCache(*cache, whileFetching);
    }
    // Rows of a loader that does not report them as it goes, or of the filter above.
    addRows(m_rows);
    cache->addThreads(threads() - whileFetching);
    cache->endRows();
    m_cache = std::move(cache);
    m_open = true;
    endResetModel();
}

QString ItemListModel::orderLine() const
{
    return m_sql.isEmpty() ? m_definition.orderLine : m_sql.last();
}

void ItemListModel::showAll()
{
    const QString order = orderLine();
    setSql({m_definition.selectLine, order});
    load();
}

void ItemListModel::quickFilter(const QString& caption, int tag)
{
    // Which button a title belongs to folds accents and other scripts, which no select can do: the
    // rows are picked after the select.
    const QString order = orderLine();
    setSql({m_definition.selectLine, order});
    m_firstLetters = tag == 2 ? QStringLiteral("#") : caption.left(2).toLower();
    load();
}

void ItemListModel::findExpiredPasswords()
{
    const QString order = orderLine();
    setSql({QStringLiteral("select * from PELLORA_MAIN where DAYSVALID > 0"),
            QStringLiteral(" and PELLORAINDEX in"),
            QStringLiteral("(select PELLORAINDEX from PELLORA_HISTORY group by PELLORAINDEX having "
                           "max(MODIFIEDDATE) + PELLORA_MAIN.DAYSVALID < CURRENT_TIMESTAMP)"),
            order});
    load();
}

void ItemListModel::findNotUniquePasswords()
{
    const QString order = orderLine();
    setSql({QStringLiteral("select * from PELLORA_MAIN"), order});
    m_notUnique = true;
    load();
}

int ItemListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.rows.size());
}

int ItemListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString ItemListModel::calcText(int row, int calcIndex) const
{
    const CalcColumn& calc = m_definition.calc[size_t(calcIndex)];
    if (calc.masked && !m_passVisible)
        return MaskText();
    return decrypted(row, calcIndex);
}

QString ItemListModel::decrypted(int row, int calcIndex) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    if (m_calcSource[size_t(calcIndex)] >= 0)
        return m_cache ? m_cache->value(row, calcIndex) : QString();
    const int lazy = m_calcLazy[size_t(calcIndex)];
    if (lazy < 0)
        return QString();
    const qint64 cell = qint64(row) * qint64(m_definition.calc.size()) + calcIndex;
    auto found = m_lazyPlain.constFind(cell);
    if (found == m_lazyPlain.constEnd())
        found = m_lazyPlain.insert(cell, DecryptText(lazyCell(row, lazy).toString(), m_key));
    return QString(found->constData(), found->size());
}

QVariant ItemListModel::lazyCell(int row, int lazyIndex) const
{
    QHash<int, QVariant>& cells = m_lazyCells[size_t(lazyIndex)];
    auto found = cells.constFind(row);
    if (found != cells.constEnd())
        return *found;
    QVariant value;
    try {
        value = m_columnReader(m_lazyColumns[lazyIndex], key(row));
    } catch (const std::exception&) {
        // The row is gone or the database closed: the cell shows nothing, as a null column would.
    }
    cells.insert(row, value);
    return value;
}

void ItemListModel::clearLazy()
{
    for (QString& text : m_lazyPlain)
        WipeText(text);
    m_lazyPlain.clear();
    m_lazyCells.clear();
    m_lazyColumns.clear();
}

int ItemListModel::threads() const
{
    return m_threads < 0 ? backgroundThreads() : m_threads;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int stored = int(m_rows.columns.size());
    const int lazyEnd = stored + int(m_lazyColumns.size());
    if (role == KeyRole)
        return key(index.row());
    if (role == ReadyTextRole) {
        QVariant value;
        return readyValue(index.row(), index.column(), &value) ? QVariant(value.toString()) : QVariant();
    }
    if (index.column() >= lazyEnd) {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return calcText(index.row(), index.column() - lazyEnd);
    }
    const QVariant cell = index.column() >= stored ? lazyCell(index.row(), index.column() - stored)
                                                   : m_rows.rows[size_t(index.row())][index.column()];
    if (cell.typeId() == QMetaType::QByteArray)
        return role == BlobRole ? cell : QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell;
    return {};
}

bool ItemListModel::readyValue(int row, int column, QVariant* value) const
{
    *value = QVariant();
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return true;
    const int stored = int(m_rows.columns.size());
    const int lazyEnd = stored + int(m_lazyColumns.size());
    if (column >= lazyEnd) {
        const int calcIndex = column - lazyEnd;
        const CalcColumn& calc = m_definition.calc[size_t(calcIndex)];
        if (calc.masked && !m_passVisible) {
            *value = MaskText();
            return true;
        }
        // A column read per row (the notes) is read and decrypted now: it has no background work.
        if (m_calcSource[size_t(calcIndex)] < 0) {
            *value = decrypted(row, calcIndex);
            return true;
        }
        QString text;
        if (m_cache && !m_cache->tryValue(row, calcIndex, &text))
            return false;
        *value = text;
        return true;
    }
    const QVariant cell =
        column >= stored ? lazyCell(row, column - stored) : m_rows.rows[size_t(row)][column];
    *value = cell.typeId() == QMetaType::QByteArray ? QVariant(QString()) : cell;
    return true;
}

const FoldedColumn* ItemListModel::foldedColumn(int column) const
{
    if (column < 0 || column >= columnCount())
        return nullptr;
    const int stored = int(m_rows.columns.size());
    const int lazyEnd = stored + int(m_lazyColumns.size());
    // Blobs read per row would mean a read per row: those columns are looked at row by row.
    if (column >= stored && column < lazyEnd)
        return nullptr;
    if (column >= lazyEnd) {
        const int calcIndex = column - lazyEnd;
        const CalcColumn& calc = m_definition.calc[size_t(calcIndex)];
        const bool showsMask = calc.masked && !m_passVisible;
        if (!showsMask && (m_calcSource[size_t(calcIndex)] < 0 || !isDecryptionFinished()))
            return nullptr;
    }
    if (m_folded.size() != size_t(columnCount()))
        m_folded.resize(size_t(columnCount()));
    std::unique_ptr<FoldedColumn>& folded = m_folded[size_t(column)];
    if (!folded)
        folded = std::make_unique<FoldedColumn>();
    QVariant value;
    for (int row = folded->rows(); row < rowCount(); ++row) {
        readyValue(row, column, &value);
        folded->append(value.toString());
    }
    return folded.get();
}

void ItemListModel::clearFolded()
{
    for (std::unique_ptr<FoldedColumn>& folded : m_folded) {
        if (folded)
            folded->clear();
    }
    m_folded.clear();
}

QVariant ItemListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

QVariant ItemListModel::value(int row, const QString& column) const
{
    const int col = columnOf(column);
    if (col < 0)
        return {};
    const QModelIndex idx = index(row, col);
    const QVariant blob = data(idx, BlobRole);
    return blob.isValid() ? blob : data(idx, Qt::DisplayRole);
}

QString ItemListModel::text(int row, const QString& column) const
{
    const QVariant cell = value(row, column);
    return cell.typeId() == QMetaType::QByteArray ? QString() : cell.toString();
}

QString ItemListModel::decryptedValue(int row, const QString& storedColumn) const
{
    if (row < 0 || row >= rowCount() || columnOf(storedColumn) < 0)
        return QString();
    return DecryptText(value(row, storedColumn).toString(), m_key);
}

QString ItemListModel::plainText(int row, const QString& column) const
{
    for (size_t i = 0; i < m_definition.calc.size(); ++i) {
        if (m_definition.calc[i].name == column)
            return decrypted(row, int(i));
    }
    return text(row, column);
}

int ItemListModel::key(int row) const
{
    const int col = m_rows.columnIndex(m_definition.keyColumn);
    if (col < 0 || row < 0 || row >= rowCount())
        return -1;
    return m_rows.rows[size_t(row)][col].toInt();
}

int ItemListModel::rowOfKey(int wanted) const
{
    for (int row = 0; row < rowCount(); ++row) {
        if (key(row) == wanted)
            return row;
    }
    return -1;
}

bool ItemListModel::isDecryptionFinished() const
{
    return !m_cache || m_cache->finished();
}

void ItemListModel::waitForRow(int row) const
{
    if (m_cache)
        m_cache->waitForRow(row);
}

void ItemListModel::waitForDecryption() const
{
    if (m_cache)
        m_cache->waitUntilFinished();
}
