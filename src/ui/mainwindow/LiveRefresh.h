#pragma once

#include "db/ChangeEvents.h"
#include "db/ChangeStamp.h"

#include <QObject>
#include <QTimer>
#include <memory>

class DbError;
class TMainFormQV_frm;

// Shows what other programs change in a database on a server: a list is read again when its table's
// event arrived (ChangeListener; each second's look also pings the server, to notice it going away),
// keeping the focused row, the selection, the find text and the scroll
// position. Where the server delivers no events or the database lacks the triggers, it reads the
// change stamp of the items every second instead (ChangeStamp: one pass over the rows on the server).
// A local database is held by this program alone: nothing is watched there.
//
// When the server goes away, the window says so and asks whether to connect again; an open editor
// keeps what was typed and saves once the connection is back.
class TLiveRefresh : public QObject
{
    Q_OBJECT
public:
    explicit TLiveRefresh(TMainFormQV_frm& window);

    // Starts watching the database now open (after a logon); does nothing for a local one.
    void Start();
    void Stop();
    bool IsWatching() const { return m_timer.isActive(); }
    // Watching through the triggers' events (false: through the change stamp of the rows).
    bool ListensForEvents() const { return m_listener && m_listener->listening(); }
    // The connection broke and has not been made again yet.
    bool IsConnectionLost() const { return m_lost; }

    // Reads the stamp now and refreshes what changed (the timer's work).
    void CheckNow();
    // Tells the user that the link to the server broke and offers to connect again; true when the
    // connection is back (the lists are read again then).
    bool OfferReconnect(const DbError& error);

    static constexpr int kIntervalMs = 1000;

private:
    void refreshList(int level);
    void refreshChanged(const ItemChanges& changes);
    // Waits for the events of the attachment now open, where the triggers exist; true when it does.
    bool listen();
    void checkStamp();

    TMainFormQV_frm& m_window;
    QTimer m_timer;
    std::unique_ptr<ChangeListener> m_listener;
    ChangeStamp m_stamp;
    bool m_haveStamp = false;
    bool m_lost = false;
    bool m_asking = false;
};

// The watcher of the main window, for the editors: null while no main window exists.
TLiveRefresh* LiveRefreshOfMainWindow();
