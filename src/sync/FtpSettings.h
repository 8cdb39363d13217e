#pragma once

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
    int stallSeconds = 60;  // a transfer that moves no byte for this long is aborted
};

FtpTimeouts GetFtpTimeouts();
// Tests shorten the limits.
void SetFtpTimeouts(const FtpTimeouts& timeouts);
