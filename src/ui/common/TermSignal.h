#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, a closed terminal) into a signal on the
// event loop, so that the program ends as if its window had been closed: state saved, database
// closed. Only the first of them counts; one instance per program.
//
// RouteTermSignals, called first in main, takes the signals on a thread of their own; before a
// watcher exists, and after it is gone, they end the program as by default.
void RouteTermSignals();

class TermSignalWatcher : public QObject
{
    Q_OBJECT
public:
    explicit TermSignalWatcher(QObject* parent = nullptr);
    ~TermSignalWatcher() override;

Q_SIGNALS:
    void terminateRequested();

private:
    QSocketNotifier* m_notifier = nullptr;
};
