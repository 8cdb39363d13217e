#pragma once

#include <QByteArray>
#include <QString>

// Building FTP URLs for libcurl from the user's settings, and the checks that keep a value from
// smuggling a second FTP command into the one it is sent in. The checks throw FtpError.

struct FtpSettings;

// A field of the FTP options as messages name it: the caption of its label (a language text id), after
// the caption "Proxy" for the fields of the proxy.
QString FtpFieldName(int captionId, bool proxy = false);
void CheckFtpValue(const QString& what, const QString& value);
// Every value of the settings that is sent in an FTP command.
void CheckFtpValues(const FtpSettings& settings);
// The host in ASCII form for a URL; empty or malformed hosts are refused.
QByteArray FtpHostForUrl(const QString& host, const QString& what);
// A port outside 1..65535 (a field that was not a number arrives as 0) means the standard port 21.
int FtpPortOrDefault(int port);
QByteArray EncodeFtpDirectory(const QString& directory);
void CheckFtpRemoteName(const QString& name);
