#pragma once

// One transfer at a time: while a transfer waits for the network the window handles its events, and
// one of them (closing, locking) could otherwise start a second transfer on the same database.
class TransferGuard
{
public:
    TransferGuard();
    ~TransferGuard();
    TransferGuard(const TransferGuard&) = delete;
    TransferGuard& operator=(const TransferGuard&) = delete;

    bool acquired() const { return m_acquired; }
    static bool busy();

private:
    bool m_acquired;
};
