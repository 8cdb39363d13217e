// trelvani-proxy: the native-messaging host the browser starts. It passes each message from the
// browser (a 4-byte length in the machine's byte order, then JSON) to the running Trelvani window over
// its local socket, and every message from the window back to the browser. It reads no message and
// touches no database: the window does all the work and all the checks.
#include "proxy/Relay.h"

#include <csignal>

int main()
{
    std::signal(SIGPIPE, SIG_IGN);
    return RunRelay(0, 1, ProxySocketPath());
}
