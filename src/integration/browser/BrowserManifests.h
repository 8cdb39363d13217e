#pragma once

#include <QString>
#include <vector>

// The native-messaging manifests that tell a browser where the host program of the extension lives.
// The host name and the extension ids are those the extension's makers publish; each browser reads its
// own folder in the user's home.
namespace BrowserManifests {

enum class Browser
{
    Firefox,
    Chromium,
    Chrome
};

extern const char* const kHostName;
std::vector<Browser> All();
QString DisplayName(Browser browser);
// Where the browser looks for the manifest of our host.
QString ManifestPath(Browser browser);
// The manifest's text for the host program at proxyPath.
QByteArray ManifestJson(Browser browser, const QString& proxyPath);
// Writes it (readable by the user only), creating the folder; false with *error set when it fails.
bool Write(Browser browser, const QString& proxyPath, QString* error);
// Removes our manifest; a missing one, or one that names another program, stays as it is.
bool Remove(Browser browser, const QString& proxyPath);
// True when our manifest is there (a manifest of another program under the same name is not ours).
bool Installed(Browser browser, const QString& proxyPath);
// trelvani-proxy beside the running program.
QString DefaultProxyPath();

} // namespace BrowserManifests
