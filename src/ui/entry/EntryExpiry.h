#pragma once

#include <QDate>
#include <QString>

// The expiry line of the entry editor's info panel. lastChange is the day of the entry's newest
// history row (a null date when it has none: long past); daysValid 0 or less means no expiry.
QString ExpiryInfoText(const QDate& lastChange, int daysValid, const QDate& today);
