/*
 * Serves canned HTTP answers to loopback clients in tests. Each accepted socket gathers its
 * request bytes in a dynamic property until the blank line that ends the headers arrives; the path
 * is then recorded in requests and looked up in m_answers. A found answer is written as an icon
 * body, a 302 redirect, nothing at all, or a 50 MB stream fed one piece at a time, and an unknown
 * path gets a 404. PictureBytes encodes a filled square image for use as a body.
 */
#include "LocalHttpServer.h"

#include <QBuffer>
#include <QImage>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer()
{
    // With no port given, QTcpServer picks any free port on the loopback address.
    listen(QHostAddress::LocalHost);
    connect(this, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several sockets, so the queue is drained.
        while (QTcpSocket* socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                ++disconnections;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    // A request can arrive in several reads, so the bytes are joined across readyRead calls.
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    // The answered flag stops bytes that arrive after the headers from producing a second
    // response.
    if (!request.contains("\r\n\r\n") || socket->property("answered").toBool())
        return;
    socket->setProperty("answered", true);
    // For "GET /icon.ico HTTP/1.1" the second space-separated field is "/icon.ico"; with no space,
    // value(1) gives an empty path.
    const QString path = QString::fromLatin1(request.split(' ').value(1));
    requests.append(path);
    const auto found = m_answers.constFind(path);
    if (found == m_answers.constEnd()) {
        socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\nConnection: close\r\n\r\nnot found");
        socket->disconnectFromHost();
        return;
    }
    const Answer& answer = found.value();
    switch (answer.kind) {
    case Kind::Ok:
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body);
        socket->disconnectFromHost();
        break;
    case Kind::Redirect:
        socket->write("HTTP/1.1 302 Found\r\nLocation: " + answer.body +
                      "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        socket->disconnectFromHost();
        break;
    case Kind::Silent:
        break;
    case Kind::Endless: {
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/x-icon\r\nConnection: close\r\n\r\n");
        // 50 MB in pieces of 1 MB, each written once the one before has left.
        auto sent = std::make_shared<int>(0);
        const QByteArray piece(1024 * 1024, 'x');
        // A piece goes out only while the socket is connected and its write buffer is empty, so at
        // most 1 MB is ever queued.
        auto more = [socket, sent, piece] {
            if (*sent < 50 && socket->state() == QAbstractSocket::ConnectedState &&
                socket->bytesToWrite() == 0) {
                ++*sent;
                socket->write(piece);
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, more);
        more();
        break;
    }
    }
}

QByteArray PictureBytes(const char* format, int side, unsigned rgb)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(QColor::fromRgb(rgb));
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data;
}
