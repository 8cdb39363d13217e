#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class BrowserHost;
class QLocalServer;
class QLocalSocket;

// The window's end of the browser relay: a local socket in the user's runtime folder (mode 0600) on
// which trelvani-proxy passes on the browser's messages, each as a 4-byte length in the machine's byte
// order followed by that many bytes of JSON, and gets the answers back the same way. A peer that runs
// as another user is dropped before anything it sent is read.
class BrowserListener : public QObject
{
    Q_OBJECT
public:
    explicit BrowserListener(BrowserHost& host, QObject* parent = nullptr);
    ~BrowserListener() override;

    // Listens on the path (an old socket file there is replaced); false when that fails.
    bool start(const QString& path);
    void stop();
    bool listening() const;
    // Sends "database-locked" or "database-unlocked" to every connected client.
    void notify(bool locked);

    // Where the window listens and the proxy connects: $XDG_RUNTIME_DIR/trelvani-browser.sock.
    static QString DefaultSocketPath();

private:
    struct Connection
    {
        QLocalSocket* socket = nullptr;
        QByteArray buffer;
        // Bytes of a too-large message still to be thrown away.
        qint64 skip = 0;
        bool busy = false;
    };

    void accept();
    void read(quint64 id);
    void send(QLocalSocket* socket, const QByteArray& message);

    BrowserHost& m_host;
    QLocalServer* m_server = nullptr;
    QHash<quint64, Connection> m_connections;
    quint64 m_nextId = 1;
};

// True when the peer on this connected Unix socket runs as the same user as we do.
bool PeerIsSameUser(qintptr descriptor);
