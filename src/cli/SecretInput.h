#pragma once

#include <QString>
#include <optional>

// Secrets never come from the command line. On a terminal each one is asked for without echo; when
// standard input is not a terminal, each secret is the next line of it, in the order the command asks.

bool StdinIsTerminal();

// One secret, the line end removed. Empty when the input ended before the line (a CliError is the
// caller's answer to that).
std::optional<QString> ReadSecretLine(const QString& prompt);

// The next secret, or a CliError telling that the input ended.
QString ReadSecret(const QString& prompt);
