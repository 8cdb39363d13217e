/*
 * Fills a table model with the rows of a select and passes each row's encrypted values to a
 * DecryptionCache, which supplies the calculated columns. The select either runs at once through
 * m_loader, or runs on a thread of its own that hands pages to a shared LoadJob; takeRows() moves
 * those pages into m_rows on the model's thread. Columns are ordered stored, then lazily read
 * blobs, then calculated, and every index calculation relies on that order. load() resets
 * everything before picking a path. m_generation and the m_job pointer make queued callbacks from
 * an earlier load do nothing.
 */
#include "db/ItemListModel.h"

#include "app/TextFormat.h"
#include "db/DbError.h"
#include "db/DecryptionCache.h"
#include "db/FoldedColumn.h"
#include "db/QuickFilterLetter.h"
#include "security/FieldCipher.h"

#include <QDate>
#include <QHash>
#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

int backgroundThreads()
{
    // At least one thread is used, whatever count Qt reports.
    return std::max(1, QThread::idealThreadCount());
}

} // namespace

ItemListModel::ItemListModel(const ListDefinition& definition, QObject* parent)
    : QAbstractTableModel(parent), m_definition(definition)
{
    // This only sets the definition's select and ordering; nothing runs until open().
    resetSql();
}

ItemListModel::~ItemListModel()
{
    // Joins any running load thread, so that it never posts to a model that is gone.
    stopLoading();
}

void ItemListModel::setSql(const QStringList& lines)
{
    m_sql = lines;
    // A new select clears the duplicate-password and quick-letter modes; the rebuilds set them
    // again after calling setSql.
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
    stopLoading();
    beginResetModel();
    // Makes a queued decryption-finished callback of the old cache ignore itself.
    ++m_generation;
    m_cache.reset();
    clearFolded();
    m_rows = RowSet();
    m_columns.clear();
    m_calcSource.clear();
    m_calcDropped.clear();
    clearLazy();
    // The key text is zero-filled before it is cleared.
    m_key.fill(QChar(0));
    m_key.clear();
    m_open = false;
    endResetModel();
}

void ItemListModel::setLoader(Loader loader)
{
    // Wraps a plain loader as a streaming one that ignores the row callback, so decryption starts
    // only after the whole select returns.
    m_loader = [loader = std::move(loader)](const QStringList& sql, const RowAdded&) { return loader(sql); };
}

