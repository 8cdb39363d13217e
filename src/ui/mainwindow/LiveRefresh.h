#pragma once

#include "db/ChangeStamp.h"

#include <QObject>
#include <QTimer>

class DbError;
class TMainFormQV_frm;

// Shows what other programs change in a database on a server: every second it reads the change stamp
// of the items and reads a list again when its stamp moved, keeping the focused row, the selection,
// the find text and the scroll position. A local database is held by this program alone: nothing is
// read there.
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
    bool reconnect();

    TMainFormQV_frm& m_window;
    QTimer m_timer;
    ChangeStamp m_stamp;
    bool m_haveStamp = false;
    bool m_lost = false;
    bool m_asking = false;
};

// The watcher of the main window, for the editors: null while no main window exists.
TLiveRefresh* LiveRefreshOfMainWindow();
