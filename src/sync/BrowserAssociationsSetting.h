#pragma once

#include <QByteArray>
#include <QString>

// The browser connections of one database file: a value in the settings (section "Options/Browser",
// one per file), encrypted under the database key like the FTP password, so that a master-password
// change moves them to the new key with the rest.

// The connections in clear; empty when there are none or the value does not decrypt under this key
// (another key, a hand edit).
QByteArray ReadBrowserAssociations(const QString& databaseFile, const QString& dbKey);
bool StoreBrowserAssociations(const QString& databaseFile, const QString& dbKey, const QByteArray& clear);
// Encrypts the file's connections under the new key; a value that does not decrypt under the old one
// stays as it is.
void RekeyBrowserAssociations(const QString& databaseFile, const QString& oldKey, const QString& newKey);