std::vector<bool> ItemListModel::prepareColumns(const QStringList& selected)
{
    m_columns = selected;
    m_lazyColumns.clear();
    // Only with a column reader do the definition's blob columns that the select omitted become
    // lazy columns, read per row on demand.
    if (m_columnReader) {
        for (const QString& blob : m_definition.blobColumns) {
            if (!selected.contains(blob))
                m_lazyColumns << blob;
        }
    }
    // Lazy columns come after the stored ones and calculated ones after both; data(), readyValue()
    // and foldedColumn() derive these ranges from the sizes.
    m_columns << m_lazyColumns;
    m_lazyCells.assign(size_t(m_lazyColumns.size()), {});
    m_calcSource.clear();
    m_calcLazy.clear();
    std::vector<bool> active;
    for (const CalcColumn& calc : m_definition.calc) {
        m_columns << calc.name;
        // -1 when the source is not a stored column; decrypted() then looks for a lazy column
        // instead.
        m_calcSource.push_back(int(selected.indexOf(calc.source)));
        m_calcLazy.push_back(int(m_lazyColumns.indexOf(calc.source)));
        // Decrypted in the background only when its source is stored and the column is unmasked,
        // PassVisible is on, or masked decryption was asked. For example, a masked PASS column
        // with both settings off is inactive.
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

// Shared through shared_ptr by the model and the load thread. The thread appends to ready under
// the mutex and notifies changed; the model takes rows from it on its own thread.
struct ItemListModel::LoadJob
{
    std::mutex mutex;
    std::condition_variable changed;
    QStringList columns;
    std::deque<QVariantList> ready; // fetched, not yet taken by the list
    // True from a handover until a take finds the queue empty, so at most one take is posted at a
    // time.
    bool takePosted = false;
    bool finished = false;
    std::exception_ptr error;
    // Set by stopLoading; the row sink checks it before each row.
    std::atomic<bool> cancel{false};
    // Joined by stopLoading, or by takeRows once the load has finished.
    std::thread thread;
};

namespace {

// Thrown from the row sink to unwind the select when the load is cancelled.
struct LoadCancelled
{
};

// The first page fills a screen; later pages are larger so that merging them in stays rare.
constexpr size_t kFirstPage = 100;
// At most this many rows are added at once, so the window's thread never stalls on a long backlog.
constexpr size_t kMostRowsAtOnce = 5000;

} // namespace

void ItemListModel::startDecryption(const QStringList& columns)
{
    const int calcCount = int(m_definition.calc.size());
    m_rows.columns = columns;
    m_calcDropped.assign(size_t(calcCount), false);
    // prepareColumns also rebuilds m_columns and the calc source indexes as a side effect.
    m_cache = std::make_unique<DecryptionCache>(calcCount, prepareColumns(columns), m_key);
    // A window's list: what the user does comes before the rows nobody looks at yet.
    m_cache->setBackgroundPriority(bool(m_prepareBackground));
    // Captured so that a cache replaced by a later load cannot report its end.
    const quint64 generation = m_generation;
    // While the select fetches, one core is left to it, so that the next rows come no later.
    m_cache->start(threads() > 1 ? threads() - 1 : threads(), [this, generation] {
        // The queued call runs on the model's thread, whatever thread the cache calls back on.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == m_generation) {
                    dropDecryptedSources();
                    Q_EMIT decryptionFinished();
                }
            },
            Qt::QueuedConnection);
    });
}

void ItemListModel::dropDecryptedSources()
{
    // Only once the cache has finished and no load is still adding rows.
    if (!m_cache || !m_cache->finished() || m_loading)
        return;
    m_cache->dropStored();
    for (size_t calc = 0; calc < m_calcSource.size(); ++calc) {
        const int source = m_calcSource[calc];
        const CalcColumn& column = m_definition.calc[calc];
        const bool active = source >= 0 && (m_passVisible || !column.masked || m_decryptMasked);
        // Inactive columns keep their stored values, since no decrypted text stands in for them. A
        // column is cleared only once.
        if (!active || m_calcDropped[calc])
            continue;
        for (QVariantList& row : m_rows.rows)
            row[source] = QVariant();
        // From now on decryptedValue() takes this column's text from the cache instead of the
        // emptied cell.
        m_calcDropped[calc] = true;
    }
}

void ItemListModel::finishDecryption()
{
    if (threads() > 1)
        m_cache->addThreads(1);
    // No more rows will come; the cache can finish once the rows already added are done.
    m_cache->endRows();
}

void ItemListModel::stopLoading()
{
    if (m_job) {
        // The sink throws at the next row it is handed, and join waits for the select to unwind.
        m_job->cancel.store(true);
        if (m_job->thread.joinable())
            m_job->thread.join();
        // Once m_job is dropped, any queued take for this job finds it stale and returns.
        m_job.reset();
    }
    m_loading = false;
}

