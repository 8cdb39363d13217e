#include "app/Platform.h"

#include "app/Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStorageInfo>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

QString g_appFolderOverride;

constexpr QFileDevice::Permissions kOwnerOnlyDir =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString ensureFolder(const QString& path)
{
    QDir dir;
    if (!dir.exists(path) && dir.mkpath(path))
        QFile::setPermissions(path, kOwnerOnlyDir);
    return path;
}

QString dataRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

// The removable flag of the disk that holds the given block device (a partition's disk is its parent).
bool isRemovableDevice(const QString& device)
{
    const QString name = QFileInfo(device).fileName();
    if (!device.startsWith(QLatin1String("/dev/")) || name.isEmpty())
        return false;
    QString sysPath = QFileInfo(QStringLiteral("/sys/class/block/") + name).canonicalFilePath();
    if (sysPath.isEmpty())
        return false;
    if (QFile::exists(sysPath + QStringLiteral("/partition")))
        sysPath = QFileInfo(sysPath).path();
    QFile removable(sysPath + QStringLiteral("/removable"));
    if (!removable.open(QIODevice::ReadOnly))
        return false;
    return removable.readAll().trimmed() == "1";
}

} // namespace

void SetAppFolderForTesting(const QString& folder)
{
    g_appFolderOverride = folder;
}

QString GetAppFolder()
{
    if (!g_appFolderOverride.isEmpty())
        return g_appFolderOverride;
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString DataFolderFor(const QString& appFolder, bool usbMode)
{
    // A portable copy and the build folder keep their data beside the program; only a program without
    // it, in a bin folder, looks in the share folder of the same prefix. The path is found from the
    // program's own place, so any prefix works.
    if (usbMode || QFileInfo(appFolder + QStringLiteral("/language")).isDir())
        return appFolder;
    const QDir bin(appFolder);
    if (bin.dirName() == QLatin1String("bin")) {
        const QString shared = QDir::cleanPath(appFolder + QStringLiteral("/../share/trelvani"));
        if (QFileInfo(shared).isDir())
            return shared;
    }
    return appFolder;
}

QString GetDataFolder()
{
    return DataFolderFor(GetAppFolder(), IsUsbMode());
}

bool IsUsbModeForPath(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return false;
    const QByteArray type = storage.fileSystemType();
    if (type == "tmpfs" || type == "ramfs")
        return true;
    return isRemovableDevice(QString::fromLocal8Bit(storage.device()));
}

bool IsUsbMode()
{
    // Asked on every settings read, and the test reads the mount table: the answer for the program's
    // folder is kept, since it does not change while the program runs.
    static QMutex mutex;
    static QString knownFolder;
    static bool knownAnswer = false;
    const QString folder = GetAppFolder();
    const QMutexLocker lock(&mutex);
    if (knownFolder.isEmpty() || folder != knownFolder) {
        knownAnswer = IsUsbModeForPath(folder);
        knownFolder = folder;
    }
    return knownAnswer;
}

QString GetDatabaseFolder()
{
    if (IsUsbMode())
        return ensureFolder(GetAppFolder() + QStringLiteral("/DB/"));
    const QString root = dataRoot();
    if (root.isEmpty())
        return QString();
    ensureFolder(root + QStringLiteral("/Pellora"));
    return ensureFolder(root + QStringLiteral("/Pellora/DB/"));
}

QString GetTempFolder()
{
    QString root = dataRoot();
    if (root.isEmpty())
        root = QDir::tempPath();
    ensureFolder(root + QStringLiteral("/Pellora"));
    return ensureFolder(root + QStringLiteral("/Pellora/Temp/"));
}

QString WindowsStartupFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/trelvani.desktop");
}

bool SetWindowsStartup(bool on)
{
    const QString file = WindowsStartupFile();
    if (!on)
        return !QFile::exists(file) || QFile::remove(file);
    if (!QDir().mkpath(QFileInfo(file).path()))
        return false;
    QString program = QCoreApplication::instance()
                          ? QCoreApplication::applicationFilePath()
                          : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // Desktop entries split Exec at blanks: a path holding one must be quoted to stay one argument.
    if (program.contains(QLatin1Char(' ')))
        program = QLatin1Char('"') + program + QLatin1Char('"');
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Trelvani\nExec=") + program +
                         QStringLiteral(" /m\nX-GNOME-Autostart-enabled=true\n");
    out.write(text.toUtf8());
    return out.commit();
}

bool IsVistaOrLater()
{
    return false;
}

void CopyFileContents(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw std::runtime_error(GetLangTextArgs(410, {source, in.errorString()}).toStdString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error(GetLangTextArgs(261, {target, out.errorString()}).toStdString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw std::runtime_error(GetLangTextArgs(410, {source, in.errorString()}).toStdString());
        if (out.write(chunk) != chunk.size())
            throw std::runtime_error(GetLangTextArgs(254, {target, out.errorString()}).toStdString());
    }
    if (!out.commit())
        throw std::runtime_error(GetLangTextArgs(254, {target, out.errorString()}).toStdString());
}

qint64 FileSizeOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || info.isDir())
        return 0;
    return info.size();
}

void LowerCurrentThreadPriority()
{
#ifdef Q_OS_LINUX
    // On Linux the nice value belongs to the thread, not to the whole process.
    const id_t thread = id_t(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, thread, std::min(current + 10, 19));
#endif
}
