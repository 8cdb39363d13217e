/*
 * Links a signal thread to the event loop through a local socket pair: the handler writes a byte
 * to one end, and a notifier on the other end reads it, disables itself and emits
 * terminateRequested, so only the first signal is passed on.
 */
#include "ui/common/TermSignal.h"
#include "app/SignalThread.h"

#include <QSocketNotifier>
#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
std::atomic<bool> g_watching{false};
} // namespace

void RouteTermSignals()
{
    RouteSignalsToThread({SIGTERM, SIGINT, SIGHUP}, [](int signalNumber) {
        // With no watcher, or when its socket pair could not be made, the signal ends the program
        // instead.
        if (!g_watching)
            DieOfSignal(signalNumber);
        // One byte to the pipe the event loop watches.
        const char byte = 1;
        [[maybe_unused]] const ssize_t written = ::write(g_pipe[0], &byte, 1);
    });
}

TermSignalWatcher::TermSignalWatcher(QObject* parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_pipe[1], &byte, 1);
        m_notifier->setEnabled(false);
        Q_EMIT terminateRequested();
    });
    g_watching = true;
}

TermSignalWatcher::~TermSignalWatcher()
{
    g_watching = false;
    for (int& end : g_pipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}
