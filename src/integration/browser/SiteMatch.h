#pragma once

#include <QString>
#include <QStringList>

// Which stored links serve a web page. A link matches the page when its host is the page's host, or a
// parent domain of it that the link names (an entry for "example.com" serves "login.example.com", never
// "notexample.com"); a link with a scheme serves that scheme only, one without serves http and https;
// a link's port (or, without one, the scheme's usual port) must be the page's. Host names compare in
// their ASCII form, so an internationalised name matches however it is written.
class SitePage
{
public:
    // The page as the browser names it; invalid() when it is no http or https address with a host.
    explicit SitePage(const QString& url);
    bool valid() const { return !m_host.isEmpty(); }
    QString host() const { return m_host; }
    QString scheme() const { return m_scheme; }
    int port() const { return m_port; }
    // Texts every link that serves this page contains: its registrable-looking tail (the last two
    // labels of the host) in ASCII and in Unicode form.
    QStringList linkHints() const;
    // The page's origin as a link to store: scheme://host[:port].
    QString origin() const;

    // 0 when the link does not serve the page; otherwise higher is the better match (the same host
    // beats a parent domain, a longer parent domain a shorter one, a matching path more still).
    int score(const QString& link) const;

private:
    QString m_scheme;
    QString m_host;
    int m_port = -1;
    QString m_path;
};

// The host of a link or page in lower-case ASCII form; empty when it has none.
QString SiteHost(const QString& url);
