#include "db/OpenDatabase.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "db/ChangeEvents.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/ListIndexes.h"
#include "db/Statement.h"
#include "db/Upgrade.h"
#include "security/MasterKey.h"

namespace {

std::function<void()>& afterCheckHook()
{
    static std::function<void()> hook;
    return hook;
}

void afterPasswordCheck()
{
    if (afterCheckHook())
        afterCheckHook()();
}

// Text 139, the server hint 140 for a path that is no local file, then 141 and the engine's own words.
QString openFailureText(const QString& path, const DbError& error)
{
    QString details = error.message();
    if (error.isDatabaseInUse())
        details = GetLangText(265) + QLatin1Char('\n') + details;
    QString text = GetLangText(139);
    // A server names its own cause: a refused login, an unknown host, no answer.
    if (error.isLoginRefused())
        text += QStringLiteral("\n\n") + GetLangText(860);
    else if (error.isUnknownHost())
        text += QStringLiteral("\n\n") + GetLangText(861);
    else if (error.isServerUnreachable())
        text += QStringLiteral("\n\n") + GetLangText(862);
    else if (!IsLocalDatabasePath(path))
        text += QStringLiteral("\n\n") + GetLangText(140);
    return WithErrorDetails(text, details);
}

struct Options
{
    int version = 0;
    QString dllString;
};

Options readOptions(Tdm1& dm)
{
    DbQuery query(dm.MainConnection);
    query.setSql(QStringLiteral("select VERSIONNO, DLLSTRING from OPTIONS"));
    query.open();
    if (query.eof())
        throw DbError(GetLangText(266));
    return {query.fieldByName(QStringLiteral("VERSIONNO")).asInteger(),
            query.fieldByName(QStringLiteral("DLLSTRING")).asString()};
}

// Databases written before the record got its own random seed store the database key itself as their
// record: replace it, so that the file no longer holds the key of its items.
void renewVerificationRecord(Tdm1& dm, const QString& storedRecord, const QString& password)
{
    if (storedRecord != FDbKeyStr)
        return;
    DbStatement write(dm.MainConnection);
    write.setSql(QStringLiteral("update OPTIONS set DLLSTRING = :DLLSTRING"));
    write.params().setText(QStringLiteral("DLLSTRING"), MakeVerificationRecord(password));
    write.execute();
    dm.MainConnection.commitRetaining();
}

} // namespace

void SetAfterPasswordCheckHook(std::function<void()> hook)
{
    afterCheckHook() = std::move(hook);
}

QString ResolveDatabasePath(const QString& path)
{
    QString result = path;
    if (result.trimmed().isEmpty())
        result = GetDatabaseFolder() + GetLangText(9) + QStringLiteral(".fdb");
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    // The file system ignores letter case: one spelling per file keeps the known-database list tidy.
    result = result.toLower();
#endif
    return result;
}

bool OpenDatabase(const QString& path, const QString& password)
{
    Tdm1& dm = *DataModuleCreate();
    const QString file = ResolveDatabasePath(path);
    DbConnection& connection = dm.MainConnection;
    connection.disconnect();
    connection.setServer(QString());
    connection.setDatabase(file);
    connection.setCharset(QStringLiteral("UTF8"));
    ResolveDbPassword(password);
    connection.setUserName(DbUserName());
    connection.setPassword(DbPassword());

    Options options;
    try {
        connection.connect();
        connection.startTransaction();
        options = readOptions(dm);
    } catch (const DbError& error) {
        // Missing, damaged, foreign or busy file: the same message, and nothing stays connected.
        connection.disconnect();
        ShowWarning(openFailureText(file, error));
        return false;
    }

    if (!CheckMasterPassword(options.version, options.dllString, password)) {
        ShowInfo(GetLangText(77));
        afterPasswordCheck();
        return false;
    }

    try {
        if (options.version >= kFirstCurrentCipherVersion) {
            FDbKeyStr = MakeDbKey(password);
            UpgradeDatabase(QString());
            // A database of a newer release stays exactly as it is.
            if (options.version <= kCurrentSchemaVersion)
                renewVerificationRecord(dm, options.dllString, password);
        } else {
            FDbKeyStr = MakeLegacyDbKey(password);
            FDbKeyStrUpgrUnicode = MakeDbKey(password);
            UpgradeDatabase(password);
            FDbKeyStr = FDbKeyStrUpgrUnicode;
            FDbKeyStrUpgrUnicode.clear();
        }
    } catch (const std::exception& error) {
        // A failed upgrade step leaves the file at the last finished version; its half is undone.
        FDbKeyStrUpgrUnicode.clear();
        try {
            if (connection.connected() && connection.inTransaction())
                connection.rollback();
        } catch (const DbError&) {
        }
        connection.disconnect();
        ShowError(QString::fromUtf8(error.what()));
        afterPasswordCheck();
        return false;
    }
    // A database of a newer release stays exactly as it is.
    if (options.version <= kCurrentSchemaVersion) {
        EnsureListIndexes(connection);
        // Others on a server's database are seen through the triggers' events; a local file stays as it is.
        if (!connection.isLocal())
            EnsureChangeTriggers(connection);
    }
    // The server's login worked: it is kept encrypted, never in clear.
    if (!connection.isLocal())
        StoreDbLogin(password);
    afterPasswordCheck();
    return true;
}
