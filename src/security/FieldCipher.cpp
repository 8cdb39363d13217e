#include "security/FieldCipher.h"

const char* const kVerificationConstant = "";

QString EncryptText(const QString&, const QString&, bool)
{
    return QString();
}

QString DecryptText(const QString&, const QString&)
{
    return QString();
}

bool CheckDecryptText(const QString&, const QString&)
{
    return false;
}
