#pragma once

#include <QProcess>
#include <QString>

// A session bus of the test's own (dbus-daemon --session on a socket in the test's folder), never
// the machine's.
class PrivateSessionBus
{
public:
    ~PrivateSessionBus();
    bool Start(const QString& folder);
    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};
