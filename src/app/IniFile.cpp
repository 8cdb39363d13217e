/*
 * Each call reads the whole file, edits its lines in memory and writes them all back. Nothing is
 * cached between calls, so edits made by hand are seen at once. A section runs from its header to
 * the next header, and entries inside it are matched by trimmed name.
 */
#include "app/IniFile.h"

#include <QFile>
#include <QSaveFile>

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

IniFile::Lines IniFile::load() const
{
    QFile file(m_path);
    // A missing file counts as an empty, readable one, so write can create it. An unreadable file
    // reports failure, so write never replaces it with only the new entry.
    if (!file.exists())
        return {{}, true};
    if (!file.open(QIODevice::ReadOnly))
        return {{}, false};
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break would leave one empty last element. It is dropped so that saving does not
    // add a blank line each time.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return {lines, true};
}

bool IniFile::save(const QStringList& lines) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file as it was.
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Settings may hold account data: readable by the user only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray data;
    for (const QString& line : lines)
        data += line.toUtf8() + "\r\n";
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

int IniFile::findSection(const QStringList& lines, const QString& section)
{
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')) &&
            line.mid(1, line.size() - 2).compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int IniFile::sectionEnd(const QStringList& lines, int sectionLine)
{
    int i = sectionLine + 1;
    while (i < lines.size() && !lines[i].trimmed().startsWith(QLatin1Char('[')))
        ++i;
    return i;
}

static bool splitEntry(const QString& line, QString& name, QString& value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    // Commented lines and lines without "=" are not entries. The split is at the first "=", which
    // is why write rejects names that contain one.
    if (eq < 0 || line.trimmed().startsWith(QLatin1Char(';')))
        return false;
    // Blanks around names and values are no part of them, as ini files are read everywhere else.
    name = line.left(eq).trimmed();
    value = line.mid(eq + 1).trimmed();
    return true;
}

std::optional<QString> IniFile::read(const QString& section, const QString& name) const
{
    const Lines file = load();
    const int start = findSection(file.lines, section);
    if (start < 0)
        return std::nullopt;
    const int end = sectionEnd(file.lines, start);
    for (int i = start + 1; i < end; ++i) {
        QString key, value;
        if (splitEntry(file.lines[i], key, value) && key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

bool IniFile::write(const QString& section, const QString& name, const QString& value)
{
    // A line break would split the entry and change what is read back.
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
        name.contains(QLatin1Char('=')) || name.contains(QLatin1Char('\n')))
        return false;
    Lines file = load();
    if (!file.ok)
        return false;
    QStringList& lines = file.lines;
    const QString entry = name + QLatin1Char('=') + value;
    int start = findSection(lines, section);
    if (start < 0) {
        // A missing section goes at the end, after one blank separator line unless the file
        // already ends in a blank line.
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines << QString();
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
        return save(lines);
    }
    const int end = sectionEnd(lines, start);
    int lastEntry = start;
    for (int i = start + 1; i < end; ++i) {
        QString key, old;
        if (splitEntry(lines[i], key, old)) {
            if (key.compare(name, Qt::CaseInsensitive) == 0) {
                lines[i] = entry;
                return save(lines);
            }
            lastEntry = i;
        }
    }
    // A new name goes right after the section's last entry, not at the section's end, so closing
    // blank lines and comments stay below it. For "[A]", "x=1", "" the entry lands directly after
    // "x=1".
    lines.insert(lastEntry + 1, entry);
    return save(lines);
}

bool IniFile::eraseSection(const QString& section)
{
    Lines file = load();
    if (!file.ok)
        return false;
    const int start = findSection(file.lines, section);
    // An absent section counts as already erased, and the file is not written.
    if (start < 0)
        return true;
    const int end = sectionEnd(file.lines, start);
    // Removes the header and every line up to the next header, blanks and comments included.
    file.lines.erase(file.lines.begin() + start, file.lines.begin() + end);
    return save(file.lines);
}
