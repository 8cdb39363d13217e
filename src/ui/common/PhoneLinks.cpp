/*
 * Builds a "tel:" address from the digits of a number and hands it to the desktop, but only after
 * asking whether a program handles such links. The answer comes from a hook tests can set, else
 * from xdg-mime on Unix systems other than macOS, and is yes elsewhere.
 */
#include "ui/common/PhoneLinks.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
std::function<bool()>& handlerCheck()
{
    static std::function<bool()> check;
    return check;
}

bool desktopHasPhoneHandler()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Without a handler xdg-open would only report an error on the terminal, so ask first.
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return false;
    QProcess query;
    query.start(xdgMime,
                {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/tel")});
    // A query still running after five seconds is killed and counts as no handler.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
#else
    return true;
#endif
}
} // namespace

QUrl PhoneCallAddress(const QString& number)
{
    QString digits;
    // Only ASCII digits are kept: "+1 (555) 010-9999" gives "tel:15550109999".
    for (const QChar c : number) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    }
    if (digits.isEmpty())
        return {};
    return QUrl(QStringLiteral("tel:") + digits);
}

bool HasPhoneCallHandler()
{
    return handlerCheck() ? handlerCheck()() : desktopHasPhoneHandler();
}

bool CallPhoneNumber(const QString& number)
{
    const QUrl address = PhoneCallAddress(number);
    if (!address.isValid() || !HasPhoneCallHandler())
        return false;
    return QDesktopServices::openUrl(address);
}

void SetPhoneCallHandlerCheck(std::function<bool()> check)
{
    handlerCheck() = std::move(check);
}
