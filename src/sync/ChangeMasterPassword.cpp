/*
 * Changes the database password, then moves the FTP passwords, the stored database password and
 * the browser connections from the old database key to the new one.
 */
#include "sync/ChangeMasterPassword.h"
#include "db/Attachments.h"
#include "db/ChangeDbPassword.h"
#include "db/DataModule.h"
#include "db/DbSettings.h"
#include "security/MasterKey.h"
#include "sync/BrowserAssociationsSetting.h"
#include "sync/FtpSettingsStore.h"

bool ChangeMasterPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    // Others writing under the old key meanwhile would leave items no password opens.
    if (dm1 && !DatabaseIsAlone(dm1->MainConnection, 880))
        return false;
    // Read before the change; GetDbKey is asked again afterwards for the new key.
    const QString oldKey = GetDbKey();
    if (!ChangeDbPassword(oldPassword, newPassword, confirmation))
        return false;
    RekeyFtpPasswords(oldKey, GetDbKey());
    RekeyDbPassword(oldKey, GetDbKey());
    if (dm1 != nullptr)
        RekeyBrowserAssociations(dm1->MainConnection.database(), oldKey, GetDbKey());
    return true;
}
