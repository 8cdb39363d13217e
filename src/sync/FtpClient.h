#pragma once

#include "sync/FtpListing.h"
#include "sync/FtpSettings.h"

#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>
#include <vector>

// A failed FTP operation: the client library's text, followed by the server's last reply when the
// server refused.
class FtpError : public std::runtime_error
{
public:
    explicit FtpError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// One FTP session over libcurl: connect (with login), change directory, list, delete, store and
// retrieve, disconnect. Without a proxy all operations share one control connection; behind a SITE
// proxy every operation logs on anew, because the proxy commands must not be repeated on a
// connection that is already logged on to the target. Every operation throws FtpError on failure
// and keeps the window responsive while it waits.
class FtpClient
{
public:
    explicit FtpClient(const FtpSettings& settings);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void Connect();
    bool Connected() const;
    // Changes to `directory` (relative to the login folder, or absolute when it starts with "/");
    // empty stays in the login folder.
    void ChangeDir(const QString& directory);
    // Detailed listing of the current directory; its entries stay until the next listing.
    void List();
    const std::vector<FtpEntry>& Entries() const;
    // True when the most recent listing holds a file named exactly `name` (letter case included).
    bool FtpFileExists(const QString& name) const;
    void Delete(const QString& remoteName);
    // Plain store (not append) of a local file or of bytes in memory.
    void Store(const QString& localPath, const QString& remoteName);
    void StoreData(const QByteArray& data, const QString& remoteName);
    // Retrieves into `localPath`, which must not exist; no resume. A failed retrieve leaves no file.
    // More than maxBytes aborts the transfer.
    void Retrieve(const QString& remoteName, const QString& localPath, qint64 maxBytes);
    void Disconnect();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