bool ItemListModel::loadInBackground()
{
    // The duplicate-password search needs every row before it can filter, so it loads at once.
    if (!m_prepareBackground || m_notUnique)
        return false;
    // Prepared here on the model's thread, before the worker starts.
    BackgroundLoader loader = m_prepareBackground();
    auto job = std::make_shared<LoadJob>();
    // The quick filter keeps a row by the first letter of its title as the rows come.
    std::function<bool(const QStringList&, const QVariantList&)> keep;
    if (!m_firstLetters.isEmpty()) {
        keep = [letters = m_firstLetters, column = m_definition.filterColumn](const QStringList& columns,
                                                                              const QVariantList& row) {
            const int at = int(columns.indexOf(column));
            // A row without the filter column is dropped.
            return at >= 0 && letters.contains(QuickFilterLetter(row[at].toString()));
        };
    }
    const size_t pageSize = size_t(m_pageSize);
    // Posts a take to the model's thread; the comparison with m_job skips a job that was replaced
    // or stopped in the meantime.
    auto post = [this, job] {
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                if (job == m_job)
                    takeRows(job, false);
            },
            Qt::QueuedConnection);
    };
    job->thread =
        std::thread([job, loader = std::move(loader), keep = std::move(keep), sql = m_sql, pageSize, post] {
            std::vector<QVariantList> page;
            size_t handed = 0;
            // Hands the page over; the list is told unless it has yet to take the last page.
            auto handOver = [&](bool finished, std::exception_ptr error, const QStringList& columns) {
                bool tell = false;
                {
                    const std::lock_guard<std::mutex> lock(job->mutex);
                    if (job->columns.isEmpty())
                        job->columns = columns;
                    for (QVariantList& row : page)
                        job->ready.push_back(std::move(row));
                    job->finished = finished;
                    job->error = error;
                    // Only a handover with no take pending posts one; pages handed over in the
                    // meantime queue up in ready.
                    tell = !job->takePosted;
                    job->takePosted = true;
                }
                // handed counts the rows passed on, so only the first page uses the smaller size.
                handed += page.size();
                page.clear();
                job->changed.notify_all();
                if (tell)
                    post();
            };
            QStringList columns;
            try {
                columns = loader(sql, [&](const QStringList& names, QVariantList&& row) {
                    if (job->cancel.load(std::memory_order_relaxed))
                        throw LoadCancelled();
                    if (columns.isEmpty())
                        columns = names;
                    if (keep && !keep(names, row))
                        return;
                    page.push_back(std::move(row));
                    // For example, with page size 2000 the first page goes at 100 kept rows and
                    // every later page at 2000; with page size 50, every page goes at 50.
                    if (page.size() >= (handed == 0 ? std::min(pageSize, kFirstPage) : pageSize))
                        handOver(false, nullptr, columns);
                });
                handOver(true, nullptr, columns);
            } catch (...) {
                // Rows gathered since the last handover are discarded when the load fails or is
                // cancelled.
                page.clear();
                // A cancelled load ends quietly, whatever the select made of the interruption.
                handOver(true, job->cancel.load() ? nullptr : std::current_exception(), columns);
            }
        });
    m_job = job;
    m_loading = true;
    {
        // The first page (or the whole list when it is shorter) comes with the open.
        std::unique_lock<std::mutex> lock(job->mutex);
        // Blocks until the first page arrives or the select ends, which may be with no rows or
        // with an error.
        job->changed.wait(lock, [&] { return job->finished || !job->ready.empty(); });
    }
    // Called inside load()'s reset: the rows are added without insert signals, and an error is
    // rethrown to load().
    takeRows(job, true);
    return true;
}

