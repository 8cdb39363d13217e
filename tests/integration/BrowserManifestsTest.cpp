/*
 * Writes, checks and removes the native-messaging host manifest for each browser in
 * BrowserManifests::All(), with every path inside the test home. For each browser the test writes
 * a manifest for a proxy path that contains "..", parses it back as JSON, and checks the host
 * name, the stdio type, the normalised path and the allowlist that browser uses. It then calls
 * Installed and Remove with both the written proxy and an unrelated one: a manifest that points at
 * another program counts as not installed and survives removal. The steps have to run in this
 * order because each check reads the file that the earlier Write left.
 */
#include "integration/browser/BrowserManifests.h"

#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using BrowserManifests::Browser;

TEST(BrowserManifests, EachBrowserGetsAWellFormedManifestInItsOwnFolderAndOnlyOursIsRemoved)
{
    // The "bin/../bin" segment lets the path check below confirm that the manifest stores the path
    // collapsed to a single bin directory.
    const QString proxy = QStringLiteral("/opt/trelvani/bin/../bin/trelvani-proxy");
    for (Browser browser : BrowserManifests::All()) {
        const QString path = BrowserManifests::ManifestPath(browser);
        // Each manifest path must lie under the test home, so the test never writes into the real
        // user's browser folders.
        EXPECT_TRUE(path.startsWith(TestHome())) << path.toStdString();
        QString error;
        ASSERT_TRUE(BrowserManifests::Write(browser, proxy, &error)) << error.toStdString();
        // The masked value is zero only when both the group-read and other-read bits are cleared
        // on the written file.
        EXPECT_EQ(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonParseError parse{};
        // fromJson fills parse on failure; the ASSERT that follows stops the test before any field
        // is checked on a broken document.
        const QJsonObject manifest = QJsonDocument::fromJson(file.readAll(), &parse).object();
        ASSERT_EQ(parse.error, QJsonParseError::NoError);
        EXPECT_EQ(manifest.value("name").toString(), "org.keepassxc.keepassxc_browser");
        EXPECT_EQ(manifest.value("type").toString(), "stdio");
        EXPECT_EQ(manifest.value("path").toString(), "/opt/trelvani/bin/trelvani-proxy");
        if (browser == Browser::Firefox) {
            EXPECT_EQ(manifest.value("allowed_extensions").toArray(),
                      QJsonArray{"keepassxc-browser@keepassxc.org"});
            EXPECT_FALSE(manifest.contains("allowed_origins"));
            EXPECT_TRUE(
                path.endsWith("/.mozilla/native-messaging-hosts/org.keepassxc.keepassxc_browser.json"));
        } else {
            const QJsonArray origins = manifest.value("allowed_origins").toArray();
            // This has to be an ASSERT, because with an empty list the loop below would pass
            // without checking anything.
            ASSERT_FALSE(origins.isEmpty());
            for (const QJsonValue& origin : origins) {
                EXPECT_TRUE(origin.toString().startsWith("chrome-extension://"));
                EXPECT_TRUE(origin.toString().endsWith("/"));
            }
            EXPECT_TRUE(path.endsWith("/NativeMessagingHosts/org.keepassxc.keepassxc_browser.json"));
        }
        // Right after Write with the same proxy, the manifest must count as installed.
        EXPECT_TRUE(BrowserManifests::Installed(browser, proxy));

        // Another program's manifest under the same name is left alone.
        EXPECT_FALSE(BrowserManifests::Installed(browser, QStringLiteral("/usr/bin/other-proxy")));
        // Remove reports success even though a manifest for another proxy is not ours to delete;
        // the file has to remain.
        EXPECT_TRUE(BrowserManifests::Remove(browser, QStringLiteral("/usr/bin/other-proxy")));
        EXPECT_TRUE(QFile::exists(path));
        EXPECT_TRUE(BrowserManifests::Remove(browser, proxy));
        EXPECT_FALSE(QFile::exists(path));
    }
    // Chromium and Chrome must get distinct manifest paths, so that writing or removing one never
    // touches the other's file.
    EXPECT_NE(BrowserManifests::ManifestPath(Browser::Chromium),
              BrowserManifests::ManifestPath(Browser::Chrome));
}
