#include "db/Upgrade.h"

#include "app/CodePage.h"
#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/Attachments.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/UpgradeSteps.h"
#include "security/MasterKey.h"

int ReadSchemaVersion()
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select VERSIONNO from OPTIONS"));
    query.open();
    if (query.eof())
        throw DbError(GetLangText(266));
    return query.firstField().asInteger();
}

bool UpgradeDatabase(const QString& NewKey)
{
    DbConnection& connection = DataModuleCreate()->MainConnection;
    if (!connection.connected())
        connection.connect();
    const int version = ReadSchemaVersion();
    if (version > kCurrentSchemaVersion) {
        ShowWarning(GetLangText(69));
        return true;
    }
    if (version == kCurrentSchemaVersion)
        return true;
    // Half the steps of an upgrade under another program's writes would leave a file of no version.
    // (Older files on a server are refused by the steps themselves: they are upgraded where they lie.)
    const QString notAlone =
        version >= kFirstCurrentCipherVersion ? NotAloneReason(connection, 882) : QString();
    if (!notAlone.isEmpty())
        throw DbError(notAlone);
    // Old files hold their texts in the legacy code page; it is read once for the whole upgrade.
    const LegacyCodePagePin codePage;
    UpgradeOlderSchema(version, NewKey);
    return true;
}