void ItemListModel::takeRows(const std::shared_ptr<LoadJob>& job, bool insideReset)
{
    std::vector<QVariantList> rows;
    QStringList columns;
    bool finished = false;
    bool more = false;
    std::exception_ptr error;
    {
        const std::lock_guard<std::mutex> lock(job->mutex);
        // Inside the reset, at most one first page is taken; later calls take up to
        // kMostRowsAtOnce and post again for the rest.
        const size_t most = insideReset ? std::min(size_t(m_pageSize), kFirstPage) : kMostRowsAtOnce;
        const size_t count = std::min(job->ready.size(), most);
        rows.reserve(count);
        for (size_t i = 0; i < count; ++i) {
            rows.push_back(std::move(job->ready.front()));
            job->ready.pop_front();
        }
        columns = job->columns;
        more = !job->ready.empty();
        // The load counts as finished only when the loader is done and the queue is empty.
        finished = job->finished && !more;
        error = job->error;
        // When rows remain, this call posts the next take itself, so the loader does not need to.
        job->takePosted = more;
    }
    if (error) {
        // The thread has already handed over its end, so this join does not wait on the select.
        stopLoading();
        if (insideReset)
            std::rethrow_exception(error);
        // Nothing half shown: the rows taken so far go.
        beginResetModel();
        ++m_generation;
        m_cache.reset();
        clearFolded();
        clearLazy();
        m_rows = RowSet();
        m_columns.clear();
        m_open = false;
        endResetModel();
        QString message;
        try {
            std::rethrow_exception(error);
        } catch (const DbError& e) {
            message = e.message();
        } catch (const std::exception& e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
        }
        Q_EMIT loadFailed(message);
        return;
    }
    // The first take, even an empty one, builds the cache from the column names.
    if (!m_cache)
        startDecryption(columns);
    if (finished)
        m_loading = false;
    if (!rows.empty()) {
        const int first = rowCount();
        if (!insideReset)
            beginInsertRows(QModelIndex(), first, first + int(rows.size()) - 1);
        for (QVariantList& row : rows) {
            // Rows go to the cache in the same order as to m_rows, so the cache's row indexes
            // match the model's.
            m_cache->addRow(storedCells(row));
            m_rows.rows.push_back(std::move(row));
        }
        if (!insideReset)
            endInsertRows();
    }
    // The list counts as open from the first page on, while later rows are still coming.
    m_open = true;
    if (finished) {
        finishDecryption();
        if (job->thread.joinable())
            job->thread.join();
        m_job.reset();
        // Inside the reset, load() emits loadFinished itself once the reset has ended.
        if (!insideReset)
            Q_EMIT loadFinished();
    } else if (more && !insideReset) {
        // Queued rather than looped, so the event loop runs between batches.
        QMetaObject::invokeMethod(
            this,
            [this, job] {
                if (job == m_job)
                    takeRows(job, false);
            },
            Qt::QueuedConnection);
    }
}

