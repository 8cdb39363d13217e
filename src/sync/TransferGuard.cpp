/*
 * A process-wide busy flag that only the first live guard owns and clears.
 */
#include "sync/TransferGuard.h"

namespace {
bool g_running = false;
}

TransferGuard::TransferGuard() : m_acquired(!g_running)
{
    g_running = true;
}

TransferGuard::~TransferGuard()
{
    if (m_acquired)
        g_running = false;
}

bool TransferGuard::busy()
{
    return g_running;
}
