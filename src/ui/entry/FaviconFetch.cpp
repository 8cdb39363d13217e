#include "ui/entry/FaviconFetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrl>

namespace {

const QString kIconFile = QStringLiteral("favicon.ico");

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace

QStringList FaviconCandidates(const QString& link)
{
    QString text = link.trimmed();
    if (text.isEmpty())
        return {};
    // A link of another kind (ftp://, file://...) has no web icon.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    const QRegularExpressionMatch scheme = otherScheme.match(text);
    if (scheme.hasMatch() && !isWebScheme(scheme.captured().chopped(3).toLower()))
        return {};
    if (!text.contains(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !text.contains(QLatin1String("https://"), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || !isWebScheme(url.scheme().toLower()) || url.host().isEmpty())
        return {};
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());

    // The folder of the link, then every folder above it; a last path part is taken as a folder,
    // as the link may name a page or a folder alike.
    QStringList parts = url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList candidates;
    for (;;) {
        QUrl candidate = url;
        const QString folder = parts.isEmpty()
                                   ? QStringLiteral("/")
                                   : QLatin1Char('/') + parts.join(QLatin1Char('/')) + QLatin1Char('/');
        candidate.setPath(folder + kIconFile);
        candidates.append(candidate.toString(QUrl::FullyEncoded));
        if (parts.isEmpty())
            break;
        parts.removeLast();
    }
    return candidates;
}

QImage DecodeFavicon(const QByteArray& data)
{
    if (data.size() < 101)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "ico" && format != "png" && format != "gif" && format != "bmp")
        return {};
    // An icon file holds several sizes: take the 16 x 16 one when there is one.
    QImage best;
    for (int i = 0; i < std::max(1, reader.imageCount()); ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QSize size = reader.size();
        // A picture that claims to be huge is not an icon; decoding it would only cost memory.
        if (size.isValid() && (size.width() > 1024 || size.height() > 1024))
            continue;
        QImage image = reader.read();
        if (image.isNull())
            continue;
        if (image.size() == QSize(16, 16)) {
            best = image;
            break;
        }
        if (best.isNull())
            best = image;
    }
    if (best.isNull())
        return {};
    if (best.size() != QSize(16, 16))
        best = best.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return best.convertToFormat(QImage::Format_ARGB32);
}

TFaviconFetch::TFaviconFetch(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimeoutMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
}

TFaviconFetch::~TFaviconFetch()
{
    Abandon();
}

void TFaviconFetch::Start(const QString& link)
{
    Cancel();
    m_link = link;
    m_pending = FaviconCandidates(link);
    TryNext();
}

void TFaviconFetch::Cancel()
{
    Abandon();
    m_pending.clear();
}

void TFaviconFetch::Abandon()
{
    m_timer.stop();
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    m_data.clear();
}

void TFaviconFetch::TryNext()
{
    if (m_pending.isEmpty()) {
        Q_EMIT finished(QImage());
        return;
    }
    QNetworkRequest request(QUrl(m_pending.takeFirst()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setTransferTimeout(kTimeoutMs);
    m_data.clear();
    m_tooLarge = false;
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::redirected, this, [reply](const QUrl& target) {
        if (isWebScheme(target.scheme().toLower()))
            Q_EMIT reply->redirectAllowed();
        else
            reply->abort();
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > kMaxBytes) {
            m_tooLarge = true;
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, &TFaviconFetch::OnReadyRead);
    connect(reply, &QNetworkReply::finished, this, &TFaviconFetch::OnFinished);
    m_timer.start();
}

void TFaviconFetch::OnReadyRead()
{
    if (!m_reply || m_tooLarge)
        return;
    m_data += m_reply->read(kMaxBytes + 1 - m_data.size());
    if (m_data.size() > kMaxBytes) {
        m_tooLarge = true;
        m_reply->abort();
    }
}

void TFaviconFetch::OnFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_timer.stop();
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError)
        OnReadyRead();
    const bool ok = !m_tooLarge && reply->error() == QNetworkReply::NoError;
    const QByteArray data = ok ? m_data : QByteArray();
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_data.clear();
    const QImage icon = ok ? DecodeFavicon(data) : QImage();
    if (!icon.isNull()) {
        m_pending.clear();
        Q_EMIT finished(icon);
        return;
    }
    TryNext();
}
