#include "db/FbEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString userTag()
{
#ifdef Q_OS_UNIX
    return QString::number(getuid());
#else
    const QString user = qEnvironmentVariable("USERNAME");
    return user.isEmpty() ? QStringLiteral("user") : user;
#endif
}

// The folder exists (made here when missing), is no symbolic link, belongs to this user and is
// closed to everybody else.
bool makePrivateFolder(const QString& path)
{
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(path);
    if (mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info = {};
    if (lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != getuid())
        return false;
    return (info.st_mode & 077) == 0 || chmod(name.constData(), 0700) == 0;
#else
    return QDir().mkpath(path);
#endif
}

} // namespace

QString FirebirdLockFolder()
{
    // The temporary folder is the same for every process of the user whatever HOME or the runtime
    // folder are set to, so the window, the command line and tests share one lock folder.
    const QString shared = QDir::tempPath() + QStringLiteral("/trelvani-firebird-") + userTag();
    if (makePrivateFolder(shared))
        return shared;
    // Someone else holds that name: fall back to the user's runtime folder.
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::homePath();
    const QString own = runtime + QStringLiteral("/trelvani-firebird");
    makePrivateFolder(own);
    return own;
}

void PrepareFirebirdEnvironment()
{
    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    qputenv("FIREBIRD_LOCK", QFile::encodeName(FirebirdLockFolder()));
}
