#pragma once

#include "cli/CommandLine.h"

#include <vector>

// The commands of trelvani-cli with their options, in the order the usage text lists them.
const std::vector<CommandDefinition>& CliCommands();
QString UsageText();

// One function per command; each answers the exit status.
int RunGenerate(const ParsedCommand& command);
int RunCreate(const ParsedCommand& command);
int RunInfo(const ParsedCommand& command);
int RunList(const ParsedCommand& command);
int RunShow(const ParsedCommand& command);
// totp: the current one-time code of an entry and the seconds it has left.
int RunTotp(const ParsedCommand& command);
int RunAdd(const ParsedCommand& command);
int RunEdit(const ParsedCommand& command);
int RunAddCard(const ParsedCommand& command);
int RunRemove(const ParsedCommand& command);
int RunPasswd(const ParsedCommand& command);
int RunBackup(const ParsedCommand& command);
int RunRestore(const ParsedCommand& command);
int RunSyncExport(const ParsedCommand& command);
int RunSyncMerge(const ParsedCommand& command);
int RunSyncConfigure(const ParsedCommand& command);
int RunSyncUpload(const ParsedCommand& command);
int RunSyncDownload(const ParsedCommand& command);
int RunSyncTest(const ParsedCommand& command);
int RunImport(const ParsedCommand& command);
int RunHealth(const ParsedCommand& command);
