/*
 * Gives each transfer its own temporary folder and the path of the sync file inside it, and clears
 * folders left behind by earlier processes.
 */
#include "sync/SyncWorkFile.h"

#include "app/Language.h"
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
    // m_path stays empty on either failure, which is what makes isValid false.
    if (m_folder.isValid() && !name.isEmpty())
        m_path = m_folder.filePath(name);
}

QString SyncWorkFile::errorString() const
{
    // A folder failure is reported first; otherwise the only remaining cause is the empty sync
    // file name.
    if (!m_folder.isValid())
        return GetLangTextFmt(255, m_folder.errorString());
    return GetLangText(402);
}

void RemoveSyncLeftovers()
{
    RemoveLeftovers(GetTempFolder(), folderPrefix());
}