void ItemListModel::load()
{
    stopLoading();
    beginResetModel();
    ++m_generation;
    m_cache.reset();
    clearFolded();
    clearLazy();
    m_open = false;
    m_rows = RowSet();
    // Read once per load; the masks follow this value until the next load.
    m_passVisible = IsPassVisible();
    try {
        // Runs inside the reset, so the first page is part of the reset rather than an insert.
        if (loadInBackground()) {
            endResetModel();
            // A list shorter than a page is whole at once.
            if (!m_loading)
                Q_EMIT loadFinished();
            return;
        }
    } catch (...) {
        // The reset begun above must still end before the exception leaves.
        m_cache.reset();
        m_rows = RowSet();
        m_columns.clear();
        endResetModel();
        throw;
    }
    const int calcCount = int(m_definition.calc.size());
    size_t added = 0;
    // The rows are decrypted as the select fetches them, unless the rows shown depend on what they hold.
    auto addRows = [&](const RowSet& rows) {
        if (!m_cache)
            startDecryption(rows.columns);
        for (; added < rows.rows.size(); ++added)
            m_cache->addRow(storedCells(rows.rows[added]));
    };
    RowSet loaded;
    try {
        // Without a loader the list opens empty.
        if (!m_loader)
            loaded = RowSet();
        else if (m_notUnique || !m_firstLetters.isEmpty())
            loaded = m_loader(m_sql, {});
        else
            loaded = m_loader(m_sql, addRows);
    } catch (...) {
        m_cache.reset();
        m_rows = RowSet();
        m_columns.clear();
        endResetModel();
        throw;
    }

    if (!m_firstLetters.isEmpty()) {
        const int column = int(loaded.columns.indexOf(m_definition.filterColumn));
        std::vector<QVariantList> kept;
        for (QVariantList& row : loaded.rows) {
            // The same letter test as the background filter, applied here to the whole result.
            if (column >= 0 && m_firstLetters.contains(QuickFilterLetter(row[column].toString())))
                kept.push_back(std::move(row));
        }
        loaded.rows = std::move(kept);
    }
    if (m_notUnique) {
        prepareColumns(loaded.columns);
        // Each save encrypts with a fresh seed, so equal passwords only show once decrypted.
        const int passCalc =
            int(std::find_if(m_definition.calc.begin(), m_definition.calc.end(),
                             [](const CalcColumn& c) { return c.source == QLatin1String("PASS"); }) -
                m_definition.calc.begin());
        std::vector<bool> onlyPass(size_t(calcCount), false);
        onlyPass[size_t(passCalc)] = true;
        // A separate cache decrypts only that column, and this thread waits for it.
        DecryptionCache passwords(calcCount, onlyPass, m_key);
        for (const QVariantList& row : loaded.rows)
            passwords.addRow(storedCells(row));
        passwords.endRows();
        passwords.start(threads(), nullptr);
        passwords.waitUntilFinished();
        QHash<QString, int> counts;
        std::vector<QString> plain(loaded.rows.size());
        for (size_t row = 0; row < loaded.rows.size(); ++row) {
            plain[row] = passwords.value(int(row), passCalc);
            // Empty passwords are never counted, so they are never reported as shared.
            if (!plain[row].isEmpty())
                ++counts[plain[row]];
        }
        std::vector<QVariantList> kept;
        for (size_t row = 0; row < loaded.rows.size(); ++row) {
            // For example, rows holding the passwords a, b, a and an empty one give the counts a=2
            // and b=1, so rows 0 and 2 stay.
            if (!plain[row].isEmpty() && counts.value(plain[row]) > 1)
                kept.push_back(std::move(loaded.rows[row]));
            // Each decrypted password is zero-filled once it has been used.
            plain[row].fill(QChar(0));
        }
        loaded.rows = std::move(kept);
        // addRows then starts a new cache that holds only the kept rows, counting from row 0.
        m_cache.reset();
        added = 0;
    }
    // Rows of a loader that does not report them as it goes, or of the filters above.
    addRows(loaded);
    m_rows = std::move(loaded);
    finishDecryption();
    m_open = true;
    endResetModel();
}

QString ItemListModel::orderLine() const
{
    // Falls back to the definition's ordering when no select is set.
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
    // For example, the caption "Ab" with tag 0 gives "ab"; tag 2 keeps the rows that
    // QuickFilterLetter files under '#'.
    m_firstLetters = tag == 2 ? QStringLiteral("#") : caption.left(2).toLower();
    load();
}

void ItemListModel::findExpiredPasswords()
{
    const QString order = orderLine();
    setSql(ExpiredEntriesSelect(order));
    load();
}

void ItemListModel::findNotUniquePasswords()
{
    const QString order = orderLine();
    setSql({QStringLiteral("select * from PELLORA_MAIN"), order});
    // Set after setSql, which clears it.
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
    // A stored source is answered by the background cache; with no cache the text is empty.
    if (m_calcSource[size_t(calcIndex)] >= 0)
        return m_cache ? m_cache->value(row, calcIndex) : QString();
    const int lazy = m_calcLazy[size_t(calcIndex)];
    if (lazy < 0)
        return QString();
    // For example, with 3 calculated columns, row 4 and calc 1 give the key 13.
    const qint64 cell = qint64(row) * qint64(m_definition.calc.size()) + calcIndex;
    auto found = m_lazyPlain.constFind(cell);
    if (found == m_lazyPlain.constEnd())
        found = m_lazyPlain.insert(cell, DecryptText(lazyCell(row, lazy).toString(), m_key));
    // Built from the characters, so the result does not share the cached text.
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
        // key(row) is -1 when the row has no key column.
        value = m_columnReader(m_lazyColumns[lazyIndex], key(row));
    } catch (const std::exception&) {
        // The row is gone or the database closed: the cell shows nothing, as a null column would.
    }
    // A failed read is cached as null too, so it is not retried for that row.
    cells.insert(row, value);
    return value;
}

