#include "db/DatabasePath.h"

#include <QFile>
#include <QFileInfo>

bool IsLocalDatabasePath(const QString& path)
{
    const QString text = path.trimmed();
#ifdef Q_OS_WIN
    // "\\server\share\..." is a network path.
    if (text.startsWith(QLatin1String("\\\\")) || text.startsWith(QLatin1String("//")))
        return false;
#endif
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return true;
    const QString prefix = text.left(colon);
#ifdef Q_OS_WIN
    if (prefix.size() == 1 && prefix[0].isLetter())
        return true;
#endif
    // A folder in front of the colon makes it part of a file name ("/data/a:b.fdb", "./x:y").
    if (prefix.startsWith(QLatin1Char('/')) || prefix.startsWith(QLatin1Char('\\')) ||
        prefix.startsWith(QLatin1Char('.')) || prefix.startsWith(QLatin1Char('~')))
        return true;
    return false;
}

bool IsFirebirdDatabaseFile(const QString& path)
{
    QFile file(path);
    // Only a regular file is read: opening a FIFO would wait for a writer.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(20);
    if (head.size() < 20)
        return false;
    const auto byte = [&head](int i) { return static_cast<unsigned>(static_cast<unsigned char>(head[i])); };
    // The header page: page type 1, then at offset 16 the page size and the on-disk structure's
    // version, whose high bit marks the engine's own structures (both little-endian here).
    const unsigned pageSize = byte(16) | (byte(17) << 8);
    const unsigned odsVersion = byte(18) | (byte(19) << 8);
    const bool sizeKnown = pageSize >= 1024 && pageSize <= 32768 && (pageSize & (pageSize - 1)) == 0;
    return byte(0) == 1 && sizeKnown && (odsVersion & 0x8000) != 0;
}
