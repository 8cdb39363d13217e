#pragma once

#include "DbFixture.h"
#include "PrivateSessionBus.h"
#include "integration/secretservice/SecretService.h"

#include <QDBusConnection>
#include <QProcess>
#include <deque>
#include <functional>
#include <memory>

// The window's part, played by the test: the lock state follows dm1, the logon is a recorded request
// that the test answers, questions about programs get the scripted answers.
class TestKeyringHost : public SecretServiceHost
{
public:
    bool IsUnlocked() const override;
    void BringLogonForward() override;
    void LockDatabase() override;
    int AskAccess(const QString& program, const QStringList& labels,
                  std::function<void(Answer)> done) override;
    void CancelAsk(int id) override;

    // Locks as the window does: the service hears first, then the database closes.
    void Lock();
    // The user logs on again.
    bool LogOn();

    SecretService* service = nullptr;
    QString databasePath;
    int logonRequests = 0;
    bool logOnWhenAsked = true; // the test user logs on as soon as the logon comes forward
    QStringList askedPrograms;
    QStringList askedLabels;
    std::deque<Answer> answers;  // scripted answers, first come first used
    bool holdUnscripted = false; // then a question with no scripted answer waits in held; else AllowOnce
    std::function<void(Answer)> held;
    int heldId = 0;
    QList<int> cancelled;
    int nextId = 0;
};

struct ClientRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A running keyring service over a fresh open database on a private bus; clients are real programs.
class SecretServiceFixture : public DbFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a program with the private bus as its session bus while this thread keeps serving.
    ClientRun Run(const QString& program, const QStringList& args, const QByteArray& input = QByteArray());
    ClientRun SecretTool(const QStringList& args, const QByteArray& input = QByteArray());
    // The python3-secretstorage client ("dh" or "plain" session).
    ClientRun Python(const QString& algorithm, const QStringList& args,
                     const QByteArray& input = QByteArray());
    // Starts the service anew, as a restarted window does.
    void RestartService();

    static QString Group() { return QStringLiteral("Secret Service"); }

    PrivateSessionBus bus;
    QString busName;
    QDBusConnection connection{QString()};
    TestKeyringHost host;
    std::unique_ptr<SecretService> service;
};
