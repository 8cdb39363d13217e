#pragma once

// SIGINT and SIGTERM end trelvani-cli as they would by default, except while a transfer runs: then
// they stop the transfer within a moment and the command fails with the database as it was.
// Call first in main, before any thread is started (see RouteSignalsToThread).
void InstallStopSignals();

// While one lives, SIGINT and SIGTERM stop the running FTP transfer instead of the program.
class TransferStopScope
{
public:
    TransferStopScope();
    ~TransferStopScope();
    TransferStopScope(const TransferStopScope&) = delete;
    TransferStopScope& operator=(const TransferStopScope&) = delete;
};
