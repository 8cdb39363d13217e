/*
 * Finds, replaces, removes, inserts and masks the otpauth line of an entry's notes. Each operation
 * splits the notes on LF and joins them back, so the lines it does not touch, CRs included, come
 * back unchanged. Find and the edits built on it act on the first matching line only; Masked acts
 * on every matching line.
 */
#include "security/OtpNotesLine.h"

#include <QStringList>

namespace {

// Lines split on LF; a CR before it stays with the line, so CR LF notes are written back unchanged.
QStringList linesOf(const QString& notes)
{
    return notes.split(QLatin1Char('\n'));
}

} // namespace

bool OtpNotesLine::IsOtpLine(const QString& line)
{
    const QString text = line.trimmed();
    const QString prefix = QStringLiteral("otpauth://totp");
    if (!text.startsWith(prefix, Qt::CaseInsensitive))
        return false;
    return text.size() == prefix.size() || text[prefix.size()] == QLatin1Char('/') ||
           text[prefix.size()] == QLatin1Char('?');
}

OtpNotesLine OtpNotesLine::Find(const QString& notes)
{
    OtpNotesLine line;
    const QStringList lines = linesOf(notes);
    for (int i = 0; i < lines.size(); ++i) {
        if (IsOtpLine(lines[i])) {
            line.m_index = i;
            // The index is that of the raw line; the stored address is trimmed, so a trailing CR
            // and spaces are not part of uri().
            line.m_uri = lines[i].trimmed();
            break;
        }
    }
    return line;
}

QString OtpNotesLine::Remove(const QString& notes)
{
    const OtpNotesLine line = Find(notes);
    if (!line.found())
        return notes;
    QStringList lines = linesOf(notes);
    lines.removeAt(line.m_index);
    // The line break the address brought goes with it; a last line leaves no dangling break.
    if (line.m_index == lines.size() && !lines.isEmpty()) {
        QString& last = lines.last();
        if (last.endsWith(QLatin1Char('\r')))
            last.chop(1);
    }
    return lines.join(QLatin1Char('\n'));
}

QString OtpNotesLine::Put(const QString& notes, const QString& uri)
{
    const OtpNotesLine line = Find(notes);
    QStringList lines = linesOf(notes);
    if (line.found()) {
        const bool cr = lines[line.m_index].endsWith(QLatin1Char('\r'));
        // The replaced line keeps its CR, but loses any spaces around the old address.
        lines[line.m_index] = uri + (cr ? QStringLiteral("\r") : QString());
        return lines.join(QLatin1Char('\n'));
    }
    if (notes.isEmpty())
        return uri;
    // A new line uses CR LF when the notes contain it anywhere. Notes that already end in a break
    // get the address with no extra break.
    const QString lineEnd =
        notes.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (notes.endsWith(QLatin1Char('\n')))
        return notes + uri;
    return notes + lineEnd + uri;
}

QString OtpNotesLine::InsertAt(const QString& notes, const QString& uri, int lineIndex)
{
    QStringList lines = linesOf(notes);
    if (notes.isEmpty())
        return uri;
    const bool crLf = notes.contains(QStringLiteral("\r\n"));
    if (lineIndex < 0 || lineIndex >= lines.size()) {
        const QString lineEnd = crLf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        return notes + (notes.endsWith(QLatin1Char('\n')) ? QString() : lineEnd) + uri;
    }
    // The address goes before the line now at lineIndex: "a\nb" with index 1 gives "a\nURI\nb". In
    // CR LF notes it carries a CR like the others.
    lines.insert(lineIndex, uri + (crLf ? QStringLiteral("\r") : QString()));
    return lines.join(QLatin1Char('\n'));
}

QString OtpNotesLine::Masked(const QString& notes, const QString& mask)
{
    QStringList lines = linesOf(notes);
    bool any = false;
    for (QString& text : lines) {
        if (IsOtpLine(text)) {
            const bool cr = text.endsWith(QLatin1Char('\r'));
            text = QStringLiteral("otpauth://totp/") + mask + (cr ? QStringLiteral("\r") : QString());
            any = true;
        }
    }
    // Notes without an address line come back as they were given.
    return any ? lines.join(QLatin1Char('\n')) : notes;
}
