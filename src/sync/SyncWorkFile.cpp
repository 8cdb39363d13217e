#include "sync/SyncWorkFile.h"

#include "app/Platform.h"
#include "app/ProcessGuard.h"
#include "sync/SyncFileName.h"

namespace {

QString folderPrefix()
{
    return QStringLiteral("sync-");
}

} // namespace

SyncWorkFile::SyncWorkFile()
    : m_folder(GetTempFolder() + LeftoverPrefix(folderPrefix()) + QStringLiteral("XXXXXX"))
{
    const QString name = GetSyncFileName();
    if (m_folder.isValid() && !name.isEmpty())
        m_path = m_folder.filePath(name);
}

QString SyncWorkFile::errorString() const
{
    if (!m_folder.isValid())
        return QStringLiteral("No folder for the sync file can be made in the temporary folder: %1")
            .arg(m_folder.errorString());
    return QStringLiteral("No database is open.");
}

void RemoveSyncLeftovers()
{
    RemoveLeftovers(GetTempFolder(), folderPrefix());
}
