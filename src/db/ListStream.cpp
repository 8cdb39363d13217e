/*
 * Streams a list select row by row to a sink while several threads decrypt the secret columns of
 * the rows in flight. StreamList feeds each fetched row to Pipeline::add and then calls finish.
 * The Pipeline keeps a ring of `window` slots: the fetching thread fills a slot and queues its
 * index, worker threads and the fetching thread itself take queued indexes and decrypt them, and
 * rows reach the sink strictly in fetch order. Slot done flags and the queue are guarded by one
 * mutex, and every slot is wiped after the sink and again on destruction.
 */
#include "db/ListStream.h"

#include "db/DbParams.h"
#include "db/DecryptionCache.h"
#include "db/RowSetReader.h"
#include "db/RowStream.h"
#include "security/FieldCipher.h"

#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

QVariant StreamedRow::value(const QString& column) const
{
    // Gives an invalid QVariant when no column list is set, when the column is unknown or when the
    // row is shorter than the column list.
    const qsizetype at = columns ? columns->indexOf(column) : -1;
    return at >= 0 && at < values.size() ? values[at] : QVariant();
}

namespace {

// A ring of the rows between the one fetched last and the one the sink has next, each decrypted by
// whichever thread takes it from the queue first.
class Pipeline
{
public:
    Pipeline(const ListDefinition& definition, const QString& key, const ListStreamOptions& options)
        : m_definition(definition), m_key(key), m_decrypt(options.decrypt),
          m_slots(size_t(std::max(1, options.window)))
    {
        // Pads the flags with false, or cuts them, to one per calculated column, so a column
        // without a flag is never decrypted.
        m_decrypt.resize(definition.calc.size(), false);
        // When threads is zero or less, the ideal thread count is used, with at least one thread.
        const int threads = options.threads > 0 ? options.threads : std::max(1, QThread::idealThreadCount());
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    // The stop flag is set under the lock so no worker misses it between its check and its wait.
    // Queued rows that were never decrypted are dropped, and every slot is wiped after the joins.
    ~Pipeline()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        for (std::thread& thread : m_threads)
            thread.join();
        for (Slot& slot : m_slots)
            wipe(slot);
    }

    // Adds a fetched row, handing the finished rows before it to the sink whenever the ring is full.
    void add(const QStringList& columns, QVariantList&& values, const std::function<void(StreamedRow&)>& sink)
    {
        // Source positions are mapped once, from the column list as it stands at the first row.
        if (m_sources.empty())
            mapSources(columns);
        // The ring is full when `window` rows wait. For example, with window 4, added 4 and handed
        // 0, slot 0 must go to the sink before it is reused.
        while (m_added - m_handed >= m_slots.size())
            handHead(columns, sink);
        Slot& slot = m_slots[m_added % m_slots.size()];
        slot.row.values = std::move(values);
        // Resets one empty plain text per calculated column, so skipped columns stay empty.
        slot.row.plain.assign(m_definition.calc.size(), QString());
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The flag is cleared under the lock, before the index is queued, so no thread can see
            // a queued row as already done.
            slot.done = false;
            m_queue.push_back(m_added);
        }
        ++m_added;
        m_wake.notify_one();
        // Rows already decrypted go at once, so the output keeps pace with the select.
        while (m_handed < m_added && isDone(m_handed))
            handHead(columns, sink);
    }

    void finish(const QStringList& columns, const std::function<void(StreamedRow&)>& sink)
    {
        // Hands the rows still in the ring to the sink, in order, after the last fetch.
        while (m_handed < m_added)
            handHead(columns, sink);
    }

private:
    struct Slot
    {
        StreamedRow row;
        // Starts true so that a slot never used is already counted as finished.
        bool done = true;
    };

    void mapSources(const QStringList& columns)
    {
        for (const CalcColumn& calc : m_definition.calc)
            m_sources.push_back(int(columns.indexOf(calc.source)));
    }

    bool isDone(size_t index)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_slots[index % m_slots.size()].done;
    }

    void decrypt(Slot& slot)
    {
        for (size_t calc = 0; calc < m_sources.size(); ++calc) {
            const int source = m_sources[calc];
            // Only flagged columns whose source lies inside the row are decrypted; the others keep
            // the empty text.
            if (m_decrypt[calc] && source >= 0 && source < slot.row.values.size())
                slot.row.plain[calc] = DecryptText(slot.row.values[source].toString(), m_key);
        }
    }

    // Takes a queued row and decrypts it; false when the queue was empty.
    bool decryptOne(std::unique_lock<std::mutex>& lock)
    {
        if (m_queue.empty())
            return false;
        const size_t index = m_queue.front();
        m_queue.pop_front();
        Slot& slot = m_slots[index % m_slots.size()];
        // The slot is decrypted without the lock. Its index has left the queue, so no other thread
        // touches it until done is set.
        lock.unlock();
        decrypt(slot);
        lock.lock();
        slot.done = true;
        // Uses notify_all, because handHead waits for one particular slot and any number of rows
        // may finish first.
        m_doneChanged.notify_all();
        return true;
    }

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            if (!decryptOne(lock))
                m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        }
    }

    // Hands the oldest row to the sink once it is decrypted, helping with the queue meanwhile.
    void handHead(const QStringList& columns, const std::function<void(StreamedRow&)>& sink)
    {
        Slot& slot = m_slots[m_handed % m_slots.size()];
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // While its own row is unfinished, the fetching thread decrypts other queued rows. It
            // waits only when the queue is empty, which means a worker already holds the row.
            while (!slot.done) {
                if (!decryptOne(lock))
                    m_doneChanged.wait(lock, [&slot] { return slot.done; });
            }
        }
        // The sink sees the row only for the length of the call: wipe then clears its plain texts
        // and values, so anything the sink keeps must be copied.
        slot.row.columns = &columns;
        ++m_handed;
        sink(slot.row);
        wipe(slot);
    }

    static void wipe(Slot& slot)
    {
        for (QString& text : slot.row.plain)
            WipeText(text);
        slot.row.values.clear();
    }

    const ListDefinition& m_definition;
    const QString m_key;
    std::vector<bool> m_decrypt;
    std::vector<int> m_sources;
    std::vector<Slot> m_slots;
    size_t m_added = 0;
    size_t m_handed = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_doneChanged;
    std::deque<size_t> m_queue;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

} // namespace

void StreamList(DbConnection& connection, const QStringList& sql, const ListDefinition& definition,
                const QString& key, const ListStreamOptions& options,
                const std::function<void(StreamedRow& row)>& sink)
{
    // The pipeline lives for this call alone; its destructor stops the threads and wipes the slots
    // after finish.
    Pipeline pipeline(definition, key, options);
    QStringList columns;
    // Each fetched row is converted to QVariants on the fetching thread before it enters the
    // pipeline.
    ForEachRow(connection, ListSelect(sql, definition, options.withNotes).join(QLatin1Char('\n')), DbParams(),
               &columns, [&](std::vector<DbValue>&& fetched) {
                   QVariantList row;
                   row.reserve(qsizetype(fetched.size()));
                   for (const DbValue& value : fetched)
                       row << ToVariant(value);
                   pipeline.add(columns, std::move(row), sink);
               });
    // Rows still waiting in the ring after the last fetch reach the sink here.
    pipeline.finish(columns, sink);
}
