#include "db/ChangeEvents.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/FbApi.h"
#include "db/OptionalSchema.h"
#include "db/Query.h"
#include "db/Statement.h"

#include <QByteArray>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

using namespace Firebird;

namespace {

struct Watched
{
    const char* trigger;
    const char* table;
    const char* event;
};

// The event names are part of the file's contract with every window that waits for them.
const Watched kWatched[] = {{"TRELVANI_MAIN_CHANGED", "PELLORA_MAIN", "TRELVANI_ENTRIES"},
                            {"TRELVANI_CARD_CHANGED", "PELLORA_CARD", "TRELVANI_CARDS"}};

bool triggerActive(DbConnection& connection, const char* name)
{
    DbQuery query(connection);
    query.setSql(QStringLiteral("select coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS "
                                "where RDB$TRIGGER_NAME = :NAME"));
    query.params().setText(QStringLiteral("NAME"), QString::fromLatin1(name));
    query.open();
    return !query.eof() && query.firstField().asInteger() == 0;
}

bool triggerExists(DbConnection& connection, const char* name)
{
    DbQuery query(connection);
    query.setSql(QStringLiteral("select 1 from RDB$TRIGGERS where RDB$TRIGGER_NAME = :NAME"));
    query.params().setText(QStringLiteral("NAME"), QString::fromLatin1(name));
    query.open();
    return !query.eof();
}

// The event parameter block: a version byte, then per event its name's length, the name and its count
// as four bytes, lowest first.
QByteArray eventBlock()
{
    QByteArray block(1, char(1));
    for (const Watched& watched : kWatched) {
        block += char(std::strlen(watched.event));
        block += watched.event;
        block += QByteArray(4, '\0');
    }
    return block;
}

std::vector<quint32> countsOf(const unsigned char* block, unsigned length)
{
    std::vector<quint32> counts;
    unsigned at = 1;
    while (at < length) {
        const unsigned name = block[at];
        at += 1 + name;
        if (at + 4 > length)
            break;
        counts.push_back(quint32(block[at]) | quint32(block[at + 1]) << 8 | quint32(block[at + 2]) << 16 |
                         quint32(block[at + 3]) << 24);
        at += 4;
    }
    return counts;
}

} // namespace

void EnsureChangeTriggers(DbConnection& connection)
{
    QStringList missing;
    const auto present = [&] {
        for (const Watched& watched : kWatched)
            if (!triggerExists(connection, watched.trigger))
                missing << QString::fromLatin1(watched.trigger);
        return missing.isEmpty();
    };
    AddOptionalSchema(connection, present, [&] {
        for (const Watched& watched : kWatched) {
            if (!missing.contains(QString::fromLatin1(watched.trigger)))
                continue;
            // Names are the program's own constants, never outside input.
            DbStatement create(connection);
            create.setSql(QStringLiteral("create trigger %1 for %2 active after insert or update or delete "
                                         "position 32000 as begin post_event '%3'; end")
                              .arg(QLatin1String(watched.trigger), QLatin1String(watched.table),
                                   QLatin1String(watched.event)));
            create.execute();
        }
    });
}

bool ChangeTriggersPresent(DbConnection& connection)
{
    for (const Watched& watched : kWatched)
        if (!triggerActive(connection, watched.trigger))
            return false;
    return true;
}

// Receives the engine's answers on its own thread; shared with the engine, which holds a reference
// while a wait is queued.
class ChangeListener::Callback final : public IEventCallbackImpl<Callback, ThrowStatusWrapper>
{
public:
    explicit Callback(std::function<void()> wake) : m_wake(std::move(wake)) {}

    void addRef() override { ++m_refs; }
    int release() override
    {
        if (--m_refs == 0) {
            delete this;
            return 0;
        }
        return 1;
    }
    void eventCallbackFunction(unsigned length, const unsigned char* events) override
    {
        // A wait that was cancelled or let go answers with nothing.
        if (length == 0 || !events)
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_answer.assign(events, events + length);
        m_answered = true;
        m_arrived.notify_all();
        // Under the lock, so that no wake runs once the listener has let it go.
        if (m_wake)
            m_wake();
    }

    // The newest answer, if one arrived since the last call.
    bool takeAnswer(std::vector<unsigned char>& answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_answered)
            return false;
        answer = m_answer;
        m_answered = false;
        return true;
    }
    bool waitForAnswer(int ms)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_arrived.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_answered; });
    }
    void stopWaking()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wake = nullptr;
    }

private:
    std::atomic<int> m_refs{1};
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::vector<unsigned char> m_answer;
    bool m_answered = false;
    std::function<void()> m_wake;
};

ChangeListener::ChangeListener(DbConnection& connection, std::function<void()> wake)
    : m_connection(connection), m_callback(new Callback(std::move(wake)))
{
    const QByteArray block = eventBlock();
    m_length = unsigned(block.size());
    m_counts.reset(new unsigned char[m_length]);
    std::memcpy(m_counts.get(), block.constData(), m_length);
    if (!connection.connected()) {
        m_callback->release();
        throw DbError(QStringLiteral("Not connected."));
    }
    try {
        queue();
        // The engine answers a new wait at once with its counts: that answer is where changes start.
        std::vector<unsigned char> first;
        if (!m_callback->waitForAnswer(kFirstAnswerMs) || !m_callback->takeAnswer(first))
            throw DbError(QStringLiteral("The server delivers no events."));
        std::memcpy(m_counts.get(), first.data(), qMin<size_t>(m_length, first.size()));
        cancel();
        queue();
    } catch (...) {
        cancel();
        m_callback->stopWaking();
        m_callback->release();
        throw;
    }
    // The wait belongs to this attachment: it goes before the attachment does, and then the listener
    // no longer touches the connection (which may be gone before the listener is).
    connection.addBeforeDetach(this, [this] {
        cancel();
        m_connection.removeBeforeDetach(this);
        m_registered = false;
    });
    m_registered = true;
}

ChangeListener::~ChangeListener()
{
    if (m_registered)
        m_connection.removeBeforeDetach(this);
    m_callback->stopWaking();
    cancel();
    m_callback->release();
}

void ChangeListener::queue()
{
    fb::Status st;
    FB_TRY
    m_events = m_connection.attachment()->queEvents(&st, m_callback, m_length, m_counts.get());
    FB_CATCH(QString())
}

void ChangeListener::cancel()
{
    auto* events = static_cast<IEvents*>(m_events);
    if (!events)
        return;
    m_events = nullptr;
    // A wait that was answered is spent: it is only let go. A pending one is cancelled, which lets it
    // go on success; a broken link can only drop it.
    fb::Status st;
    try {
        events->cancel(&st);
    } catch (const FbException&) {
        events->release();
    }
}

ItemChanges ChangeListener::take()
{
    ItemChanges changes;
    std::vector<unsigned char> answer;
    if (!m_events || !m_callback->takeAnswer(answer))
        return changes;
    const std::vector<quint32> before = countsOf(m_counts.get(), m_length);
    const std::vector<quint32> after = countsOf(answer.data(), unsigned(answer.size()));
    if (after.size() == before.size() && after.size() == 2) {
        changes.entries = after[0] != before[0];
        changes.cards = after[1] != before[1];
        std::memcpy(m_counts.get(), answer.data(), m_length);
    } else {
        changes.entries = changes.cards = true;
    }
    // Waiting again with the counts seen so far: whatever committed since arrives at once.
    cancel();
    queue();
    return changes;
}
