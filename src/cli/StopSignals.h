#pragma once

// SIGINT and SIGTERM end trelvani-cli as they would by default, except while a transfer runs: then
// they stop the transfer within a moment and the command fails with the database as it was.
//
// The handlers are installed before the database engine starts, so that the engine passes the
// signals on to them instead of shutting its attachments down underneath the running command.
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
