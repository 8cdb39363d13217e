/*
 * Decides whether, and how well, a stored link serves a web page. SitePage parses the page once
 * into scheme, ASCII host, port and path. score parses each link with ParseLink and rejects it on
 * a scheme, port or host mismatch; otherwise it ranks it by host and path. linkHints gives the
 * substrings that every serving link contains, so candidates can be filtered before they are
 * scored. SiteHost reuses the same link parsing.
 */
#include "integration/browser/SiteMatch.h"

#include <QHostAddress>
#include <QUrl>

namespace {

struct Link
{
    QString scheme; // empty: http or https
    QString host;
    int port = -1; // -1: the scheme's usual port
    QString path;
};

int DefaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

// The ASCII (punycode) form of a host, lower-case, without a trailing dot.
QString AsciiHost(const QUrl& url)
{
    // The fully encoded host is the punycode form, so Unicode and ASCII spellings compare equal.
    // Dropping the trailing dot makes "example.com." equal "example.com".
    QString host = url.host(QUrl::FullyEncoded).toLower();
    if (host.endsWith(QLatin1Char('.')))
        host.chop(1);
    return host;
}

bool ParseLink(const QString& text, Link* link)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    const bool hasScheme = trimmed.contains(QStringLiteral("://"));
    // A link without "://" is parsed as http, so "example.com/login" still gets a host. Its scheme
    // stays empty, so it serves both http and https.
    const QUrl url(hasScheme ? trimmed : QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    link->scheme = hasScheme ? url.scheme().toLower() : QString();
    link->host = AsciiHost(url);
    link->port = url.port(-1);
    link->path = url.path();
    return !link->host.isEmpty();
}

bool IsAddress(const QString& host)
{
    QHostAddress address;
    // setAddress accepts IPv4 and IPv6 text. A leading '[' also counts as an address, for
    // bracketed IPv6 hosts.
    return address.setAddress(host) || host.startsWith(QLatin1Char('['));
}

} // namespace

QString SiteHost(const QString& url)
{
    Link link;
    return ParseLink(url, &link) ? link.host : QString();
}

SitePage::SitePage(const QString& url)
{
    const QUrl page(url.trimmed(), QUrl::StrictMode);
    const QString scheme = page.scheme().toLower();
    // An invalid or non-http(s) page leaves m_host empty, so valid() is false and score returns 0
    // for every link.
    if (!page.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    m_scheme = scheme;
    m_host = AsciiHost(page);
    m_port = page.port(DefaultPort(scheme));
    m_path = page.path();
}

QStringList SitePage::linkHints() const
{
    QString tail = m_host;
    if (!IsAddress(m_host)) {
        const QStringList labels = m_host.split(QLatin1Char('.'));
        // Only the last two labels are kept, for example "login.example.com" gives "example.com".
        // An address is kept whole.
        if (labels.size() > 2)
            tail = labels.mid(labels.size() - 2).join(QLatin1Char('.'));
    }
    QStringList hints{tail};
    // fromAce turns punycode back into Unicode; the second hint is added only when it differs.
    const QString unicode = QUrl::fromAce(tail.toLatin1(), QUrl::IgnoreIDNWhitelist);
    if (unicode != tail)
        hints.append(unicode);
    return hints;
}

QString SitePage::origin() const
{
    QString text = m_scheme + QStringLiteral("://") + m_host;
    if (m_port != DefaultPort(m_scheme))
        text += QLatin1Char(':') + QString::number(m_port);
    return text;
}

int SitePage::score(const QString& text) const
{
    Link link;
    if (!valid() || !ParseLink(text, &link))
        return 0;
    if (!link.scheme.isEmpty() && link.scheme != m_scheme)
        return 0;
    const int linkPort = link.port != -1 ? link.port : DefaultPort(m_scheme);
    if (linkPort != m_port)
        return 0;
    int score = 0;
    if (link.host == m_host) {
        // Example: the same host scores 1000. The parent "example.com" (11 characters) for
        // "login.example.com" scores 100 + 11 = 111.
        score = 1000;
    } else {
        // A parent domain serves its subdomains only when it is a name with a dot in it (never a bare
        // top-level domain) and the page is no address.
        if (IsAddress(m_host) || !link.host.contains(QLatin1Char('.')) ||
            !m_host.endsWith(QLatin1Char('.') + link.host))
            return 0;
        score = 100 + link.host.size();
    }
    const QString path = link.path;
    // For example, link path "/login" on page path "/login/form" adds 1 + 6 = 7. A path that is
    // not a prefix of the page path leaves the host score as it is rather than rejecting the link.
    if (!path.isEmpty() && path != QLatin1String("/")) {
        if (!m_path.startsWith(path))
            return score;
        score += 1 + int(path.size());
    }
    return score;
}
