#pragma once

#include <string>

// $XDG_RUNTIME_DIR/trelvani-browser.sock, or the same name in /tmp/runtime-<user> when the variable
// is not set (where the window's toolkit puts it then).
std::string ProxySocketPath();

// Connects to the window's socket when it is a socket of our own user served by a process of our own
// user; -1 otherwise.
int ConnectToWindow(const std::string& path);

// Relays between the browser's pipes and the window until the browser closes its end. While the window
// cannot be reached, each message is answered with the protocol's "not connected" error, and the next
// message tries again. Answers 0 when the browser ended, 1 on a broken frame.
int RunRelay(int input, int output, const std::string& socketPath);
