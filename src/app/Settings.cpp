/*
 * Sends each setting read or write either to pellora.ini beside the program or to the native
 * QSettings store, choosing by IsUsbMode at every call. Sections written with backslashes become
 * QSettings groups with slashes; on the INI side an empty section becomes "Default". Yes/no
 * settings always go through the native store, so they do not follow a USB copy. Each successful
 * native write is synced and leaves the store's file readable and writable by the owner only.
 */
#include "app/Settings.h"

#include "app/IniFile.h"
#include "app/Platform.h"

#include <QFile>
#include <QSettings>

namespace {

// A section made only of blanks counts as the root, so no group is entered for it.
bool isRoot(const QString& section)
{
    return section.trimmed().isEmpty();
}

QString nativeGroup(const QString& section)
{
    QString group = section;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return group;
}

// Only a truly empty section maps to Default. A section of blanks reaches the INI file as it
// stands, while the native side treats it as the root through isRoot.
QString iniSection(const QString& section)
{
    return section.isEmpty() ? QStringLiteral("Default") : section;
}

// Each call builds a fresh QSettings for the same scope and names, so no object is kept between
// calls.
QSettings nativeStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvantis"),
                     QStringLiteral("Pellora"));
}

// Reading must not create keys: only look inside a group that exists.
QVariant nativeRead(const QString& name, const QString& section)
{
    QSettings settings = nativeStore();
    if (!isRoot(section))
        settings.beginGroup(nativeGroup(section));
    return settings.value(name);
}

bool nativeWrite(const QString& name, const QString& section, const QVariant& value)
{
    QSettings settings = nativeStore();
    if (!settings.isWritable())
        return false;
    if (!isRoot(section))
        settings.beginGroup(nativeGroup(section));
    settings.setValue(name, value);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    // Runs only after a sync without error, narrowing the store's file to owner read and write.
    QFile::setPermissions(settings.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

// Any text that is not a whole number, the empty text included, reads as 0.
int toInt(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

QString NativeSettingsFile()
{
    return nativeStore().fileName();
}

QString UsbSettingsFile()
{
    return GetAppFolder() + QStringLiteral("/pellora.ini");
}

QString ReadSettingStr(const QString& name, const QString& section)
{
    if (IsUsbMode())
        return IniFile(UsbSettingsFile()).read(iniSection(section), name).value_or(QString());
    const QVariant value = nativeRead(name, section);
    return value.isValid() ? value.toString() : QString();
}

int ReadSettingInt(const QString& name, const QString& section)
{
    if (IsUsbMode())
        return toInt(IniFile(UsbSettingsFile()).read(iniSection(section), name).value_or(QString()));
    const QVariant value = nativeRead(name, section);
    return value.isValid() ? toInt(value.toString()) : 0;
}

// "true" in any case or any nonzero integer text reads as true; "false", "no" or other text reads
// as false, and a missing key gives defaultValue.
bool ReadSettingBool(const QString& name, const QString& section, bool defaultValue)
{
    const QVariant value = nativeRead(name, section);
    if (!value.isValid())
        return defaultValue;
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return toInt(text) != 0;
}

bool ReadSettingFlag(const QString& name, const QString& section)
{
    // Only the low byte counts: a stored 256 reads as off and 257 as on.
    return (ReadSettingInt(name, section) & 0xFF) != 0;
}

bool WriteSettingStr(const QString& name, const QString& section, const QString& value)
{
    if (IsUsbMode())
        return IniFile(UsbSettingsFile()).write(iniSection(section), name, value);
    return nativeWrite(name, section, value);
}

bool WriteSettingInt(const QString& name, const QString& section, int value)
{
    if (IsUsbMode())
        return IniFile(UsbSettingsFile()).write(iniSection(section), name, QString::number(value));
    return nativeWrite(name, section, value);
}

// Stored as 1 or 0, which ReadSettingBool reads back through toInt.
bool WriteSettingBool(const QString& name, const QString& section, bool value)
{
    return nativeWrite(name, section, value ? 1 : 0);
}

bool DeleteSettingSection(const QString& section)
{
    if (IsUsbMode())
        return IniFile(UsbSettingsFile()).eraseSection(iniSection(section));
    QSettings settings = nativeStore();
    if (!settings.isWritable())
        return false;
    // An empty or blank section wipes every key of the native store.
    if (isRoot(section))
        settings.clear();
    else
        settings.remove(nativeGroup(section));
    settings.sync();
    return settings.status() == QSettings::NoError;
}
