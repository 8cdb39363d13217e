#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 in the test's own thread, for the editor's icon fetch. Each path
// has a canned answer; unknown paths get 404.
class LocalHttpServer : public QTcpServer
{
    Q_OBJECT
public:
    enum class Kind
    {
        Ok,       // 200 with the body
        Redirect, // 302 to the body as address
        Silent,   // never answers
        Endless   // 200 without a length, then megabytes until the client gives up
    };
    struct Answer
    {
        Kind kind = Kind::Ok;
        QByteArray body;
    };

    LocalHttpServer();
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    void set(const QString& path, Answer answer) { m_answers.insert(path, std::move(answer)); }

    QStringList requests;   // paths in the order asked
    int disconnections = 0; // connections the client closed or gave up

private:
    void serve(class QTcpSocket* socket);
    QHash<QString, Answer> m_answers;
};

// A picture in the given format ("PNG", "ICO", "BMP") of the given side, one colour.
QByteArray PictureBytes(const char* format, int side, unsigned rgb);
