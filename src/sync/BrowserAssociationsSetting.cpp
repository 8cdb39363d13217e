/*
 * Keeps each database file's browser connections as one encrypted settings value, named from a
 * hash of the file path. Reading uses a checked decryption, storing encrypts under the given key,
 * and rekeying reads under the old key and stores under the new one.
 */
#include "sync/BrowserAssociationsSetting.h"

#include "app/Settings.h"
#include "security/FieldCipher.h"

#include <QCryptographicHash>

namespace {

const QString kSection = QStringLiteral("Options/Browser");

QString nameFor(const QString& databaseFile)
{
    // The name is "Associations " plus the first 16 hex digits of the SHA-256 of the path's UTF-8,
    // so different spellings of one path get different values.
    return QStringLiteral("Associations ") +
           QString::fromLatin1(
               QCryptographicHash::hash(databaseFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

} // namespace

QByteArray ReadBrowserAssociations(const QString& databaseFile, const QString& dbKey)
{
    const QString stored = ReadSettingStr(nameFor(databaseFile), kSection);
    QString clear;
    if (stored.isEmpty() || dbKey.isEmpty() || !DecryptCheckedText(stored, dbKey, clear))
        return QByteArray();
    return clear.toUtf8();
}

bool StoreBrowserAssociations(const QString& databaseFile, const QString& dbKey, const QByteArray& clear)
{
    if (dbKey.isEmpty())
        return false;
    return WriteSettingStr(nameFor(databaseFile), kSection, EncryptText(QString::fromUtf8(clear), dbKey));
}

void RekeyBrowserAssociations(const QString& databaseFile, const QString& oldKey, const QString& newKey)
{
    // An empty result, for no value or one that does not decrypt, leaves the setting untouched.
    const QByteArray clear = ReadBrowserAssociations(databaseFile, oldKey);
    if (!clear.isEmpty())
        StoreBrowserAssociations(databaseFile, newKey, clear);
}
