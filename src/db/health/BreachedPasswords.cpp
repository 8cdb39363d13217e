#include "db/health/BreachedPasswords.h"

#include "app/Language.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw std::runtime_error(message.toStdString());
}

// One list (a file, or a buffer), read from a device; its errors name it.
struct ListReader
{
    [[noreturn]] void unreadable() const
    {
        fail(QStringLiteral("%1: %2").arg(shownName(), device.errorString()));
    }
    [[noreturn]] void notAList(qint64 offset) const
    {
        fail(GetLangTextArgs(661, {shownName(), QString::number(offset)}));
    }
    [[noreturn]] void notSorted(qint64 offset) const
    {
        fail(GetLangTextArgs(662, {shownName(), QString::number(offset)}));
    }
    QString shownName() const { return QDir::toNativeSeparators(name); }

    QIODevice& device;
    const QString& name;
};

// Opens a regular file only: a pipe, socket or device of that name is refused without waiting on it.
void openRegular(QFile& file, const QString& path)
{
    const QString shown = QDir::toNativeSeparators(path);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(QStringLiteral("%1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(errno))));
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        fail(GetLangTextFmt(663, shown));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        fail(QStringLiteral("%1: %2").arg(shown, file.errorString()));
    }
#else
    file.setFileName(path);
    if (!QFileInfo(path).isFile())
        fail(GetLangTextFmt(663, shown));
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1: %2").arg(shown, file.errorString()));
#endif
}

// The next line, at most kMaxLineLength bytes: a longer one is no line of a hash list. Empty at the end.
QByteArray boundedLine(const ListReader& list, qint64 offset)
{
    QIODevice& file = list.device;
    if (file.atEnd())
        return {};
    const QByteArray line = file.readLine(BreachedPasswords::kMaxLineLength + 1);
    if (line.isEmpty())
        list.unreadable();
    if (line.size() > BreachedPasswords::kMaxLineLength || (!line.endsWith('\n') && !file.atEnd()))
        list.notAList(offset);
    return line;
}

// The hash of a line, upper case: exactly `digits` hex digits, then nothing or a colon and a count.
// Throws for anything else, blank lines included.
QByteArray hashOf(const QByteArray& line, int digits, const ListReader& list, qint64 offset)
{
    const QByteArray text = line.trimmed();
    const int colon = int(text.indexOf(':'));
    const QByteArray hash = (colon < 0 ? text : text.left(colon)).toUpper();
    bool hex = hash.size() == digits;
    for (char c : hash)
        hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
    if (!hex)
        list.notAList(offset);
    return hash;
}

constexpr int kFullDigits = 40;
constexpr int kRangeDigits = 35;

} // namespace

bool BreachedPasswords::open(const QString& path, QString& error)
{
    const QFileInfo info(path);
    if (path.isEmpty()) {
        error = GetLangTextFmt(288, path);
        return false;
    }
    if (info.isDir()) {
        m_folder = true;
    } else if (info.isFile() && info.isReadable()) {
        m_folder = false;
    } else {
        error = info.exists() ? GetLangTextFmt(663, QDir::toNativeSeparators(path))
                              : GetLangTextFmt(288, QDir::toNativeSeparators(path));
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
    const QByteArray hash = HashOf(password).toLatin1();
    return m_folder ? inRangeFile(hash) : inSortedFile(hash);
}

bool BreachedPasswords::inRangeFile(const QByteArray& hash) const
{
    const QString prefix = QString::fromLatin1(hash.left(5));
    const QDir folder(m_path);
    QString name;
    for (const QString& candidate : {prefix, prefix.toLower(), prefix + QStringLiteral(".txt"),
                                     prefix.toLower() + QStringLiteral(".txt")}) {
        if (QFileInfo::exists(folder.filePath(candidate))) {
            name = folder.filePath(candidate);
            break;
        }
    }
    if (name.isEmpty())
        return false; // no range file: nothing of that prefix was breached
    QFile file;
    openRegular(file, name);
    return SearchRangeList(file, name, hash.mid(5));
}

bool BreachedPasswords::SearchRangeList(QIODevice& device, const QString& name, const QByteArray& suffix)
{
    // A range file is small (a few thousand lines): it is read whole, so that any disorder shows.
    const ListReader list{device, name};
    QByteArray previous;
    bool found = false;
    for (qint64 offset = 0;;) {
        const QByteArray line = boundedLine(list, offset);
        if (line.isEmpty())
            return found;
        const QByteArray here = hashOf(line, kRangeDigits, list, offset);
        if (here < previous)
            list.notSorted(offset);
        found = found || here == suffix;
        previous = here;
        offset += line.size();
    }
}

// Binary search over byte offsets: the list may be tens of gigabytes, so it is never read whole. Each
// probe reads at most two bounded lines, and its hash must lie between those of the probes around it.
bool BreachedPasswords::inSortedFile(const QByteArray& hash) const
{
    QFile file;
    openRegular(file, m_path);
    return SearchSortedList(file, m_path, hash);
}

bool BreachedPasswords::SearchSortedList(QIODevice& file, const QString& name, const QByteArray& wanted)
{
    const ListReader list{file, name};
    // The hash of the first whole line starting at or after `offset`; empty past the last line.
    auto lineFrom = [&](qint64 offset) {
        if (!file.seek(offset))
            list.unreadable();
        if (offset > 0)
            offset += boundedLine(list, offset).size(); // the rest of the line the offset fell into
        const QByteArray line = boundedLine(list, offset);
        return line.isEmpty() ? QByteArray() : hashOf(line, kFullDigits, list, offset);
    };
    QByteArray below;                             // the greatest hash seen before `low`
    QByteArray above(kFullDigits, char('F' + 1)); // the least hash seen at or after `high`
    qint64 low = 0;
    qint64 high = file.size();
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        const QByteArray found = lineFrom(middle);
        if (!found.isEmpty() && (found < below || found > above))
            list.notSorted(middle);
        if (found.isEmpty() || found > wanted) {
            high = middle;
            if (!found.isEmpty())
                above = found;
        } else if (found == wanted) {
            return true;
        } else {
            low = middle + 1;
            below = found;
        }
    }
    // The first line is never read by a probe past offset 0.
    const QByteArray first = lineFrom(0);
    if (!first.isEmpty() && first > above)
        list.notSorted(0);
    return first == wanted;
}

qint64 BreachedPasswords::countEntries() const
{
    if (m_folder) {
        qint64 files = 0;
        for (const QFileInfo& info : QDir(m_path).entryInfoList(QDir::Files)) {
            const QString base = info.fileName().section(QLatin1Char('.'), 0, 0);
            bool hex = false;
            base.toInt(&hex, 16);
            files += base.size() == 5 && hex ? 1 : 0;
        }
        return files;
    }
    QFile file;
    openRegular(file, m_path);
    qint64 lines = 0;
    char last = '\n';
    QByteArray block;
    while (!(block = file.read(1 << 20)).isEmpty()) {
        lines += block.count('\n');
        last = block.back();
    }
    if (file.error() != QFileDevice::NoError)
        fail(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_path), file.errorString()));
    return lines + (last == '\n' ? 0 : 1);
}
