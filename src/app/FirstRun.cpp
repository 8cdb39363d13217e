/*
 * Both routines work only through the settings store. The "Verification" value marks a store whose
 * defaults were already written, so later runs keep whatever the user changed.
 */
#include "app/FirstRun.h"

#include "app/Settings.h"

void ApplyRegVer()
{
    if (ReadSettingInt(QStringLiteral("RegVer"), QString()) < 3)
        DeleteSettingSection(QStringLiteral("Menus"));
}

void WriteFirstRunValues()
{
    const QString options = QStringLiteral("Options");
    // The marker is written before the defaults, so a run stopped part way leaves the remaining
    // defaults unwritten from then on.
    if (ReadSettingStr(QStringLiteral("Verification"), options) == QLatin1String("A1"))
        return;
    WriteSettingStr(QStringLiteral("Verification"), options, QStringLiteral("A1"));
    WriteSettingInt(QStringLiteral("StayOnTop"), options, 0);
    WriteSettingInt(QStringLiteral("ConfirmDelete"), options, 1);
    WriteSettingInt(QStringLiteral("TrayIcon"), options, 0);
    WriteSettingInt(QStringLiteral("ClearClipboardOnMinimize"), options, 1);
    WriteSettingInt(QStringLiteral("LockDatabaseOnMinimize"), options, 0);
    WriteSettingInt(QStringLiteral("LockWhenInactive"), options, 1);
    WriteSettingInt(QStringLiteral("LockAfterMinutes"), options, 5);
    WriteSettingInt(QStringLiteral("UseAutoFormat"), options, 0);
    WriteSettingInt(QStringLiteral("WindowsStartup"), options, 0);
    // Unlike the options, this value goes to the empty section, where "RegVer" is read too.
    WriteSettingInt(QStringLiteral("InfoBarWidth"), QString(), 185);
    WriteSettingInt(QStringLiteral("HideCreditCards"), options, 0);
}
