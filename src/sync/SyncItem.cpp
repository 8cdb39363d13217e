/*
 * Stamps sync files with the program version and parses the decimal integers read from them.
 */
#include "sync/SyncItem.h"

#include "app/BuildNumber.h"

#include <limits>

QString SyncFileVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(TRELVANI_VERSION_MAJOR)
        .arg(TRELVANI_VERSION_MINOR)
        .arg(BuildNumber());
}

bool ParseSyncInteger(const QString& text, int& value)
{
    int i = 0;
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        i = 1;
    // Refuses "", a lone "-" or more than 10 digits before the loop. Ten digits fit in qint64, so
    // the sum cannot overflow.
    if (i >= text.size() || text.size() - i > 10)
        return false;
    qint64 result = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        result = result * 10 + (c.unicode() - '0');
    }
    if (negative)
        result = -result;
    // "2147483648" parses but is refused here, while "-2147483648" is accepted. "+5" and " 5"
    // already failed on the digit check.
    if (result < std::numeric_limits<int>::min() || result > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(result);
    return true;
}
