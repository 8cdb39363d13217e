#include "security/LegacyCipher.h"

#include "app/CodePage.h"

// Stored legacy texts are ASCII; texts and keys go through the legacy code page, as old databases
// were written.
QString LegacyEncryptString(const QString& text, const QString& key)
{
    return QString::fromLatin1(LegacyEncryptText(ToLegacyBytes(text), ToLegacyBytes(key)));
}

QString LegacyDecryptString(const QString& stored, const QString& key)
{
    return FromLegacyBytes(LegacyDecryptText(stored.toLatin1(), ToLegacyBytes(key)));
}
