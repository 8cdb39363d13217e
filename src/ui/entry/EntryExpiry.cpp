/*
 * Checks in order for no expiry, then expired (a null date or a due day already passed), then due
 * today; otherwise it gives the short due date and the count of days left, e.g. 10 for a due day
 * ten days ahead.
 */
#include "ui/entry/EntryExpiry.h"

#include "app/Language.h"

#include <QLocale>

QString ExpiryInfoText(const QDate& lastChange, int daysValid, const QDate& today)
{
    if (daysValid <= 0)
        return GetLangText(85);
    if (!lastChange.isValid())
        return GetLangText(83);
    const QDate due = lastChange.addDays(daysValid);
    if (due < today)
        return GetLangText(83);
    if (due == today)
        return GetLangText(119);
    return GetLangText(84) + QLatin1Char(' ') + QLocale().toString(due, QLocale::ShortFormat) +
           QLatin1Char(' ') + GetLangTextCount(522, 86, today.daysTo(due));
}
