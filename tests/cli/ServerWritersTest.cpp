// Several programs writing one database on a real Firebird server at once: each new entry takes
// max + 1 as its key, so all but one of a group that starts together lose the race and must try again.
#include "CliRunner.h"
#include "TestEnv.h"
#include "app/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const QString kGuard = QStringLiteral("/usr/sbin/fbguard");
const QString kSecurityDatabase = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");
const QString kMaster = QStringLiteral("master of the server test");

bool serverAnswers()
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), 3050);
    return socket.waitForConnected(1000);
}

// Runs isql-fb on a file through the embedded engine with the given input; the server is not running,
// so the file is free. Empty on success, else what went wrong.
QString embeddedIsql(const QString& database, const QByteArray& input)
{
    QProcess isql;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("FIREBIRD_LOCK")); // the server's own lock folder
    isql.setProcessEnvironment(env);
    isql.start(QStringLiteral("isql-fb"),
               {QStringLiteral("-q"), QStringLiteral("-user"), QStringLiteral("SYSDBA"), database});
    if (!isql.waitForStarted(10000))
        return QStringLiteral("isql-fb cannot be started");
    isql.write(input);
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0)
        return QString::fromLocal8Bit(isql.readAllStandardError());
    const QByteArray errors = isql.readAllStandardError();
    return errors.trimmed().isEmpty() ? QString() : QString::fromLocal8Bit(errors);
}

// A Firebird server on 127.0.0.1:3050 with a SYSDBA password of this test, started for the test and
// stopped after it. Not ready (with the reason) where the server cannot be started here.
class FirebirdServer
{
public:
    FirebirdServer()
    {
        if (!QFile::exists(kGuard) || !QFile::exists(kSecurityDatabase)) {
            m_reason = QStringLiteral("the Firebird server (package firebird3.0-server) is not installed");
            return;
        }
        if (serverAnswers()) {
            m_reason = QStringLiteral("another Firebird server already listens on port 3050");
            return;
        }
        m_password = QStringLiteral("t%1").arg(QRandomGenerator::global()->generate(), 0, 16);
        const QString failure = embeddedIsql(
            kSecurityDatabase,
            QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp;\ncommit;\n")
                .arg(m_password)
                .toUtf8());
        if (!failure.isEmpty()) {
            m_reason = QStringLiteral("the SYSDBA password cannot be set: ") + failure;
            return;
        }
        m_pidFile = QDir::tempPath() +
                    QStringLiteral("/trelvani-fbguard-%1.pid").arg(QCoreApplication::applicationPid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("FIREBIRD_LOCK"));
        QProcess guard;
        guard.setProcessEnvironment(env);
        guard.start(kGuard, {QStringLiteral("-pidfile"), m_pidFile, QStringLiteral("-daemon"),
                             QStringLiteral("-forever")});
        if (!guard.waitForFinished(10000) || guard.exitCode() != 0) {
            m_reason = QStringLiteral("fbguard did not start: ") +
                       QString::fromLocal8Bit(guard.readAllStandardError());
            return;
        }
        for (int i = 0; i < 100 && !serverAnswers(); ++i)
            QThread::msleep(100);
        if (!serverAnswers()) {
            m_reason = QStringLiteral("the server does not answer on port 3050");
            stop();
            return;
        }
        m_ready = true;
    }
    ~FirebirdServer() { stop(); }
    bool ready() const { return m_ready; }
    QString reason() const { return m_reason; }
    QString password() const { return m_password; }

private:
    // The parent of process `pid`, read from /proc ("pid (name) state ppid ...": the name may hold
    // blanks, so the fields are counted from its closing bracket).
    static QByteArray parentOf(const QByteArray& pid)
    {
        QFile stat(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            return {};
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 1 ? fields[1] : QByteArray();
    }

    void stop()
    {
        QFile pid(m_pidFile);
        if (m_pidFile.isEmpty() || !pid.open(QIODevice::ReadOnly))
            return;
        // The file names the server; its parent is the guard, which would start a new server as soon
        // as this one ends: the guard goes first.
        const QByteArray server = pid.readAll().trimmed();
        pid.close();
        if (!server.isEmpty()) {
            const QByteArray guard = parentOf(server);
            if (!guard.isEmpty() && guard != "1")
                QProcess::execute(QStringLiteral("kill"), {QString::fromLatin1(guard)});
            QProcess::execute(QStringLiteral("kill"), {QString::fromLatin1(server)});
        }
        for (int i = 0; i < 100 && serverAnswers(); ++i)
            QThread::msleep(100);
        QFile::remove(m_pidFile);
        m_pidFile.clear();
    }

    bool m_ready = false;
    QString m_reason;
    QString m_password;
    QString m_pidFile;
};

TEST(ServerWriters, SixConcurrentAddsAllLand)
{
    FirebirdServer server;
    if (!server.ready())
        GTEST_SKIP() << "No Firebird server for this test: " << server.reason().toStdString();
    WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), server.password());
    const QString folder = MakeTestFolder(QStringLiteral("server"));
    const QString database = QStringLiteral("127.0.0.1:") + folder + QStringLiteral("/shared.fdb");
    const CliResult created = RunCli({QStringLiteral("create"), database}, Lines({kMaster}));
    ASSERT_EQ(created.status, 0) << created.err.toStdString();

    constexpr int kWriters = 6;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < kWriters; ++i) {
        auto writer = std::make_unique<QProcess>();
        writer->start(
            QStringLiteral(TRELVANI_BIN_DIR "/trelvani-cli"),
            {QStringLiteral("add"), database, QStringLiteral("--title"), QStringLiteral("Writer %1").arg(i)});
        writers.push_back(std::move(writer));
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForStarted(10000));
        writer->write(Lines({kMaster, QStringLiteral("entry password")}));
        writer->closeWriteChannel();
    }
    for (auto& writer : writers) {
        ASSERT_TRUE(writer->waitForFinished(120000));
        EXPECT_EQ(writer->exitCode(), 0) << writer->readAllStandardError().toStdString();
    }

    const CliResult listed =
        RunCli({QStringLiteral("ls"), database, QStringLiteral("--json")}, Lines({kMaster}));
    ASSERT_EQ(listed.status, 0) << listed.err.toStdString();
    for (int i = 0; i < kWriters; ++i)
        EXPECT_TRUE(listed.out.contains(QStringLiteral("\"Writer %1\"").arg(i))) << listed.out.toStdString();
}

} // namespace