void ItemListModel::clearLazy()
{
    // Decrypted texts are wiped before the hash drops them.
    for (QString& text : m_lazyPlain)
        WipeText(text);
    m_lazyPlain.clear();
    m_lazyCells.clear();
    m_lazyColumns.clear();
}

int ItemListModel::threads() const
{
    // A negative value means unset and takes the ideal count; 0 passes through as 0.
    return m_threads < 0 ? backgroundThreads() : m_threads;
}

QVariant ItemListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int stored = int(m_rows.columns.size());
    const int lazyEnd = stored + int(m_lazyColumns.size());
    // KeyRole answers in every column.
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
    // Blobs appear only under BlobRole, so display shows nothing for them.
    if (cell.typeId() == QMetaType::QByteArray)
        return role == BlobRole ? cell : QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return cell;
    return {};
}

bool ItemListModel::readyValue(int row, int column, QVariant* value) const
{
    *value = QVariant();
    // A cell outside the table counts as ready and empty.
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
        // With no cache the cell is ready and empty; with one, the cell is not ready until the
        // background has decrypted it.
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
        // A mask is always ready; otherwise only a stored source whose decryption has finished is
        // folded.
        if (!showsMask && (m_calcSource[size_t(calcIndex)] < 0 || !isDecryptionFinished()))
            return nullptr;
    }
    // Resized whenever the column count has changed since the last call.
    if (m_folded.size() != size_t(columnCount()))
        m_folded.resize(size_t(columnCount()));
    std::unique_ptr<FoldedColumn>& folded = m_folded[size_t(column)];
    if (!folded)
        folded = std::make_unique<FoldedColumn>();
    QVariant value;
    // Appends only the rows added since the last call, so a background load extends the folded
    // texts as it goes.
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
    // Blob cells come back as bytes, all other cells as their shown value.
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
    for (size_t calc = 0; calc < m_calcDropped.size(); ++calc) {
        // For a column whose stored values were dropped, the cache holds the only text left.
        if (m_calcDropped[calc] && m_definition.calc[calc].source == storedColumn && m_cache)
            return m_cache->value(row, int(calc));
    }
    // Otherwise the stored cell is decrypted now, regardless of mask or cache.
    return DecryptText(value(row, storedColumn).toString(), m_key);
}

QString ItemListModel::plainText(int row, const QString& column) const
{
    for (size_t i = 0; i < m_definition.calc.size(); ++i) {
        // A calculated column's name gives its decrypted text, masked or not; any other name falls
        // back to text().
        if (m_definition.calc[i].name == column)
            return decrypted(row, int(i));
    }
    return text(row, column);
}

int ItemListModel::key(int row) const
{
    // -1 when the select lacks the key column or the row is out of range.
    const int col = m_rows.columnIndex(m_definition.keyColumn);
    if (col < 0 || row < 0 || row >= rowCount())
        return -1;
    return m_rows.rows[size_t(row)][col].toInt();
}

int ItemListModel::rowOfKey(int wanted) const
{
    // A linear scan that returns the first row holding the key.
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

void ItemListModel::waitUntilLoaded()
{
    // takeRows clears m_job at the end or on an error, which ends the loop.
    while (m_job) {
        const std::shared_ptr<LoadJob> job = m_job;
        {
            std::unique_lock<std::mutex> lock(job->mutex);
            job->changed.wait(lock, [&] { return job->finished || !job->ready.empty(); });
        }
        takeRows(job, false);
    }
}

void ItemListModel::waitForDecryption() const
{
    // The decryption ends only with the last row.
    if (m_job)
        const_cast<ItemListModel*>(this)->waitUntilLoaded();
    if (m_cache)
        m_cache->waitUntilFinished();
}
