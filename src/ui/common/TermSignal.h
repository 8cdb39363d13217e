#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, a shutdown, a closed terminal) into a signal on the
// event loop, so that the program ends as if its window had been closed: state saved, database
// closed. Only the first of them counts; one instance per program.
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
