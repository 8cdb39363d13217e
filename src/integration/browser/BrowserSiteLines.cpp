/*
 * Reads and rewrites the site decisions kept as "browser-site:" lines in an entry's notes. Parse
 * recognises a single line. For, Lines, Remove and RemoveAll split the notes on '\n' and apply
 * Parse line by line. Put removes the host's lines and then appends a fresh line for it. Hosts are
 * compared and written in lower case, and all other lines keep their text and order.
 */
#include "integration/browser/BrowserSiteLines.h"

#include <QRegularExpression>

namespace {

const QString kPrefix = QStringLiteral("browser-site:");

QStringList LinesOf(const QString& notes)
{
    // In notes with CRLF breaks, each line keeps its '\r' after this split. Parse trims it off,
    // and Filtered deals with the '\r' on the last kept line.
    return notes.split(QLatin1Char('\n'));
}

QString LineEnd(const QString& notes)
{
    // A single CRLF anywhere in the notes makes Put join its new line with CRLF.
    return notes.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
}

// Drops the lines for which keep answers false; the line break of a dropped last line goes with it.
template <typename Keep> QString Filtered(const QString& notes, Keep keep)
{
    const QStringList lines = LinesOf(notes);
    QStringList kept;
    for (const QString& line : lines) {
        if (keep(line))
            kept.append(line);
    }
    // When nothing was dropped, the original notes are returned unchanged.
    if (kept.size() == lines.size())
        return notes;
    // When the final line was dropped, the new last line still carries the '\r' of its old CRLF
    // break. For example, "a\r\nbrowser-site: deny x" becomes "a", not "a\r".
    if (!kept.isEmpty() && !keep(lines.last())) {
        QString& last = kept.last();
        if (last.endsWith(QLatin1Char('\r')))
            last.chop(1);
    }
    return kept.join(QLatin1Char('\n'));
}

} // namespace

bool BrowserSiteLines::Parse(const QString& line, QString* host, Decision* decision)
{
    const QString text = line.trimmed();
    // The prefix is matched after trimming and ignores letter case.
    if (!text.startsWith(kPrefix, Qt::CaseInsensitive))
        return false;
    // The host may hold letters, digits, dots, hyphens, brackets and colons, so bracketed
    // addresses and host:port forms pass, while anything after the host fails the match. For
    // example, "browser-site: Allow Login.Example.com" gives Allow for "login.example.com".
    static const QRegularExpression form(QStringLiteral("^(allow|deny)\\s+([A-Za-z0-9.\\-\\[\\]:]+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = form.match(text.mid(kPrefix.size()).trimmed());
    if (!match.hasMatch())
        return false;
    *host = match.captured(2).toLower();
    *decision = match.captured(1).compare(QLatin1String("allow"), Qt::CaseInsensitive) == 0 ? Decision::Allow
                                                                                            : Decision::Deny;
    return true;
}

BrowserSiteLines::Decision BrowserSiteLines::For(const QString& notes, const QString& host)
{
    Decision found = Decision::None;
    const QString wanted = host.toLower();
    for (const QString& line : LinesOf(notes)) {
        QString lineHost;
        Decision decision;
        // Later lines overwrite earlier ones, so "allow a.com" followed by "deny a.com" gives
        // Deny.
        if (Parse(line, &lineHost, &decision) && lineHost == wanted)
            found = decision;
    }
    return found;
}

QString BrowserSiteLines::Remove(const QString& notes, const QString& host)
{
    const QString wanted = host.toLower();
    // Every line is kept except those that parse to the wanted host.
    return Filtered(notes, [&](const QString& line) {
        QString lineHost;
        Decision decision;
        return !(Parse(line, &lineHost, &decision) && lineHost == wanted);
    });
}

QString BrowserSiteLines::RemoveAll(const QString& notes)
{
    return Filtered(notes, [](const QString& line) {
        QString host;
        Decision decision;
        return !Parse(line, &host, &decision);
    });
}

QString BrowserSiteLines::Put(const QString& notes, const QString& host, Decision decision)
{
    const QString rest = Remove(notes, host);
    // Passing None only removes the host's lines.
    if (decision == Decision::None)
        return rest;
    // The new line has one space after the colon and a lower-case host. For example, Put("x",
    // "A.com", Deny) gives "x\nbrowser-site: deny a.com".
    const QString line =
        kPrefix + (decision == Decision::Allow ? QStringLiteral(" allow ") : QStringLiteral(" deny ")) +
        host.toLower();
    if (rest.isEmpty())
        return line;
    // Notes that already end in a line break take the new line directly, with no blank line
    // between.
    if (rest.endsWith(QLatin1Char('\n')))
        return rest + line;
    return rest + LineEnd(notes) + line;
}

QStringList BrowserSiteLines::Lines(const QString& notes)
{
    QStringList result;
    for (const QString& line : LinesOf(notes)) {
        QString host;
        Decision decision;
        if (Parse(line, &host, &decision))
            result.append((decision == Decision::Allow ? QStringLiteral("allow ") : QStringLiteral("deny ")) +
                          host);
    }
    return result;
}
