#pragma once

#include <QtGlobal>

#include <QString>

// Everything the FTP client needs for one transfer: the target server and, when proxyHost is not
// empty, an FTP proxy that is told the target with the SITE command.
struct FtpSettings
{
    QString host;
    int port = 21;
    QString user;
    QString password;
    QString account;
    QString directory;
    QString proxyHost;
    int proxyPort = 21;
    QString proxyUser;
    QString proxyPassword;
    bool passive = false;
};

// Limits that keep a dead or stalled server from hanging the program.
struct FtpTimeouts
{
    int connectMs = 30000;  // TCP connect of the control connection
    int responseMs = 60000; // any single reply of the server, also the data connection in active mode
    int stallSeconds = 60;  // a transfer slower than lowSpeedBytes a second for this long is aborted
    int lowSpeedBytes = 512;
    // Every operation ends by this deadline, which grows with the bytes it may move: a server that
    // trickles just fast enough cannot hold the database for hours.
    int baseDeadlineSeconds = 120;
    int minBytesPerSecond = 16 * 1024;
};

// The deadline of an operation that may move up to `bytes`, in milliseconds.
long FtpDeadlineMs(const FtpTimeouts& timeouts, qint64 bytes);

// Stops a running transfer within a fraction of a second: the operation then fails with FtpError.
// Safe to call from a signal handler. The request stays until ClearFtpAbort.
void RequestFtpAbort();
void ClearFtpAbort();
bool FtpAbortRequested();

FtpTimeouts GetFtpTimeouts();
// Tests shorten the limits.
void SetFtpTimeouts(const FtpTimeouts& timeouts);
