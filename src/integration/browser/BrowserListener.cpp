/*
 * Serves the local socket for the browser proxy. start opens it and accept keeps only peers of the
 * same user. read cuts each connection's bytes into length-prefixed messages for
 * BrowserHost::handle, and send writes each answer back. Connection ids come from a counter and
 * are the ids the host keys its clients by, so each path here that forgets a connection also calls
 * dropConnection. A connection handles one message at a time.
 */
#include "integration/browser/BrowserListener.h"

#include "integration/browser/BrowserHost.h"
#include "integration/browser/BrowserProtocol.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

constexpr int kLengthBytes = 4;

} // namespace

bool PeerIsSameUser(qintptr descriptor)
{
#if defined(Q_OS_LINUX)
    // SO_PEERCRED gives the credentials of the process at the other end. On other systems the
    // function returns false, so every peer is dropped there.
    struct ucred credentials = {};
    socklen_t size = sizeof(credentials);
    if (getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof(credentials))
        return false;
    return credentials.uid == getuid();
#else
    Q_UNUSED(descriptor);
    return false;
#endif
}

QString BrowserListener::DefaultSocketPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Qt's runtime location is the fallback when the variable is unset.
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder).filePath(QStringLiteral("trelvani-browser.sock"));
}

BrowserListener::BrowserListener(BrowserHost& host, QObject* parent) : QObject(parent), m_host(host) {}

BrowserListener::~BrowserListener()
{
    stop();
}

bool BrowserListener::start(const QString& path)
{
    // A second start first closes the previous server and its connections.
    stop();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Deletes a leftover socket file, which would otherwise make listen fail.
    QLocalServer::removeServer(path);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    connect(m_server, &QLocalServer::newConnection, this, &BrowserListener::accept);
    return true;
}

void BrowserListener::stop()
{
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it) {
        m_host.dropConnection(it.key());
        // Disconnecting first keeps the disconnected handler from erasing entries while this loop
        // walks the hash.
        it->socket->disconnect(this);
        it->socket->abort();
        it->socket->deleteLater();
    }
    m_connections.clear();
    if (m_server != nullptr) {
        const QString path = m_server->fullServerName();
        m_server->close();
        delete m_server;
        m_server = nullptr;
        QFile::remove(path);
    }
}

bool BrowserListener::listening() const
{
    return m_server != nullptr && m_server->isListening();
}

void BrowserListener::accept()
{
    // Every pending connection is taken in one pass, since one newConnection signal may stand for
    // several.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsSameUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const quint64 id = m_nextId++;
        m_connections.insert(id, Connection{socket, {}, 0, false});
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { read(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] {
            auto it = m_connections.find(id);
            if (it == m_connections.end())
                return;
            it->socket->deleteLater();
            m_connections.erase(it);
            m_host.dropConnection(id);
        });
        // Data that arrived before the readyRead connection existed is read now.
        read(id);
    }
}

void BrowserListener::read(quint64 id)
{
    auto it = m_connections.find(id);
    // A question to the user may still be open for this connection: its next message waits.
    if (it == m_connections.end() || it->busy)
        return;
    QPointer<QLocalSocket> socket = it->socket;
    it->buffer.append(socket->readAll());
    for (;;) {
        it = m_connections.find(id);
        if (it == m_connections.end())
            return;
        Connection& c = *it;
        // Bytes of a too-large message are dropped as they arrive, e.g. skip 70 with 30 buffered
        // leaves skip 40 and an empty buffer.
        if (c.skip > 0) {
            const qint64 dropped = qMin<qint64>(c.skip, c.buffer.size());
            c.buffer.remove(0, int(dropped));
            c.skip -= dropped;
            if (c.skip > 0)
                return;
            continue;
        }
        if (c.buffer.size() < kLengthBytes)
            return;
        quint32 length = 0;
        std::memcpy(&length, c.buffer.constData(), kLengthBytes);
        if (length > quint32(BrowserProtocol::kMaxMessageBytes)) {
            // Too large to read: thrown away unread, the connection goes on with the next message.
            c.buffer.remove(0, kLengthBytes);
            c.skip = length;
            send(c.socket, BrowserProtocol::ErrorAnswerBytes(QString(), BrowserProtocol::MessageTooLarge));
            continue;
        }
        if (c.buffer.size() < kLengthBytes + int(length))
            return;
        const QByteArray message = c.buffer.mid(kLengthBytes, int(length));
        c.buffer.remove(0, kLengthBytes + int(length));
        // While handle runs, a readyRead for this connection returns at once instead of reading it
        // a second time.
        c.busy = true;
        const QByteArray answer = m_host.handle(id, message);
        // handle may run other events, including the disconnected handler that erases this entry
        // and deletes the socket, hence the fresh lookup and the QPointer check.
        it = m_connections.find(id);
        if (it == m_connections.end() || socket.isNull())
            return;
        it->busy = false;
        send(socket, answer);
        // Data that came while busy stayed in the socket, because its readyRead was ignored, so it
        // is fetched here before the loop goes on.
        it->buffer.append(socket->readAll());
    }
}

void BrowserListener::send(QLocalSocket* socket, const QByteArray& message)
{
    // The length is copied in the machine's byte order, the form the header gives for both
    // directions.
    const quint32 length = quint32(message.size());
    char prefix[kLengthBytes];
    std::memcpy(prefix, &length, kLengthBytes);
    socket->write(prefix, kLengthBytes);
    socket->write(message);
    socket->flush();
}

void BrowserListener::notify(bool locked)
{
    for (const auto& [id, message] : m_host.notification(locked)) {
        auto it = m_connections.find(id);
        if (it != m_connections.end())
            send(it->socket, message);
    }
}
