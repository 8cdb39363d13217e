/*
 * Turns the user's FTP settings into URL parts and refuses values that could break out of the FTP
 * command they are sent in. Each check throws FtpError with a language text that names the field
 * at fault. CheckFtpValues runs the per-value check over every field sent in a command.
 * FtpHostForUrl and EncodeFtpDirectory produce the host and path bytes, and FtpPortOrDefault
 * settles the port.
 */
#include "sync/FtpUrl.h"

#include "app/Language.h"
#include "sync/FtpClient.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

QString FtpFieldName(int captionId, bool proxy)
{
    // Proxy fields get caption 174 and a space in front, so a user-name error for the proxy reads
    // text 174 + " " + text 168.
    return proxy ? GetLangText(174) + QLatin1Char(' ') + GetLangText(captionId) : GetLangText(captionId);
}

// A line break or NUL in a value would end the FTP command it is sent in and start another one.
void CheckFtpValue(const QString& what, const QString& value)
{
    // Goes over UTF-16 units; a CR, LF or NUL anywhere refuses the whole value, while an empty
    // value passes.
    for (const QChar c : value) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
            throw FtpError(GetLangTextFmt(317, what));
    }
}

void CheckFtpValues(const FtpSettings& settings)
{
    CheckFtpValue(FtpFieldName(168), settings.user);
    CheckFtpValue(FtpFieldName(169), settings.password);
    CheckFtpValue(FtpFieldName(170), settings.account);
    CheckFtpValue(FtpFieldName(171), settings.directory);
    // The proxy's user and password share captions with the main ones, so only the prefix tells
    // the two apart in the message.
    CheckFtpValue(FtpFieldName(168, true), settings.proxyUser);
    CheckFtpValue(FtpFieldName(169, true), settings.proxyPassword);
}

QByteArray FtpHostForUrl(const QString& host, const QString& what)
{
    // Trimming comes first, so a host of only spaces counts as empty, and message 264 quotes the
    // trimmed host.
    const QString trimmed = host.trimmed();
    if (trimmed.isEmpty())
        throw FtpError(GetLangTextFmt(263, what));
    const QByteArray ace = QUrl::toAce(trimmed);
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9._-]+$"));
    // An empty ACE result means toAce could not convert the name. The pattern then refuses
    // anything beyond letters, digits, ".", "_" and "-", such as a port suffix, brackets or "@".
    if (ace.isEmpty() || !valid.match(QString::fromLatin1(ace)).hasMatch())
        throw FtpError(GetLangTextArgs(264, {what, trimmed}));
    return ace;
}

int FtpPortOrDefault(int port)
{
    // For example 0 or 70000 give 21, while 2121 stays.
    return port > 0 && port <= 65535 ? port : 21;
}

// The directory as a URL path: each segment percent-encoded, an absolute directory kept absolute
// through an encoded leading "/", no trailing "/".
QByteArray EncodeFtpDirectory(const QString& directory)
{
    // Traced: "/a b/c/" is absolute, loses its trailing "/" and then its leading one, leaving "a
    // b/c". It becomes "%2F" + "a%20b" + "/" + "c". A bare "/" gives just "%2F", and "" gives an
    // empty path.
    QString dir = directory;
    const bool absolute = dir.startsWith(QLatin1Char('/'));
    while (dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    if (absolute)
        dir.remove(0, 1);
    QByteArray path = absolute ? QByteArray("%2F") : QByteArray();
    if (dir.isEmpty())
        return path;
    const QStringList segments = dir.split(QLatin1Char('/'));
    for (int i = 0; i < segments.size(); ++i) {
        if (i > 0)
            path += '/';
        path += QUrl::toPercentEncoding(segments[i]);
    }
    return path;
}

void CheckFtpRemoteName(const QString& name)
{
    // Line breaks and NUL are checked first; then an empty name or one with "/" is refused, so the
    // name stays a single path segment.
    CheckFtpValue(GetLangText(550), name);
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        throw FtpError(GetLangTextFmt(551, name));
}
