#pragma once

#include <QString>

// The settings store. A setting is addressed by name and section; the empty section (or one made of
// blanks) is the root, other sections are paths such as "Options" or "Options\FTPSync". Text and
// integer settings live in "pellora.ini" beside the program in USB mode and in the native store
// otherwise; yes/no settings always live in the native store. The mode is decided at every call.
QString ReadSettingStr(const QString& name, const QString& section);
int ReadSettingInt(const QString& name, const QString& section);
bool ReadSettingBool(const QString& name, const QString& section, bool defaultValue = false);
// An integer flag: on when the low byte of the stored integer is not 0.
bool ReadSettingFlag(const QString& name, const QString& section);
bool WriteSettingStr(const QString& name, const QString& section, const QString& value);
bool WriteSettingInt(const QString& name, const QString& section, int value);
bool WriteSettingBool(const QString& name, const QString& section, bool value);
bool DeleteSettingSection(const QString& section);

// Full path of the native store's file (for tests and the About box).
QString NativeSettingsFile();
// Full path of "pellora.ini" beside the program.
QString UsbSettingsFile();
