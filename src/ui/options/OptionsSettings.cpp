/*
 * Reads the clipboard clearing delay and returns 30 when the stored text is not a number or lies
 * outside 0 to 999, e.g. "1500".
 */
#include "ui/options/OptionsSettings.h"

#include "app/Settings.h"

int ReadClearClipboardSeconds()
{
    const QString stored = ReadSettingStr(QStringLiteral("ClearClipboardSeconds"), QStringLiteral("Options"));
    bool ok = false;
    const int seconds = stored.trimmed().toInt(&ok);
    return ok && seconds >= 0 && seconds <= 999 ? seconds : 30;
}
