#include "cli/StopSignals.h"
#include "cli/SecretInput.h"
#include "sync/FtpSettings.h"

#include <atomic>
#include <csignal>
#include <pthread.h>
#include <signal.h>
#include <thread>

namespace {

std::atomic<bool> g_transferRunning{false};

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

[[noreturn]] void dieOf(int signalNumber)
{
    RestoreTerminalEcho();
    std::signal(signalNumber, SIG_DFL);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    std::raise(signalNumber);
    std::_Exit(128 + signalNumber);
}

} // namespace

void InstallStopSignals()
{
    const sigset_t set = stopSignals();
    // Every thread started from now on inherits the blocked signals.
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread([set] {
        for (;;) {
            int signalNumber = 0;
            if (sigwait(&set, &signalNumber) != 0)
                continue;
            if (g_transferRunning)
                RequestFtpAbort();
            else
                dieOf(signalNumber);
        }
    }).detach();
}

TransferStopScope::TransferStopScope()
{
    ClearFtpAbort();
    g_transferRunning = true;
}

TransferStopScope::~TransferStopScope()
{
    g_transferRunning = false;
}
