/*
 * Runs dbus-daemon as a child process on a socket in the given folder, and keeps the address it
 * prints for tests to connect to. The destructor first asks the daemon to stop, then kills it
 * after five seconds.
 */
#include "PrivateSessionBus.h"

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

bool PrivateSessionBus::Start(const QString& folder)
{
    // --print-address=1 writes the bus address to standard output. Start takes the first line and
    // reports false when that line is empty or never comes.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                    QStringLiteral("--print-address=1"),
                    QStringLiteral("--address=unix:path=") + folder + "/bus"});
    if (!m_daemon.waitForStarted(10000))
        return false;
    QByteArray line;
    while (!line.contains('\n') && m_daemon.waitForReadyRead(10000))
        line += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(line).trimmed();
    return !m_address.isEmpty();
}
