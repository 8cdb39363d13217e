/*
 * While a TransferStopScope lives, SIGINT and SIGTERM ask the FTP transfer to abort; otherwise
 * terminal echo is restored and the program dies of the signal.
 */
#include "cli/StopSignals.h"
#include "app/SignalThread.h"
#include "cli/SecretInput.h"
#include "sync/FtpSettings.h"

#include <atomic>
#include <csignal>

namespace {
std::atomic<bool> g_transferRunning{false};
} // namespace

void InstallStopSignals()
{
    RouteSignalsToThread({SIGINT, SIGTERM}, [](int signalNumber) {
        if (g_transferRunning) {
            RequestFtpAbort();
            return;
        }
        RestoreTerminalEcho();
        DieOfSignal(signalNumber);
    });
}

TransferStopScope::TransferStopScope()
{
    // An abort requested before this scope must not stop the new transfer.
    ClearFtpAbort();
    g_transferRunning = true;
}

TransferStopScope::~TransferStopScope()
{
    g_transferRunning = false;
}
