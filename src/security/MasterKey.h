#pragma once

#include <QString>

// The database key of the open database: the key text of every item field. Set by OpenDatabase,
// cleared when the database is locked. Written on the main thread only; threads that
// decrypt take a copy through GetDbKey before they start.
extern QString FDbKeyStr;
// The new database key while a database of the legacy generation is converted; empty otherwise.
extern QString FDbKeyStrUpgrUnicode;

QString GetDbKey();
QString GetUpgradeDbKey();

// The verification record and, equally, the database key of the current generation:
// EncryptText(verification constant, master password, fixed seed).
QString MakeDbKey(const QString& masterPassword);
// The verification record a database stores: the verification constant encrypted under the master
// password with a random seed. Its tag checks under the password, but unlike the fixed-seed text it is
// not the database key, so the file does not give the key of its items away.
QString MakeVerificationRecord(const QString& masterPassword);
// The verification record and database key of the legacy generation (schema 5 and older): the
// legacy encryption of the constant under the password in the legacy code page.
QString MakeLegacyDbKey(const QString& masterPassword);

// First schema version of the current generation.
constexpr int kFirstCurrentCipherVersion = 6;
// Checks a master password against the verification record of a database of this schema version.
bool CheckMasterPassword(int versionNo, const QString& dllString, const QString& masterPassword);
