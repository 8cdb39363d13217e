#pragma once

#include <QString>
#include <cstddef>
#include <optional>

// Secrets never come from the command line. On a terminal each one is asked for without echo; when
// standard input is not a terminal, each secret is the next line of it, in the order the command asks.

bool StdinIsTerminal();

// One secret, the line end removed. Empty when the input ended before the line (a CliError is the
// caller's answer to that).
std::optional<QString> ReadSecretLine(const QString& prompt);

// Input that is not valid UTF-8 is refused with a CliError (text 380).

// Everything standard input still holds, up to its end, without the last line end: longer texts
// such as notes. On a terminal the prompt is shown first and the text ends with Ctrl-D. At most
// maxBytes + 1 bytes are read, so that a caller's limit sees an over-long text without holding it all.
QString ReadRemainingText(const QString& prompt, std::size_t maxBytes);

// The next secret, or a CliError telling that the input ended.
QString ReadSecret(const QString& prompt);

// Puts the terminal's echo back when a secret is being asked for right now; for a program that is
// about to die of a signal.
void RestoreTerminalEcho();
