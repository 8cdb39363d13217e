/*
 * Drives the main window's browser integration end to end. Each test seeds a database with six web
 * logins in group Web, closes the session and makes the file the known and default database. It
 * then opens the logged-on window with the BrowserIntegration option as the test asks. A Python
 * client runs as a separate process, either through the proxy binary or straight at the listener's
 * socket, and prints one JSON object that the test checks key by key. While it runs, the user()
 * handler answers the window's association and site questions and appends each question to
 * `questions`, so their order can be checked afterwards.
 */
#include "UiTestSupport.h"

#include "TestEnv.h"
#include "app/FirstRun.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "db/PelloraMain.h"
#include "integration/browser/BrowserListener.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/mainwindow/BrowserIntegration.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainTray.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Settings section that holds the BrowserIntegration value read by the window.
const QString kOptions = QStringLiteral("Options");
// The client script and the proxy are located through build-time directory macros, so the test
// runs only from a configured build tree.
const QString kClient = QStringLiteral(TRELVANI_SOURCE_DIR "/tests/ui/browser/browser_client.py");
const QString kProxy = QStringLiteral(TRELVANI_BIN_DIR "/trelvani-proxy");

// The title also seeds the entry's user name (lower case plus "@mail.example") and its password
// ("pw-" plus title), which the tests then expect back from the client.
struct SiteEntry
{
    const char* title;
    const char* url;
};

// The set includes a subdomain of another entry, a non-default port, a non-ASCII host and the one
// site that user() denies, so scheme, port, subdomain and IDN matching can each be checked.
const SiteEntry kEntries[] = {
    {"Example", "https://example.com"},           {"Login", "https://login.example.com"},
    {"Intranet", "http://intranet.example:8080"}, {"Books", "https://bücher.example"},
    {"Denied", "https://deny.example"},           {"Elsewhere", "https://elsewhere.example"},
};

class BrowserIntegrationTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // The tray is switched off for the whole test; TearDown passes -1 back only after the
        // window is gone.
        TMainTray::SetTrayAvailableForTesting(0);
        WriteFirstRunValues();
        path = CreateTestDatabase(QStringLiteral("browser.fdb"));
        for (const SiteEntry& site : kEntries) {
            TPellora_Main entry;
            entry.SetPelloraIndex(-1);
            entry.SetTitle(QString::fromUtf8(site.title));
            entry.SetUrl(QString::fromUtf8(site.url));
            entry.SetUserName(QString::fromUtf8(site.title).toLower() + QStringLiteral("@mail.example"));
            entry.SetPass(QStringLiteral("pw-") + QString::fromUtf8(site.title));
            entry.SetGroupName(QStringLiteral("Web"));
            // Each entry goes in with index -1 and must save, or the test stops before any window
            // is opened.
            ASSERT_TRUE(entry.SaveToDatabase(true));
        }
        // The seeding session is closed so that the window opened in start() has to open the
        // database on its own, from the known list and the DB Location setting written next.
        Session::Close();
        AddKnownDatabase(path);
        WriteSettingStr(QStringLiteral("DB Location"), QString(), path);
    }
    void TearDown() override
    {
        // The window is destroyed before the tray flag is restored and before the base class tears
        // the test environment down, so it never outlives either.
        window.reset();
        TMainTray::SetTrayAvailableForTesting(-1);
        UiDbTest::TearDown();
    }

    // Opens the window (logged on) with the integration as the setting says.
    void start(int integration)
    {
        // The setting is written before the window is created, so the window starts with
        // integration on or off without a separate ApplySettings call.
        WriteSettingInt(QStringLiteral("BrowserIntegration"), kOptions, integration);
        window = OpenWindowLoggedOn();
        ASSERT_TRUE(Session::IsLoggedOn());
    }

    // Answers the browser's questions as a user would: names the connection, allows every site but
    // deny.example (and remembers that), allows saving.
    DialogHandler user()
    {
        // Input dialogs count as the association question and are always named "test browser";
        // every message box text is recorded. The remember box is ticked only for deny.example,
        // and the Allow or Deny button is found by object name and clicked, so the button decides
        // the answer even though Accepted is returned either way.
        return [this](QDialog& dialog) {
            if (auto* input = qobject_cast<QInputDialog*>(&dialog)) {
                questions.append(QStringLiteral("associate"));
                input->setTextValue(QStringLiteral("test browser"));
                return int(QDialog::Accepted);
            }
            auto* box = qobject_cast<QMessageBox*>(&dialog);
            EXPECT_NE(box, nullptr) << dialog.metaObject()->className();
            if (box == nullptr)
                return int(QDialog::Rejected);
            questions.append(box->text());
            const bool deny = box->text().contains(QStringLiteral("deny.example"));
            if (box->checkBox() != nullptr)
                box->checkBox()->setChecked(deny);
            box->findChild<QPushButton*>(deny ? QStringLiteral("bDeny") : QStringLiteral("bAllow"))->click();
            return int(QDialog::Accepted);
        };
    }

    // Runs the test client to its end while the window answers; its printed JSON.
    QJsonObject runClient(const QStringList& arguments)
    {
        QProcess client;
        // The client's stderr goes straight to the test log; only stdout is kept and parsed as
        // JSON.
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QStringLiteral("/usr/bin/python3"), QStringList{kClient} + arguments);
        EXPECT_TRUE(client.waitForStarted());
        // qWaitFor keeps processing events while polling, so the window can serve the client and
        // show dialogs on this same thread; the client gets up to 120 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 120000));
        const QByteArray output = client.readAllStandardOutput();
        EXPECT_EQ(client.exitCode(), 0) << output.constData();
        // Output that is not a JSON object yields an empty object, which is why callers check
        // isEmpty first.
        return QJsonDocument::fromJson(output).object();
    }

    QStringList windowTitles() const { return ListTitles(*window); }

    QString path;
    std::unique_ptr<TMainFormQV_frm> window;
    QStringList questions;
};

