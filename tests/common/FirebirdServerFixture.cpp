/*
 * Runs a private Firebird server for tests. FirebirdServer picks a random password and has
 * firebird-instance.sh prepare an instance folder that records a port. It then runs the server
 * through the script and waits until that port accepts connections. Any failure leaves the object
 * not ready with a reason, which FirebirdServerFixture turns into a skipped test. stop terminates
 * the child and kills it if needed; the destructor and restart both go through stop.
 * SystemFirebirdState takes the script's view of the system server, so the fixture can check that
 * a test changed nothing there.
 */
#include "FirebirdServerFixture.h"

#include "TestEnv.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QThread>

#ifdef Q_OS_LINUX
#include <csignal>
#include <sys/prctl.h>
#endif

namespace {

const QString kScript = QStringLiteral(TRELVANI_SOURCE_DIR "/scripts/firebird-instance.sh");
const QString kServer = QStringLiteral("/usr/sbin/firebird");

// One TCP connection attempt to the local port, waiting up to 1 s.
bool answers(int port)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), static_cast<quint16>(port));
    return socket.waitForConnected(1000);
}

// "t" followed by four random 32-bit numbers in base 36, each 1 to 7 characters long, so the
// password is 5 to 29 characters.
QString randomPassword()
{
    QString password = QStringLiteral("t");
    for (int i = 0; i < 4; ++i)
        password += QString::number(QRandomGenerator::system()->generate(), 36);
    return password;
}

} // namespace

FirebirdServer::FirebirdServer()
{
    if (!QFile::exists(kServer)) {
        m_reason = QStringLiteral("the Firebird server (package firebird3.0-server) is not installed");
        return;
    }
    m_folder = MakeTestFolder(QStringLiteral("firebird-server"));
    m_password = randomPassword();
    // A port taken between choosing and binding makes the server fail: try again on another.
    for (int attempt = 0; attempt < 3 && !m_ready; ++attempt)
        m_ready = start();
}

bool FirebirdServer::start()
{
    // A random subfolder keeps a failed attempt's files apart from the next one's.
    const QString folder =
        m_folder + QStringLiteral("/instance%1").arg(QRandomGenerator::global()->generate());
    QProcess prepare;
    prepare.start(kScript, {QStringLiteral("prepare"), folder});
    if (!prepare.waitForStarted(10000)) {
        m_reason = QStringLiteral("scripts/firebird-instance.sh cannot be started");
        return false;
    }
    // The password goes on standard input, not into the arguments.
    prepare.write(m_password.toUtf8() + '\n');
    prepare.closeWriteChannel();
    // The script's standard error becomes the reason shown in the skip message.
    if (!prepare.waitForFinished(60000) || prepare.exitCode() != 0) {
        m_reason = QString::fromLocal8Bit(prepare.readAllStandardError()).trimmed();
        return false;
    }
    QFile portFile(folder + QStringLiteral("/port"));
    // A missing or non-numeric port file gives 0, which fails the check below.
    m_port = portFile.open(QIODevice::ReadOnly) ? portFile.readAll().trimmed().toInt() : 0;
    if (m_port <= 0) {
        m_reason = QStringLiteral("the instance has no port");
        return false;
    }

    if (!launch(folder))
        return false;
    // m_folder becomes the instance folder only on success, so later attempts still work under the
    // base folder, while databasePath and restart use the running instance.
    m_folder = folder;
    return true;
}

bool FirebirdServer::restart()
{
    stop();
    // Restart reuses the same instance folder and port.
    m_ready = launch(m_folder);
    return m_ready;
}

bool FirebirdServer::launch(const QString& folder)
{
    m_process = std::make_unique<QProcess>();
    // Merged channels let readAll below capture the script's standard output and standard error
    // together.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
#ifdef Q_OS_LINUX
    // The server is the script's exec'd self: it gets SIGTERM when this process ends for any
    // reason, so a crashed test leaves no server behind.
    m_process->setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGTERM); });
#endif
    m_process->start(kScript, {QStringLiteral("run"), folder});
    if (!m_process->waitForStarted(10000)) {
        m_reason = QStringLiteral("the server cannot be started");
        m_process.reset();
        return false;
    }
    // Polls every 100 ms, up to 100 times, and stops early once the process exits or the port
    // answers.
    for (int i = 0; i < 100 && m_process->state() == QProcess::Running && !answers(m_port); ++i)
        QThread::msleep(100);
    if (m_process->state() != QProcess::Running || !answers(m_port)) {
        // The output is read before stop, because stop resets the process.
        const QByteArray said = m_process->readAll();
        stop();
        m_reason = QStringLiteral("the server does not answer on port %1: %2")
                       .arg(m_port)
                       .arg(QString::fromLocal8Bit(said));
        return false;
    }
    return true;
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

QString FirebirdServer::databasePath(const QString& name) const
{
    return QStringLiteral("127.0.0.1/%1:%2/data/%3").arg(m_port).arg(m_folder, name);
}

void FirebirdServer::stop()
{
    // Without a process this does nothing, so the destructor is fine after a failed start or an
    // earlier stop.
    if (!m_process)
        return;
    // Terminate first; kill only if the process is still running after 10 s.
    m_process->terminate();
    if (!m_process->waitForFinished(10000)) {
        m_process->kill();
        m_process->waitForFinished(10000);
    }
    m_process.reset();
    m_ready = false;
}

QString SystemFirebirdState()
{
    QProcess look;
    look.start(kScript, {QStringLiteral("system-state")});
    look.waitForFinished(30000);
    return QString::fromLocal8Bit(look.readAllStandardOutput());
}

void FirebirdServerFixture::SetUp()
{
    m_systemBefore = SystemFirebirdState();
    server = std::make_unique<FirebirdServer>();
    // A server that is not ready skips the test rather than failing it.
    if (!server->ready())
        GTEST_SKIP() << "No Firebird server for this test: " << server->reason().toStdString();
}

void FirebirdServerFixture::TearDown()
{
    // The server is stopped first, so the system state is compared only after it has gone.
    server.reset();
    EXPECT_EQ(SystemFirebirdState(), m_systemBefore);
}
