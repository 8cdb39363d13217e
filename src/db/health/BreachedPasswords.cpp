#include "db/health/BreachedPasswords.h"

#include "app/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace {

// The hash part of a line, upper case, without the count.
QByteArray hashPart(const QByteArray& line)
{
    const int colon = int(line.indexOf(':'));
    return (colon < 0 ? line : line.left(colon)).trimmed().toUpper();
}

std::runtime_error unreadable(const QFile& file)
{
    return std::runtime_error(
        QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()).toStdString());
}

} // namespace

bool BreachedPasswords::open(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (info.isDir()) {
        m_folder = true;
    } else if (info.isFile() && info.isReadable()) {
        m_folder = false;
    } else {
        error = GetLangTextFmt(info.exists() ? 287 : 288, path);
        return false;
    }
    m_path = path;
    return true;
}

QString BreachedPasswords::HashOf(const QString& password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha1).toHex().toUpper());
}

bool BreachedPasswords::contains(const QString& password) const
{
    const QString hash = HashOf(password);
    return m_folder ? inRangeFile(hash) : inSortedFile(hash);
}

bool BreachedPasswords::inRangeFile(const QString& hash) const
{
    const QString prefix = hash.left(5);
    QFile file(QDir(m_path).filePath(prefix));
    if (!file.exists())
        file.setFileName(QDir(m_path).filePath(prefix + QStringLiteral(".txt")));
    if (!file.exists())
        return false; // no range file: nothing of that prefix was breached
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(file);
    const QByteArray suffix = hash.mid(5).toLatin1();
    while (!file.atEnd()) {
        if (hashPart(file.readLine()) == suffix)
            return true;
    }
    if (file.error() != QFileDevice::NoError)
        throw unreadable(file);
    return false;
}

// Binary search over byte offsets: the list may be tens of gigabytes, so it is never read whole.
bool BreachedPasswords::inSortedFile(const QString& hash) const
{
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        throw unreadable(file);
    const QByteArray wanted = hash.toLatin1();
    // The first whole line starting at or after `offset`.
    auto lineFrom = [&](qint64 offset, qint64& lineStart) {
        if (!file.seek(offset))
            throw unreadable(file);
        if (offset > 0)
            file.readLine(); // the rest of the line the offset fell into
        lineStart = file.pos();
        return file.atEnd() ? QByteArray() : hashPart(file.readLine());
    };
    qint64 low = 0;
    qint64 high = file.size();
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        qint64 start = 0;
        const QByteArray found = lineFrom(middle, start);
        if (found.isEmpty() || found > wanted) {
            high = middle;
        } else if (found == wanted) {
            return true;
        } else {
            low = middle + 1;
        }
    }
    // The first line is never read by a probe past offset 0.
    qint64 start = 0;
    return lineFrom(0, start) == wanted;
}
