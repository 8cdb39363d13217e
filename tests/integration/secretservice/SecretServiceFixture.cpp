/*
 * Test side of the keyring service. TestKeyringHost stands in for the window: it reports the lock
 * state from dm1, turns a logon request into a later LogOn, and answers questions about programs
 * from a script or holds them for the test. SecretServiceFixture starts the private bus, then the
 * database through DbFixture, then a SecretService over the host on its own named connection, and
 * TearDown takes these down in reverse. Clients run as child processes through Run, which keeps a
 * local event loop turning so the service on this thread can answer them.
 */
#include "SecretServiceFixture.h"

#include "db/DataModule.h"
#include "db/OpenDatabase.h"

#include <QEventLoop>
#include <QProcessEnvironment>
#include <QTimer>

bool TestKeyringHost::IsUnlocked() const
{
    return dm1 && dm1->MainConnection.connected();
}

void TestKeyringHost::BringLogonForward()
{
    ++logonRequests;
    // The zero-delay timer runs LogOn from the event loop after this call has returned, not inside
    // the service's own call.
    if (logOnWhenAsked)
        QTimer::singleShot(0, [this] { LogOn(); });
}

void TestKeyringHost::LockDatabase()
{
    Lock();
}

void TestKeyringHost::Lock()
{
    if (service)
        service->SetLocked(true);
    dm1->CloseDatabase();
}

// Opens the database again with the test master password; if that fails, the service is left
// locked.
bool TestKeyringHost::LogOn()
{
    if (!OpenDatabase(databasePath, QString::fromLatin1(kTestMasterPassword)))
        return false;
    if (service)
        service->SetLocked(false);
    return true;
}

// Every question records its program and labels and gets the next id, from 1. With no scripted
// answer it is allowed once at once, or kept in held when holdUnscripted is set; otherwise the
// first scripted answer is used. In the first and last cases done runs before this returns.
int TestKeyringHost::AskAccess(const QString& program, const QStringList& labels,
                               std::function<void(Answer)> done)
{
    askedPrograms.append(program);
    askedLabels += labels;
    const int id = ++nextId;
    if (answers.empty() && !holdUnscripted) {
        done(Answer::AllowOnce);
        return id;
    }
    if (answers.empty()) {
        held = std::move(done);
        heldId = id;
        return id;
    }
    const Answer answer = answers.front();
    answers.pop_front();
    done(answer);
    return id;
}

void TestKeyringHost::CancelAsk(int id)
{
    cancelled.append(id);
    // Each cancelled id is recorded; the held callback is dropped only for the question it belongs
    // to.
    if (id == heldId)
        held = nullptr;
}

void SecretServiceFixture::SetUp()
{
    // The bus first: a child started while the database is open inherits the engine's descriptor of
    // the file and keeps it locked after the database closes.
    ASSERT_TRUE(bus.Start(MakeTestFolder(QStringLiteral("bus")))) << "dbus-daemon did not start";
    DbFixture::SetUp();
    // Qt gives back an existing connection for a name already in use, so each test connects under
    // a new name.
    static int counter = 0;
    busName = QStringLiteral("keyring-test-%1").arg(++counter);
    connection = QDBusConnection::connectToBus(bus.address(), busName);
    ASSERT_TRUE(connection.isConnected());
    host.databasePath = databasePath;
    service = std::make_unique<SecretService>(host, Group());
    // Lock and LogOn reach the service through this pointer to set its locked flag.
    host.service = service.get();
    ASSERT_EQ(service->Start(connection), SecretService::StartResult::Started);
}

void SecretServiceFixture::TearDown()
{
    // Cleared before the service is destroyed so the host keeps no pointer to a deleted service.
    host.service = nullptr;
    service.reset();
    // Dropping this copy of the connection lets disconnectFromBus close it.
    connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(busName);
    DbFixture::TearDown();
}

void SecretServiceFixture::RestartService()
{
    // The connection and host stay the same; only what the service stored in the database outlasts
    // the restart.
    host.service = nullptr;
    service.reset();
    service = std::make_unique<SecretService>(host, Group());
    host.service = service.get();
    ASSERT_EQ(service->Start(connection), SecretService::StartResult::Started);
}

ClientRun SecretServiceFixture::Run(const QString& program, const QStringList& args, const QByteArray& input)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // The loop ends when the child finishes, fails, or after 30 seconds; the state check below
    // tells the timeout apart.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    process.start(program, args);
    // A program that does not start within 10 seconds gives a default run: exit code -1, no
    // output.
    if (!process.waitForStarted(10000))
        return {};
    // A null input writes nothing and leaves the child's input open; any other input, even an
    // empty one, is followed by end of input.
    if (!input.isNull()) {
        process.write(input);
        process.closeWriteChannel();
    }
    // The service answers on this thread: it must keep running while the client waits.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        return {-1, QString(), QStringLiteral("timed out")};
    }
    // A crashed child reports -1 whatever its exit code.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

ClientRun SecretServiceFixture::SecretTool(const QStringList& args, const QByteArray& input)
{
    return Run(QStringLiteral("secret-tool"), args, input);
}

ClientRun SecretServiceFixture::Python(const QString& algorithm, const QStringList& args,
                                       const QByteArray& input)
{
    return Run(
        QStringLiteral("/usr/bin/python3"),
        QStringList{QStringLiteral(TRELVANI_SOURCE_DIR "/tests/integration/secretservice/secret_client.py"),
                    algorithm} +
            args,
        input);
}
