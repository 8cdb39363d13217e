/*
 * Builds, places and checks the native-messaging manifest files that point each supported browser
 * at the proxy program. ManifestPath picks each browser's file under the home or configuration
 * folder, and ManifestJson builds the text. Write saves it through a temporary file that replaces
 * the target only on commit, and Installed and Remove read it back. A manifest counts as this
 * program's only when its "path" equals the cleaned proxy path, so Remove leaves alone a file of
 * the same name written for another program. Callers should pass the same proxyPath, often
 * DefaultProxyPath(), to Write, Installed and Remove.
 */
#include "integration/browser/BrowserManifests.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace BrowserManifests {

// The host name is both the manifest's "name" value and the stem of its file name, so ManifestPath
// and ManifestJson stay in step through this one constant.
const char* const kHostName = "org.keepassxc.keepassxc_browser";

namespace {

QString Home()
{
    return QDir::homePath();
}

// The folder Chromium-like browsers read under the user's configuration folder.
QString ConfigFolder()
{
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config; for example, with home /home/u
    // the result is /home/u/.config.
    return config.isEmpty() ? Home() + QStringLiteral("/.config") : config;
}

} // namespace

std::vector<Browser> All()
{
    return {Browser::Firefox, Browser::Chromium, Browser::Chrome};
}

QString DisplayName(Browser browser)
{
    switch (browser) {
    case Browser::Firefox:
        return QStringLiteral("Firefox");
    case Browser::Chromium:
        return QStringLiteral("Chromium");
    case Browser::Chrome:
        return QStringLiteral("Google Chrome");
    }
    // Reached only for a value outside the enumerators, such as an integer cast to Browser.
    return QString();
}

QString ManifestPath(Browser browser)
{
    // Example: for Browser::Chromium, with XDG_CONFIG_HOME unset and home /home/u, the result is
    // /home/u/.config/chromium/NativeMessagingHosts/ followed by kHostName and ".json".
    const QString file = QLatin1String(kHostName) + QStringLiteral(".json");
    switch (browser) {
    case Browser::Firefox:
        return Home() + QStringLiteral("/.mozilla/native-messaging-hosts/") + file;
    case Browser::Chromium:
        return ConfigFolder() + QStringLiteral("/chromium/NativeMessagingHosts/") + file;
    case Browser::Chrome:
        return ConfigFolder() + QStringLiteral("/google-chrome/NativeMessagingHosts/") + file;
    }
    // Callers get an empty path for a value outside the enumerators.
    return QString();
}

QByteArray ManifestJson(Browser browser, const QString& proxyPath)
{
    QJsonObject manifest;
    manifest.insert(QStringLiteral("name"), QLatin1String(kHostName));
    manifest.insert(QStringLiteral("description"),
                    QStringLiteral("Trelvani integration with the browser extension"));
    // cleanPath normalises the path, for example "/opt/app/../bin//proxy" becomes
    // "/opt/bin/proxy". Installed compares against the same form, so another spelling of the same
    // path still counts as installed.
    manifest.insert(QStringLiteral("path"), QDir::cleanPath(proxyPath));
    manifest.insert(QStringLiteral("type"), QStringLiteral("stdio"));
    // The two browser families name the allowed callers under different keys: extension ids in
    // "allowed_extensions" for this one, origins in "allowed_origins" for the others.
    if (browser == Browser::Firefox) {
        manifest.insert(QStringLiteral("allowed_extensions"),
                        QJsonArray{QStringLiteral("keepassxc-browser@keepassxc.org")});
    } else {
        // The extension's ids in the Chrome Web Store and in the Edge store.
        manifest.insert(QStringLiteral("allowed_origins"),
                        QJsonArray{QStringLiteral("chrome-extension://oboonakemofpalcgghocfoadofidjkkk/"),
                                   QStringLiteral("chrome-extension://pdffhmdngciaglkoonimfcmckehcpafo/")});
    }
    return QJsonDocument(manifest).toJson(QJsonDocument::Indented);
}

bool Write(Browser browser, const QString& proxyPath, QString* error)
{
    const QString path = ManifestPath(browser);
    // mkpath also succeeds when the folder already exists. On failure, *error receives the
    // folder's path.
    if (!QDir().mkpath(QFileInfo(path).path())) {
        *error = QFileInfo(path).path();
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an earlier manifest as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The write's result is not checked here: QSaveFile remembers a write error and then refuses
    // to commit, so the failure surfaces below.
    file.write(ManifestJson(browser, proxyPath));
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool Remove(Browser browser, const QString& proxyPath)
{
    const QString path = ManifestPath(browser);
    // A missing file, or one whose "path" names another program, counts as success because nothing
    // of ours is there to remove.
    if (!QFile::exists(path) || !Installed(browser, proxyPath))
        return true;
    return QFile::remove(path);
}

bool Installed(Browser browser, const QString& proxyPath)
{
    QFile file(ManifestPath(browser));
    // A missing or unreadable file counts as not installed.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject manifest = QJsonDocument::fromJson(file.readAll()).object();
    return manifest.value(QStringLiteral("path")).toString() == QDir::cleanPath(proxyPath);
}

QString DefaultProxyPath()
{
    // applicationDirPath() is the folder of the running executable, so the proxy is expected
    // beside it.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/trelvani-proxy");
}

} // namespace BrowserManifests
