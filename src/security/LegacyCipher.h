#pragma once

#include <QByteArray>
#include <QString>

// The field format of old databases: Blowfish, then AES-256, then Twofish, each in CFB-8 and each
// followed by Base64, all keyed from SHA-512 of the key bytes. Deterministic, without integrity check.

QByteArray LegacyEncryptText(const QByteArray& text, const QByteArray& key);
// Never throws; a wrong key or foreign input gives arbitrary or empty bytes.
QByteArray LegacyDecryptText(const QByteArray& stored, const QByteArray& key);

// The same on texts, converted to and from bytes through the legacy code page.
QString LegacyEncryptString(const QString& text, const QString& key);
QString LegacyDecryptString(const QString& stored, const QString& key);
