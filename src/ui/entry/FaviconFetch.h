#pragma once

#include <QByteArray>
#include <QFutureWatcher>
#include <QImage>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;

// The addresses tried for a site's icon, in order: "favicon.ico" in the folder of the link, then in
// each folder above it up to the root of the site. A link without "http://" or "https://" is taken
// as http. Query and fragment are dropped; a link that names no http(s) host gives no address.
QStringList FaviconCandidates(const QString& link);

// Fetches a site's icon in the background: the candidate addresses one after the other until one
// gives a picture. Each request may take at most 5 s and bring at most 256 KiB; redirects are
// followed to http and https only, at most 5. Everything stays in memory. The picture is decoded on
// a worker thread (DecodeFavicon) within the same time budget, so a hostile icon never holds up the
// window; a decode that overruns it counts as no picture. Destroying the object (the
// editor closing) cancels what still runs.
class TFaviconFetch : public QObject
{
    Q_OBJECT
public:
    explicit TFaviconFetch(QObject* parent = nullptr);
    ~TFaviconFetch() override;

    // Starts over with a new link; a fetch still running is cancelled first.
    void Start(const QString& link);
    void Cancel();
    bool IsRunning() const { return m_reply != nullptr || m_decodeActive; }
    QString Link() const { return m_link; }

    static constexpr int kTimeoutMs = 5000;
    static constexpr qint64 kMaxBytes = 256 * 1024;
    static constexpr int kMaxRedirects = 5;

Q_SIGNALS:
    // Exactly once per Start that is not cancelled: the picture, or a null image when none was found.
    void finished(const QImage& icon);

private:
    void TryNext();
    void OnReadyRead();
    void OnFinished();
    void Abandon();
    void OnDecoded();

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    QFutureWatcher<QImage> m_decoding;
    bool m_decodeActive = false;
    QStringList m_pending;
    QByteArray m_data;
    QString m_link;
    bool m_tooLarge = false;
};
