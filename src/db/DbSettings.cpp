#include "db/DbSettings.h"

#include "app/Settings.h"

const char* const kDefaultDbPassword = "7C3F02D9B5E81A46F0";

QString DbPassword()
{
    const QString value = ReadSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"));
    return value.isEmpty() ? QString::fromLatin1(kDefaultDbPassword) : value;
}
