#pragma once

// SIGINT and SIGTERM end trelvani-cli as they would by default, except while a transfer runs: then
// they stop the transfer within a moment and the command fails with the database as it was.
//
// The signals are taken by one thread of their own (sigwait) and never interrupt another thread:
// the database engine reacts to them with a shutdown of its own that, racing the command's rollback
// and detach, could leave the process hanging. Call first in main, before any thread is started.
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
