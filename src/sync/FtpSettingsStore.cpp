/*
 * Maps FtpSettings to string, number and flag entries of one settings section, and keeps the two
 * passwords encrypted under the key that GetDbKey returns. storeSecret and readSecret do the
 * encryption for both password names. readSecret and unreadable both rely on CheckDecryptText, so
 * a value under another key reads as empty and is reported by UnreadableStoredPassword.
 * LoadFtpSettingsForTransfer runs that check before loading, and RekeyFtpPasswords moves both
 * values from one key to another.
 */
#include "sync/FtpSettingsStore.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/FtpClient.h"

const char* const kFtpSyncSection = "Options\\FTPSync";

namespace {

QString section()
{
    return QString::fromLatin1(kFtpSyncSection);
}

bool storeSecret(const QString& name, const QString& password)
{
    // An empty password is stored as empty: nothing to hide, and it reads back as empty anyway.
    if (password.isEmpty())
        return WriteSettingStr(name, section(), QString());
    // Without a key nothing is written and false is returned, so an earlier stored value stays as
    // it was.
    const QString key = GetDbKey();
    if (key.isEmpty())
        return false;
    return WriteSettingStr(name, section(), EncryptText(password, key));
}

QString readSecret(const QString& name)
{
    const QString stored = ReadSettingStr(name, section());
    const QString key = GetDbKey();
    // A missing key or a value that fails the check gives an empty password rather than a
    // decryption under the wrong key.
    if (stored.isEmpty() || key.isEmpty() || !CheckDecryptText(stored, key))
        return QString();
    return DecryptText(stored, key);
}

// A password is stored but cannot be read under the open database's key.
bool unreadable(const QString& name)
{
    const QString stored = ReadSettingStr(name, section());
    // An empty stored value counts as readable, so a password that was never set is not reported.
    return !stored.isEmpty() && !CheckDecryptText(stored, GetDbKey());
}

} // namespace

FtpSettings TrimmedFtpSettings(const FtpSettings& values)
{
    FtpSettings s = values;
    // The directory is left out of this list, so it keeps its blanks.
    for (QString* value :
         {&s.host, &s.user, &s.password, &s.account, &s.proxyHost, &s.proxyUser, &s.proxyPassword})
        *value = value->trimmed();
    return s;
}

void RekeyFtpPasswords(const QString& oldKey, const QString& newKey)
{
    for (const QString& name : {QStringLiteral("FTP Password"), QStringLiteral("Proxy Password")}) {
        const QString stored = ReadSettingStr(name, section());
        QString password;
        // Values that do not decrypt under oldKey, and empty ones, are skipped and keep their
        // stored form.
        if (!stored.isEmpty() && DecryptCheckedText(stored, oldKey, password))
            WriteSettingStr(name, section(), EncryptText(password, newKey));
    }
}

bool StoreFtpPassword(const QString& password)
{
    return storeSecret(QStringLiteral("FTP Password"), password);
}

QString ReadFtpPassword()
{
    return readSecret(QStringLiteral("FTP Password"));
}

bool StoreProxyPassword(const QString& password)
{
    return storeSecret(QStringLiteral("Proxy Password"), password);
}

QString ReadProxyPassword()
{
    return readSecret(QStringLiteral("Proxy Password"));
}

FtpSettings LoadFtpSettings()
{
    FtpSettings s;
    s.host = ReadSettingStr(QStringLiteral("FTP Host"), section());
    s.port = ReadSettingInt(QStringLiteral("FTP Port"), section());
    s.user = ReadSettingStr(QStringLiteral("FTP User"), section());
    s.password = ReadFtpPassword();
    s.account = ReadSettingStr(QStringLiteral("FTP Account"), section());
    s.directory = ReadSettingStr(QStringLiteral("FTP Directory"), section());
    s.proxyHost = ReadSettingStr(QStringLiteral("Proxy Host"), section());
    s.proxyPort = ReadSettingInt(QStringLiteral("Proxy Port"), section());
    s.proxyUser = ReadSettingStr(QStringLiteral("Proxy User"), section());
    s.proxyPassword = ReadProxyPassword();
    s.passive = ReadSettingBool(QStringLiteral("PassiveMode"), section(), false);
    return s;
}

QString UnreadableStoredPassword()
{
    // The FTP password is checked first; when both are unreadable only text 400 is returned.
    if (unreadable(QStringLiteral("FTP Password")))
        return GetLangText(400);
    if (unreadable(QStringLiteral("Proxy Password")))
        return GetLangText(401);
    return QString();
}

FtpSettings LoadFtpSettingsForTransfer()
{
    const QString reason = UnreadableStoredPassword();
    // Thrown as FtpError so that transfers report it through the same handler as connection
    // errors.
    if (!reason.isEmpty())
        throw FtpError(reason);
    return LoadFtpSettings();
}

bool SaveFtpSettings(const FtpSettings& s, bool withPasswords)
{
    bool ok = WriteSettingStr(QStringLiteral("FTP Host"), section(), s.host);
    // Each write comes before && ok, so a failed field does not skip the ones after it; ok only
    // records that something failed.
    ok = WriteSettingInt(QStringLiteral("FTP Port"), section(), s.port) && ok;
    ok = WriteSettingStr(QStringLiteral("FTP User"), section(), s.user) && ok;
    // Without withPasswords the condition is true at once: StoreFtpPassword is not called and the
    // stored value is untouched.
    ok = (!withPasswords || StoreFtpPassword(s.password)) && ok;
    ok = WriteSettingStr(QStringLiteral("FTP Account"), section(), s.account) && ok;
    ok = WriteSettingStr(QStringLiteral("FTP Directory"), section(), s.directory) && ok;
    ok = WriteSettingStr(QStringLiteral("Proxy Host"), section(), s.proxyHost) && ok;
    ok = WriteSettingInt(QStringLiteral("Proxy Port"), section(), s.proxyPort) && ok;
    ok = WriteSettingStr(QStringLiteral("Proxy User"), section(), s.proxyUser) && ok;
    ok = (!withPasswords || StoreProxyPassword(s.proxyPassword)) && ok;
    ok = WriteSettingBool(QStringLiteral("PassiveMode"), section(), s.passive) && ok;
    return ok;
}

int FtpPortFromField(const QString& text)
{
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    // For example " 2121 " gives 2121; empty text, letters or a number too large for int give 0.
    return ok ? port : 0;
}
