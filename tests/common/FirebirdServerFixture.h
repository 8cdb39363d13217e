#pragma once

#include <QProcess>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

// A Firebird server of the test's own (scripts/firebird-instance.sh): its own folder, configuration,
// security database with a random SYSDBA password, lock folder and free port on 127.0.0.1. Started by
// the constructor, stopped by the destructor; it also ends when the test process dies. It never
// touches the system's Firebird server, its settings or its security database.
class FirebirdServer
{
public:
    FirebirdServer();
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer&) = delete;
    FirebirdServer& operator=(const FirebirdServer&) = delete;

    // False (with the reason) where no server can be started here, for example without the
    // firebird3.0-server package.
    bool ready() const { return m_ready; }
    QString reason() const { return m_reason; }
    QString password() const { return m_password; }
    int port() const { return m_port; }
    // The connection text of database file `name` in the server's data folder.
    QString databasePath(const QString& name) const;
    void stop();
    // Starts the stopped server again on its folder and port (same databases, same password).
    bool restart();

private:
    bool start();
    bool launch(const QString& folder);

    bool m_ready = false;
    QString m_reason;
    QString m_folder;
    QString m_password;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// What a test must leave as it was of the system's Firebird server: its processes and, while none
// runs, its configuration and security database (scripts/firebird-instance.sh system-state).
QString SystemFirebirdState();

// Starts a server of the test's own before each test (the test is skipped where none can be
// started) and stops it after; the system's Firebird server must look the same after the test as
// before.
class FirebirdServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<FirebirdServer> server;

private:
    QString m_systemBefore;
};