// Builds the expected list of user names; order matters, because JSON arrays compare element by
// element.
QJsonValue Logins(std::initializer_list<const char*> names)
{
    QJsonArray list;
    for (const char* name : names)
        list.append(QString::fromLatin1(name));
    return list;
}

} // namespace

// Toggling the option and calling ApplySettings starts or stops the listener without restarting
// the window. The socket file exists only while it listens, and it is readable and writable by its
// owner alone.
TEST_F(BrowserIntegrationTest, OffByDefaultNothingListens)
{
    start(0);
    EXPECT_FALSE(window->Browser->Listening());
    EXPECT_FALSE(QFileInfo::exists(BrowserListener::DefaultSocketPath()));
    WriteSettingInt(QStringLiteral("BrowserIntegration"), kOptions, 1);
    window->Browser->ApplySettings();
    EXPECT_TRUE(window->Browser->Listening());
    EXPECT_EQ(QFileInfo(BrowserListener::DefaultSocketPath()).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    WriteSettingInt(QStringLiteral("BrowserIntegration"), kOptions, 0);
    window->Browser->ApplySettings();
    EXPECT_FALSE(QFileInfo::exists(BrowserListener::DefaultSocketPath()));
}

TEST_F(BrowserIntegrationTest, ClientThroughTheProxyAssociatesGetsLoginsAndSavesOne)
{
    start(1);
    // The scripted answers must stay in scope for the whole client run, since the questions arrive
    // while runClient waits.
    ScriptedDialogs answers(user());
    const QStringList urls = {
        QStringLiteral("https://example.com/"),          QStringLiteral("https://login.example.com/sign-in"),
        QStringLiteral("http://intranet.example:8080/"), QStringLiteral("http://intranet.example/"),
        QStringLiteral("http://example.com/"),           QStringLiteral("https://xn--bcher-kva.example/"),
        QStringLiteral("https://nothing.example/"),      QStringLiteral("https://deny.example/"),
    };
    // One run sends every URL through the proxy; the client joins them with spaces.
    const QJsonObject seen = runClient({kProxy, urls.join(QLatin1Char(' '))});
    ASSERT_FALSE(seen.isEmpty());

    EXPECT_EQ(seen.value("hash").toString().size(), 64);
    EXPECT_EQ(seen.value("before_associate").toInt(), 8);
    EXPECT_EQ(seen.value("associate").toObject().value("id").toString(), "test browser");
    EXPECT_EQ(seen.value("test_associate").toString(), "true");

    const QJsonObject logins = seen.value("logins").toObject();
    // urls[1] returns the subdomain's own login first, then the parent domain's, in that exact
    // order.
    EXPECT_EQ(logins.value(urls[0]), Logins({"example@mail.example"}));
    EXPECT_EQ(logins.value(urls[1]), Logins({"login@mail.example", "example@mail.example"}));
    EXPECT_EQ(logins.value(urls[2]), Logins({"intranet@mail.example"}));
    // urls[3] differs from urls[2] only in the port and urls[4] from urls[0] only in the scheme,
    // so neither may match; like the unknown host they give a number instead of a login list.
    EXPECT_EQ(logins.value(urls[3]).toInt(), 15) << "port";
    EXPECT_EQ(logins.value(urls[4]).toInt(), 15) << "scheme";
    EXPECT_EQ(logins.value(urls[5]), Logins({"books@mail.example"}));
    EXPECT_EQ(logins.value(urls[6]).toInt(), 15) << "no match";
    // The denied site also answers with a number, and the client confirms no secret for it ever
    // arrived.
    EXPECT_EQ(logins.value(urls[7]).toInt(), 6) << "denied";
    EXPECT_FALSE(seen.value("received_denied_secret").toBool());

    const QJsonObject bad = seen.value("bad").toObject();
    for (const char* name :
         {"replayed_nonce", "not_json", "too_large", "unknown_action", "box_does_not_open"})
        EXPECT_GT(bad.value(name).toInt(), 0) << name;
    EXPECT_TRUE(bad.value("still_usable").toBool());
    // A second client that never associated gets the same answer as this one did before
    // associating.
    EXPECT_EQ(seen.value("other_client").toInt(), 8);

    EXPECT_EQ(seen.value("set_login").toString(), "true");
    EXPECT_TRUE(seen.value("groups").toArray().contains(QStringLiteral("Web")));
    EXPECT_EQ(seen.value("generated").toInt(), 16);

    // The questions came in the order the client asked, one per site; the denied one was remembered.
    ASSERT_GE(questions.size(), 2);
    EXPECT_EQ(questions[0], "associate");
    // The last question is the save prompt for the login the client stores, whose title is
    // new.example.
    EXPECT_TRUE(questions.last().contains("new.example"));
    TPellora_Main denied;
    // Keys 0 to 9 are tried until the Denied entry loads; with six seeded entries plus the saved
    // one this range is expected to reach it.
    for (int key = 0; key < 10 && denied.Title() != "Denied"; ++key)
        denied.LoadFromDatabase(key);
    // Ticking remember on the deny answer is stored as a marker in that entry's comment.
    EXPECT_EQ(denied.Comment(), "browser-site: deny deny.example");
    // The saved login shows in the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowTitles().contains("new.example"); }, 5000))
        << windowTitles().join(",").toStdString();
}

// A lock request from the client locks the window and sends a database-locked notice, after which
// a further login request gets 1 instead of data.
TEST_F(BrowserIntegrationTest, LockFromTheBrowserLocksTheWindowAndNotifiesTheClient)
{
    start(1);
    ScriptedDialogs answers(user());
    const QJsonObject seen = runClient({QStringLiteral("--lock"), kProxy});
    EXPECT_EQ(seen.value("lock").toInt(), 1);
    EXPECT_EQ(seen.value("notice").toString(), "database-locked");
    EXPECT_EQ(seen.value("locked_get_logins").toInt(), 1);
    EXPECT_TRUE(window->IsLocked());
}

TEST_F(BrowserIntegrationTest, PeerOfAnotherUserIsRefusedBeforeItIsRead)
{
    // Connecting under a second user id needs root, so the test is skipped otherwise.
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    start(1);
    // Open to everyone for this test only, so that the other user reaches the peer check at all.
    const QString socketPath = BrowserListener::DefaultSocketPath();
    // Walks up from the socket's folder through each parent that is still inside the test home,
    // widening each one so the other user can reach the socket.
    for (QString folder = QFileInfo(socketPath).path(); folder.startsWith(TestHome());
         folder = QFileInfo(folder).path())
        QFile::setPermissions(folder, QFile::Permissions(0x7755));
    QFile::setPermissions(socketPath, QFile::Permissions(0x7777));
    // The client connects straight to the socket, bypassing the proxy, as user id 65534, and
    // reports whether it was refused.
    const QJsonObject seen = runClient({QStringLiteral("--other-user"), socketPath, QStringLiteral("65534")});
    EXPECT_TRUE(seen.value("refused").toBool());
}
