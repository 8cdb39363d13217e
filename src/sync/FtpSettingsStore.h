#pragma once

#include "sync/FtpSettings.h"

#include <QString>

// The stored FTP settings (section "Options\FTPSync"). The two passwords are kept encrypted under the
// database key of the open database, never in clear: storing needs an open database, and a stored
// value that does not decrypt under the current key (another database, or a clear text from elsewhere)
// reads as empty.

// The values as the options dialog stores and tests them: blanks around every value but the
// directory removed.
FtpSettings TrimmedFtpSettings(const FtpSettings& values);

// The stored settings, passwords decrypted (a password that does not decrypt reads as empty).
FtpSettings LoadFtpSettings();
// The sentence that says which stored password cannot be decrypted under the open database's key (it
// was stored while another database was open, or by another build) and how to set it again; empty
// when both can be read or are not set.
QString UnreadableStoredPassword();
// The stored settings for a transfer or a connection test: throws FtpError with that sentence instead
// of logging on with an empty password.
FtpSettings LoadFtpSettingsForTransfer();
// Writes every field; false when a value could not be written or no database is open for the
// passwords. Values are written as given (the options dialog trims them). Without withPasswords the
// stored passwords stay as they are.
bool SaveFtpSettings(const FtpSettings& settings, bool withPasswords = true);

bool StoreFtpPassword(const QString& password);
QString ReadFtpPassword();
bool StoreProxyPassword(const QString& password);
QString ReadProxyPassword();

// After a change of the master password: the stored passwords that were encrypted under oldKey are
// encrypted again under newKey; values under another key stay as they are.
void RekeyFtpPasswords(const QString& oldKey, const QString& newKey);

// The "FTP Port" and "Proxy Port" fields of the options dialog as numbers: 0 when not a number.
int FtpPortFromField(const QString& text);

extern const char* const kFtpSyncSection;
