/*
 * Keeps the database login in one static Login record. SetDbLogin records what the logon typed,
 * ResolveDbPassword settles the password to use before an opening, StoreDbLogin writes the typed
 * or clear-text values back encrypted after a successful opening, and ForgetDbPassword wipes the
 * passwords when the database is locked. DbPassword reads the settled value once ResolveDbPassword
 * has run; before that it decrypts the setting under GetDbKey(). Every password buffer that is
 * replaced or dropped goes through WipeText first.
 */
#include "db/DbSettings.h"

#include "app/Settings.h"
#include "db/DecryptionCache.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

// The fallback that DbPassword gives when neither a settled nor a stored password is non-empty.
const char* const kDefaultDbPassword = "7CAAD91F016681DC79";

namespace {

const QString kSection = QStringLiteral("Options");
const QString kUserName = QStringLiteral("DB User");
const QString kPassword = QStringLiteral("DB Password");

// typedUser and typedPassword come from SetDbLogin, inForce from ResolveDbPassword; resolved tells
// DbPassword to use inForce instead of reading the setting.
struct Login
{
    QString typedUser;
    QString typedPassword;
    QString inForce;
    bool resolved = false;
};

Login& login()
{
    // A function-local static, built on first use and shared by every function here.
    static Login value;
    return value;
}

// The stored password under this key: decrypted, or the stored text itself when it does not decrypt.
QString storedPassword(const QString& key, bool* encrypted = nullptr)
{
    const QString stored = ReadSettingStr(kPassword, kSection);
    QString plain;
    // An empty setting or an empty key skips decryption, so encrypted reports false and the stored
    // text is returned unchanged.
    const bool decrypts = !stored.isEmpty() && !key.isEmpty() && DecryptCheckedText(stored, key, plain);
    if (encrypted)
        *encrypted = decrypts;
    return decrypts ? plain : stored;
}

// A copy with a buffer of its own: wiping it never wipes the text it came from.
QString ownCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

} // namespace

QString DbUserName()
{
    // A typed name of blanks only counts as empty and falls through to the setting.
    if (!login().typedUser.trimmed().isEmpty())
        return login().typedUser.trimmed();
    const QString value = ReadSettingStr(kUserName, kSection).trimmed();
    return value.isEmpty() ? QStringLiteral("SYSDBA") : value;
}

QString DbPassword()
{
    // Once resolved, inForce is used even when empty, and an empty value then falls to the
    // default.
    QString value = login().resolved ? login().inForce : storedPassword(GetDbKey());
    return value.isEmpty() ? QString::fromLatin1(kDefaultDbPassword) : value;
}

void SetDbLogin(const QString& userName, const QString& password)
{
    // The old typed password is overwritten before its string is replaced.
    WipeText(login().typedPassword);
    login().typedUser = userName;
    login().typedPassword = ownCopy(password);
}

void ResolveDbPassword(const QString& masterPassword)
{
    Login& state = login();
    WipeText(state.inForce);
    // A typed password wins; otherwise the setting is decrypted under the key made from
    // masterPassword, not under GetDbKey().
    state.inForce = ownCopy(!state.typedPassword.isEmpty() ? state.typedPassword
                                                           : storedPassword(MakeDbKey(masterPassword)));
    state.resolved = true;
}

bool StoreDbLogin(const QString& masterPassword)
{
    Login& state = login();
    bool ok = true;
    if (!state.typedUser.trimmed().isEmpty())
        ok = WriteSettingStr(kUserName, kSection, state.typedUser.trimmed()) && ok;
    const QString key = MakeDbKey(masterPassword);
    bool encrypted = false;
    const QString stored = storedPassword(key, &encrypted);
    // A typed password equal to the stored plain value counts as not typed, so retyping an already
    // encrypted password writes nothing.
    const bool typed = !state.typedPassword.isEmpty() && state.typedPassword != stored;
    // Writes when a new password was typed, or when a non-empty setting did not decrypt (clear
    // text), which is then encrypted as it stands.
    if (typed || (!stored.isEmpty() && !encrypted))
        ok = WriteSettingStr(kPassword, kSection, EncryptText(typed ? state.typedPassword : stored, key)) &&
             ok;
    // The typed password is dropped once stored; typedUser is kept.
    WipeText(state.typedPassword);
    state.typedPassword.clear();
    return ok;
}

void RekeyDbPassword(const QString& oldKey, const QString& newKey)
{
    // A setting that does not decrypt under oldKey, such as clear text, is left as it is; a failed
    // write is not reported.
    const QString stored = ReadSettingStr(kPassword, kSection);
    QString plain;
    if (!stored.isEmpty() && DecryptCheckedText(stored, oldKey, plain))
        WriteSettingStr(kPassword, kSection, EncryptText(plain, newKey));
}

void ForgetDbPassword()
{
    Login& state = login();
    WipeText(state.inForce);
    WipeText(state.typedPassword);
    // Only the typed user name survives; resolved goes back to false, so DbPassword reads the
    // setting again.
    state = Login{state.typedUser, QString(), QString(), false};
}
