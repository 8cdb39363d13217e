#pragma once

#include <functional>
#include <memory>

class DbConnection;

// How a window learns that another program changed the items of a database on a server: a trigger on
// each item table posts a Firebird event, and the engine hands it to every attachment that waits for
// it once the writing transaction commits (never for a rollback, never before the commit, whoever
// wrote: a window, the command line or another build of the format).
//
// The triggers only post an event: they read and write no row, so every build of the format reads,
// writes, backs up, restores and syncs the file as before, and its writes are seen too. They are
// made on a server's database when it is opened and lacks them; a local file stays as it is.

// Makes the triggers that are missing, in a commit of their own. The work done in the connection's
// transaction so far is kept whatever becomes of them; when they cannot be made (no right to change
// the tables, another attachment holds them, a read-only file) the database works as before. Never
// throws.
void EnsureChangeTriggers(DbConnection& connection);
// True when both triggers exist and are active. Throws DbError.
bool ChangeTriggersPresent(DbConnection& connection);

// What changed since the last look.
struct ItemChanges
{
    bool entries = false;
    bool cards = false;
};

// Waits for the item events on a connection's attachment. Looking costs nothing on the server: the
// engine's client library receives the events on a thread of its own.
class ChangeListener
{
public:
    // Starts waiting and takes the engine's first answer (the counts so far) as the starting point.
    // `wake` runs on the client library's thread when events arrive: it may only post work to the
    // caller's thread. Throws DbError when the server cannot deliver events (for example a firewall
    // in front of its event port) or does not answer within a few seconds.
    ChangeListener(DbConnection& connection, std::function<void()> wake);
    ~ChangeListener();
    ChangeListener(const ChangeListener&) = delete;
    ChangeListener& operator=(const ChangeListener&) = delete;

    // The tables whose events arrived since the last call; waits again for the next ones (anything
    // committed meanwhile arrives at once). Throws DbError.
    ItemChanges take();
    // False once the connection detached: events of the new attachment need a new listener.
    bool listening() const { return m_events != nullptr; }

    static constexpr int kFirstAnswerMs = 5000;

private:
    class Callback;
    void queue();
    void cancel();

    DbConnection& m_connection;
    Callback* m_callback = nullptr;
    void* m_events = nullptr; // Firebird::IEvents
    std::unique_ptr<unsigned char[]> m_counts;
    unsigned m_length = 0;
    bool m_registered = false; // the connection knows to cancel the wait before it detaches
};
