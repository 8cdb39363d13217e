/*
 * Turns a link into a list of favicon addresses and fetches them one at a time until one decodes
 * to a picture. Start fills m_pending from FaviconCandidates and calls TryNext, which sends one
 * request; OnReadyRead collects its bytes up to the cap, and OnFinished passes them to a worker
 * thread whose result OnDecoded takes, either emitting finished or calling TryNext again. m_reply
 * and m_decodeActive record which stage is live, and one timer bounds both the download and the
 * decode. Abandon resets that state and is run by Cancel, Start and the destructor.
 */
#include "ui/entry/FaviconFetch.h"

#include "ui/entry/FaviconDecode.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>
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
    // The prefix is added only when neither scheme text appears anywhere in the link.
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

TFaviconFetch::TFaviconFetch(QObject* parent) : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kTimeoutMs);
    // While a reply is live, aborting it ends in OnFinished with an error, which moves on to the
    // next candidate. During a decode there is no reply to abort, so the candidate is given up
    // here.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_reply->abort();
        } else if (m_decodeActive) {
            // The worker finishes on its own; its late result is not waited for.
            m_decodeActive = false;
            TryNext();
        }
    });
    connect(&m_decoding, &QFutureWatcher<QImage>::finished, this, &TFaviconFetch::OnDecoded);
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
    // m_reply is cleared and the reply disconnected before abort, so the finished signal that
    // abort raises never reaches OnFinished, and no further candidate or signal follows.
    if (QNetworkReply* reply = m_reply) {
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    // With this flag cleared, OnDecoded ignores a worker that is still running.
    m_decodeActive = false;
    m_data.clear();
}

void TFaviconFetch::TryNext()
{
    // An empty candidate list makes Start emit a null image at once, before it returns.
    if (m_pending.isEmpty()) {
        Q_EMIT finished(QImage());
        return;
    }
    QNetworkRequest request(QUrl(m_pending.takeFirst()));
    // With this policy each redirect waits for redirectAllowed, and the handler below emits that
    // only for http or https targets.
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
    // A Content-Length above the cap drops the reply before its body arrives; m_tooLarge makes
    // OnFinished treat it as a failure.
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
    // At most one byte past the cap is kept: with 262144 bytes held, one more is read, the size
    // becomes 262145, and the reply is aborted.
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
    // Reads the bytes that arrived together with the finished signal.
    if (!m_tooLarge && reply->error() == QNetworkReply::NoError)
        OnReadyRead();
    const bool ok = !m_tooLarge && reply->error() == QNetworkReply::NoError;
    const QByteArray data = ok ? m_data : QByteArray();
    m_reply = nullptr;
    reply->disconnect(this);
    reply->deleteLater();
    m_data.clear();
    if (!ok) {
        TryNext();
        return;
    }
    // The worker holds its own reference to the promise, so it can finish even after this object
    // is gone.
    auto promise = std::make_shared<QPromise<QImage>>();
    // Replacing the watched future drops what the one before still had to report.
    m_decoding.setFuture(promise->future());
    m_decodeActive = true;
    promise->start();
    QThreadPool::globalInstance()->start([promise, data] {
        promise->addResult(DecodeFavicon(data));
        promise->finish();
    });
    m_timer.start();
}

void TFaviconFetch::OnDecoded()
{
    // Ignores a decode that the timer or Abandon already gave up on.
    if (!m_decodeActive)
        return;
    m_decodeActive = false;
    m_timer.stop();
    const QFuture<QImage> future = m_decoding.future();
    // A future with no result gives a null image, which moves on to the next candidate.
    const QImage icon = future.resultCount() > 0 ? future.result() : QImage();
    if (!icon.isNull()) {
        m_pending.clear();
        Q_EMIT finished(icon);
        return;
    }
    TryNext();
}
