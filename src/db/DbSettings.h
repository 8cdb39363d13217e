#pragma once

#include <QString>

// The login the connections present: user "DB User" and password "DB Password" of "Options". The
// embedded engine checks neither; a Firebird server checks both.
//
// The password is stored encrypted under the database key that the master password gives (as the FTP
// password is), so it can be read only at a logon, when the master password is known. A stored value
// that does not decrypt under that key is taken as it stands: a password written in clear by an older
// build or by hand keeps working, and the next logon stores it encrypted.

// The user name: the setting, or SYSDBA when it is empty.
QString DbUserName();
// The password in force: the one the logon settled on (ResolveDbPassword), else the setting read
// under the open database's key, else the default.
QString DbPassword();
// The value used when the setting is empty.
extern const char* const kDefaultDbPassword;

// The logon's own values for the next opening (empty password: the stored one). They hold until the
// next call; the password is forgotten when the database is locked (ForgetDbPassword).
void SetDbLogin(const QString& userName, const QString& password);
// Settles the password in force for a database whose master password is given: the logon's own
// value, else the stored one decrypted under the key that the master password gives.
void ResolveDbPassword(const QString& masterPassword);
// After a successful opening: a password typed at the logon or stored in clear is stored encrypted
// under the key of masterPassword, and a typed user name is stored. False when writing failed.
bool StoreDbLogin(const QString& masterPassword);
// After a change of the master password: a stored password that decrypts under oldKey is stored again
// under newKey.
void RekeyDbPassword(const QString& oldKey, const QString& newKey);
void ForgetDbPassword();
