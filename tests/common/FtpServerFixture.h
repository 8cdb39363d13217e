#pragma once

#include "sync/FtpSettings.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <gtest/gtest.h>
#include <memory>

// How the test FTP server behaves.
struct FtpServerOptions
{
    QString user = QStringLiteral("sync");
    QString password = QStringLiteral("s3cret pass");
    // pyftpdlib permissions; drop "d" to refuse deletion, "w" to refuse storage.
    QString perm = QStringLiteral("elradfmwMT");
    // Non-empty: the server answers the password with 332 and wants this account (ACCT).
    QString account;
    // Non-empty: the server also acts as an FTP proxy of the SITE kind: log on with these, name the
    // target with "SITE host[:port]", then log on to the target with user and password.
    QString proxyUser;
    QString proxyPassword;
    // Non-zero: every data connection sends this many bytes a second, a few at a time.
    int trickleBytesPerSecond = 0;
};

// A real FTP server (pyftpdlib) on 127.0.0.1 and a free port, serving a fresh folder, started by the
// constructor and stopped by the destructor. It records every command line it receives.
class FtpServer
{
public:
    explicit FtpServer(const FtpServerOptions& options = {});
    ~FtpServer();
    FtpServer(const FtpServer&) = delete;
    FtpServer& operator=(const FtpServer&) = delete;

    bool running() const { return m_port > 0; }
    int port() const { return m_port; }
    // The folder the users see as "/".
    QString root() const { return m_root; }
    // Command lines received so far, in order (passwords included: test data only).
    QStringList commands() const;
    // Settings that log on to this server directly, passive mode on.
    FtpSettings settings() const;
    // The same server reached through its SITE proxy role.
    FtpSettings proxySettings() const;
    void stop();

private:
    FtpServerOptions m_options;
    QString m_root;
    QString m_log;
    int m_port = 0;
    std::unique_ptr<QProcess> m_process;
};

// A port that accepts connections and never says a word: a server that does not answer.
class SilentServer
{
public:
    SilentServer();
    int port() const;

private:
    QTcpServer m_server;
};

// Starts a fresh server before each test and stops it after.
class FtpServerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Options of the server the fixture starts; override to change them.
    virtual FtpServerOptions serverOptions() const { return {}; }

    std::unique_ptr<FtpServer> server;
};
