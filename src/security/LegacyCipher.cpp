#include "security/LegacyCipher.h"

QByteArray LegacyEncryptText(const QByteArray&, const QByteArray&)
{
    return QByteArray();
}

QByteArray LegacyDecryptText(const QByteArray&, const QByteArray&)
{
    return QByteArray();
}

QString LegacyEncryptString(const QString&, const QString&)
{
    return QString();
}

QString LegacyDecryptString(const QString&, const QString&)
{
    return QString();
}
