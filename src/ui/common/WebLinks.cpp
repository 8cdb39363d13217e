/*
 * Accepts user text as a web address only for http, https, ftp or a bare host, and opens
 * addresses, the local manual and a prefilled support mail through the desktop. Every opener goes
 * through openOrShow, which shows a language text with the address when the desktop cannot open
 * it. The fixed addresses are returned as plain strings.
 */
#include "ui/common/WebLinks.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/Platform.h"
#include "ui/common/VersionInfo.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
// The maker's addresses.
const char* const kHomePage = "https://www.orvantis.example/trelvani/";
const char* const kTechSupport = "https://www.orvantis.example/trelvani/support/";
const char* const kSocialPage = "https://www.orvantis.example/trelvani/community/";
const char* const kSupportMail = "support@orvantis.example";
const char* const kEngineProject = "https://firebirdsql.org/";

// Hands the address to the desktop; when nothing can open it, the user gets the address to copy
// instead of a click that seems to do nothing.
void openOrShow(const QUrl& url, int textId, const QString& shown)
{
    if (!QDesktopServices::openUrl(url))
        ShowInfo(GetLangText(textId) + QStringLiteral("\n\n") + shown);
}
} // namespace

QUrl WebAddressFromText(const QString& text)
{
    static const QRegularExpression withScheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    // "name:" followed by anything but a port number is a scheme of its own (mailto:, javascript:...).
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d+(/|$))"));
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    QString address = trimmed;
    const QRegularExpressionMatch match = withScheme.match(trimmed);
    if (match.hasMatch()) {
        const QString scheme = match.captured(1).toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
            scheme != QLatin1String("ftp"))
            return {};
    } else if (otherScheme.match(trimmed).hasMatch()) {
        return {};
    } else {
        address = QStringLiteral("http://") + trimmed;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return {};
    return url;
}

bool OpenWebAddress(const QString& text)
{
    const QUrl url = WebAddressFromText(text);
    if (!url.isValid())
        return false;
    // True means only that the address passed the check; a failed open still returns true after
    // the message.
    openOrShow(url, 466, url.toString());
    return true;
}

QString HelpFilePath()
{
    const QString path = GetDataFolder() + QStringLiteral("/help/index.html");
    // Empty unless a regular file exists there, so OpenHelpFile does nothing without it.
    return QFileInfo(path).isFile() ? path : QString();
}

void OpenHelpFile()
{
    const QString path = HelpFilePath();
    if (!path.isEmpty())
        openOrShow(QUrl::fromLocalFile(path), 466, QDir::toNativeSeparators(path));
}

QString FeedbackMailAddress()
{
    // Subject and body are written already percent-encoded, with %0D%0A line breaks, which is why
    // SendFeedback parses the address tolerantly.
    return QStringLiteral("mailto:") + QLatin1String(kSupportMail) +
           QStringLiteral("?subject=Trelvani%208.1%20Support&body=Trelvani%208.1%0D%0AVersion:%20") +
           TVersionInfo().FeedbackVersionText() + QStringLiteral("%0D%0A%0D%0AMessage:%0D%0A%0D%0A");
}

void SendFeedback()
{
    openOrShow(QUrl(FeedbackMailAddress(), QUrl::TolerantMode), 467, QLatin1String(kSupportMail));
}

QString HomePageAddress()
{
    return QLatin1String(kHomePage);
}

QString TechSupportAddress()
{
    return QLatin1String(kTechSupport);
}

QString SocialPageAddress()
{
    return QLatin1String(kSocialPage);
}

QString EngineProjectAddress()
{
    return QLatin1String(kEngineProject);
}
