/*
 * Process-level guards for secrets and for cleaning up after killed processes.
 * ProtectProcessMemory sets the core-file limit to zero and, on Linux, marks the process as not
 * dumpable. LeftoverPrefix puts this process's id into a name part, and RemoveLeftovers later
 * reads that id back out of entry names, deleting an entry only when ProcessIsGone reports its
 * owner gone.
 */
#include "app/ProcessGuard.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

void ProtectProcessMemory()
{
#ifdef Q_OS_UNIX
    const rlimit none{0, 0};
    setrlimit(RLIMIT_CORE, &none);
#endif
#ifdef Q_OS_LINUX
    // Also keeps other processes of the user from reading this one's memory through /proc.
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

bool ProcessIsGone(qint64 pid)
{
    // For kill, zero and negative ids address process groups, so they never count as gone.
    if (pid <= 0)
        return false;
#ifdef Q_OS_UNIX
    // Signal 0 sends nothing and only checks the id. ESRCH means there is no such process, while
    // EPERM (it exists under another user) counts as still running.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
#else
    return false;
#endif
}

QString LeftoverPrefix(const QString& prefix)
{
    return prefix + QString::number(QCoreApplication::applicationPid()) + QLatin1Char('-');
}

void RemoveLeftovers(const QString& folder, const QString& prefix)
{
    const QDir dir(folder);
    // NoSymLinks keeps links out of the list, so a matching link is not followed into removal.
    const QFileInfoList entries = dir.entryInfoList({prefix + QLatin1Char('*')},
                                                    QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System |
                                                        QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& entry : entries) {
        const QString rest = entry.fileName().mid(prefix.size());
        const int dash = rest.indexOf(QLatin1Char('-'));
        bool number = false;
        // With prefix "tmp-" and the name "tmp-1234-a", rest is "1234-a", dash is 4 and pid is
        // 1234. A name with no dash, a leading dash or a non-number before the dash is skipped.
        const qint64 pid = dash > 0 ? rest.left(dash).toLongLong(&number) : 0;
        if (!number || !ProcessIsGone(pid))
            continue;
        if (entry.isDir())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}
