#include "sync/FtpListing.h"

#include <QRegularExpression>

namespace {

FtpEntryKind unixKind(QChar type)
{
    switch (type.toLatin1()) {
    case '-':
        return FtpEntryKind::File;
    case 'd':
        return FtpEntryKind::Directory;
    case 'l':
        return FtpEntryKind::Link;
    default:
        return FtpEntryKind::Other;
    }
}

// "-rw-r--r--   1 owner    group   1234 Jan 01 12:00 name with spaces"; owner and group may be
// missing or one of them, the date ends with a time or a year. The name is everything after the
// single blank that follows the date, so blanks inside and at the end of a name are kept.
bool parseUnix(const QString& line, FtpEntry& entry)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^([\-dlbcpsD])[rwxsStTlL\-]{9}[.+@]?\s+(?:\S+\s+){1,4}?\d+\s+)"
                       R"([^\s\d]{3,5}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4}) (.+)$)"));
    const QRegularExpressionMatch match = re.match(line);
    if (!match.hasMatch())
        return false;
    entry.kind = unixKind(match.captured(1).at(0));
    entry.name = match.captured(2);
    if (entry.kind == FtpEntryKind::Link) {
        const int arrow = entry.name.indexOf(QStringLiteral(" -> "));
        if (arrow >= 0)
            entry.name.truncate(arrow);
    }
    return true;
}

// "01-31-24  10:15AM       <DIR>          name" or "01-31-24  10:15AM   1234 name".
bool parseDos(const QString& line, FtpEntry& entry)
{
    static const QRegularExpression re(
        QStringLiteral(R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    const QRegularExpressionMatch match = re.match(line);
    if (!match.hasMatch())
        return false;
    entry.kind = match.captured(1) == QStringLiteral("<DIR>") ? FtpEntryKind::Directory : FtpEntryKind::File;
    entry.name = match.captured(2);
    return true;
}

} // namespace

bool ParseFtpListingLine(const QString& line, FtpEntry& entry)
{
    return parseUnix(line, entry) || parseDos(line, entry);
}

std::vector<FtpEntry> ParseFtpListing(const QByteArray& listing)
{
    std::vector<FtpEntry> entries;
    const QString text = QString::fromUtf8(listing);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        FtpEntry entry{FtpEntryKind::Other, {}};
        if (ParseFtpListingLine(line, entry) && entry.name != QStringLiteral(".") &&
            entry.name != QStringLiteral(".."))
            entries.push_back(entry);
    }
    return entries;
}
