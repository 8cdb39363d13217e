#include "db/DatabasePath.h"

bool IsLocalDatabasePath(const QString& path)
{
    const QString text = path.trimmed();
#ifdef Q_OS_WIN
    // "\\server\share\..." is a network path.
    if (text.startsWith(QLatin1String("\\\\")) || text.startsWith(QLatin1String("//")))
        return false;
#endif
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return true;
    const QString prefix = text.left(colon);
#ifdef Q_OS_WIN
    if (prefix.size() == 1 && prefix[0].isLetter())
        return true;
#endif
    // A folder in front of the colon makes it part of a file name ("/data/a:b.fdb", "./x:y").
    if (prefix.startsWith(QLatin1Char('/')) || prefix.startsWith(QLatin1Char('\\')) ||
        prefix.startsWith(QLatin1Char('.')) || prefix.startsWith(QLatin1Char('~')))
        return true;
    return false;
}
