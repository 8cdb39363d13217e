#include "sync/SyncFileName.h"

#include "app/Platform.h"
#include "db/DataModule.h"

QString GetSyncFileName()
{
    if (!dm1)
        return QString();
    const QString path = dm1->MainConnection.database();
    if (path.trimmed().isEmpty())
        return QString();
    // Both separators count: the path may have been typed on (or for) Windows.
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1) + QStringLiteral("_sync.xml");
}

QString GetSyncFilePath()
{
    const QString name = GetSyncFileName();
    return name.isEmpty() ? QString() : GetTempFolder() + name;
}
