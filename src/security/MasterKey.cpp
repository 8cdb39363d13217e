/*
 * Keeps the key texts of the open database in two globals and derives verification records from a
 * master password: the current generation goes through EncryptText, the legacy one through the
 * deterministic legacy cipher. CheckMasterPassword picks the check by schema version.
 */
#include "security/MasterKey.h"

#include "security/FieldCipher.h"
#include "security/LegacyCipher.h"

QString FDbKeyStr;
QString FDbKeyStrUpgrUnicode;

QString GetDbKey()
{
    return FDbKeyStr;
}

QString GetUpgradeDbKey()
{
    return FDbKeyStrUpgrUnicode;
}

QString MakeDbKey(const QString& masterPassword)
{
    return EncryptText(QString::fromLatin1(kVerificationConstant), masterPassword, false);
}

QString MakeVerificationRecord(const QString& masterPassword)
{
    return EncryptText(QString::fromLatin1(kVerificationConstant), masterPassword, true);
}

QString MakeLegacyDbKey(const QString& masterPassword)
{
    return LegacyEncryptString(QString::fromLatin1(kVerificationConstant), masterPassword);
}

bool CheckMasterPassword(int versionNo, const QString& dllString, const QString& masterPassword)
{
    if (versionNo >= kFirstCurrentCipherVersion)
        return CheckDecryptText(dllString, masterPassword);
    // The legacy encryption has no seed, so encrypting the constant again and comparing texts is
    // the check; an empty record never matches.
    return !dllString.isEmpty() && MakeLegacyDbKey(masterPassword) == dllString;
}
