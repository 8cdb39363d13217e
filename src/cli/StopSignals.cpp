#include "cli/StopSignals.h"
#include "sync/FtpSettings.h"

#include <csignal>

namespace {

volatile std::sig_atomic_t g_transferRunning = 0;

void onStopSignal(int signalNumber)
{
    if (g_transferRunning) {
        RequestFtpAbort();
        return;
    }
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

} // namespace

void InstallStopSignals()
{
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
}

TransferStopScope::TransferStopScope()
{
    ClearFtpAbort();
    g_transferRunning = 1;
}

TransferStopScope::~TransferStopScope()
{
    g_transferRunning = 0;
}
