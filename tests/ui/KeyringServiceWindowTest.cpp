// The running window serves the desktop keyring on a private session bus, driven by the clients users
// have (secret-tool, python3-secretstorage): items become entries in its list, a lookup after a lock
// brings the logon forward, and a program is asked about in the window's dialog, Allow always holding
// across a restart of the window.
#include "PrivateSessionBus.h"
#include "UiTestSupport.h"

#include "app/FirstRun.h"
#include "app/Settings.h"
#include "ui/dialogs/KnownDatabases.h"
#include "ui/mainwindow/DatabaseSession.h"
#include "ui/mainwindow/MainForm.h"
#include "ui/mainwindow/MainTray.h"
#include "ui/secretservice/KeyringAccessDialog.h"
#include "ui/secretservice/KeyringHost.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kPythonClient =
    QStringLiteral(TRELVANI_SOURCE_DIR "/tests/integration/secretservice/secret_client.py");

struct ClientRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// A client on the private bus, started now; the window keeps serving while the test waits for it.
class Client
{
public:
    Client(const QString& bus, const QString& program, const QStringList& args, const QByteArray& input = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
        env.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(env);
        m_process.start(program, args);
        m_process.waitForStarted(10000);
        if (!input.isNull())
            m_process.write(input);
        m_process.closeWriteChannel();
    }
    ~Client()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool Running() const { return m_process.state() != QProcess::NotRunning; }
    ClientRun Finish()
    {
        if (!QTest::qWaitFor([this] { return !Running(); }, 60000))
            return {-1, {}, "timed out"};
        return {m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1,
                m_process.readAllStandardOutput(), m_process.readAllStandardError()};
    }

private:
    QProcess m_process;
};

TKeyringAccessDialog* shownAccessDialog()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<TKeyringAccessDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

class KeyringServiceWindowTest : public UiDbTest
{
protected:
    void SetUp() override
    {
        UiDbTest::SetUp();
        // The bus before any database: a child inherits nothing of an open database file.
        ASSERT_TRUE(bus.Start(MakeTestFolder(QStringLiteral("bus")))) << "dbus-daemon did not start";
        TKeyringHost::UseBusForTesting(bus.address());
        TMainTray::SetTrayAvailableForTesting(0);
        WriteFirstRunValues();
        path = CreateTestDatabase(QStringLiteral("keyring.fdb"));
        Session::Close();
        AddKnownDatabase(path);
        WriteSettingStr(QStringLiteral("DB Location"), QString(), path);
        WriteSettingInt(QStringLiteral("SecretService"), QStringLiteral("Options"), 1);
    }
    void TearDown() override
    {
        window.reset();
        TKeyringHost::UseBusForTesting(QString());
        TMainTray::SetTrayAvailableForTesting(-1);
        UiDbTest::TearDown();
    }

    void start()
    {
        window = OpenWindowLoggedOn();
        ASSERT_TRUE(Session::IsLoggedOn());
        ASSERT_NE(TKeyringHost::Instance(), nullptr);
        ASSERT_EQ(TKeyringHost::Instance()->state(), TKeyringHost::State::Serving);
    }

    ClientRun secretTool(const QStringList& args, const QByteArray& input = {})
    {
        return Client(bus.address(), QStringLiteral("secret-tool"), args, input).Finish();
    }

    QStringList windowTitles() const { return ListTitles(*window); }

    PrivateSessionBus bus;
    QString path;
    std::unique_ptr<TMainFormQV_frm> window;
};

} // namespace

TEST_F(KeyringServiceWindowTest, StoreAndLookUpAsAUserWouldAndALookupAfterALockBringsTheLogon)
{
    start();
    ClientRun stored = secretTool({"store", "--label=x", "service", "mail", "user", "ann"}, "s3cret");
    ASSERT_EQ(stored.exitCode, 0) << stored.err.constData();
    EXPECT_EQ(secretTool({"lookup", "service", "mail", "user", "ann"}).out, "s3cret");
    // The item is an entry of the window's list at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return windowTitles().contains("x"); }, 5000))
        << windowTitles().join(",").toStdString();

    // The user locks; while the logon is open a lookup asks for it, and the user logs on.
    TKeyringHost* host = TKeyringHost::Instance();
    const int requestsBefore = host->LogonRequests();
    std::unique_ptr<Client> lookup;
    bool askedWhileLocked = false;
    ScriptedDialogs logon([&](QDialog& dialog) {
        EXPECT_TRUE(window->IsLocked());
        lookup = std::make_unique<Client>(bus.address(), QStringLiteral("secret-tool"),
                                          QStringList{"lookup", "service", "mail", "user", "ann"});
        askedWhileLocked = QTest::qWaitFor([&] { return host->LogonRequests() > requestsBefore; }, 30000);
        return AnswerLogon(dialog, QString::fromLatin1(kTestMasterPassword));
    });
    window->miLockPelloraClick();
    EXPECT_TRUE(askedWhileLocked) << "the lookup did not bring the logon forward";
    EXPECT_FALSE(window->IsLocked());
    ASSERT_NE(lookup, nullptr);
    const ClientRun found = lookup->Finish();
    EXPECT_EQ(found.exitCode, 0) << found.err.constData();
    EXPECT_EQ(found.out, "s3cret");

    ClientRun cleared = secretTool({"clear", "service", "mail", "user", "ann"});
    EXPECT_EQ(cleared.exitCode, 0) << cleared.err.constData();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !windowTitles().contains("x"); }, 5000));
}

TEST_F(KeyringServiceWindowTest, AnotherProgramIsAskedInTheWindowAndAllowAlwaysHoldsAfterARestart)
{
    start();
    ASSERT_EQ(secretTool({"store", "--label=Mail", "service", "mail"}, "pw").exitCode, 0);

    // python3 did not make the item: the window asks, and each answer is what the client gets.
    const auto askedAndAnswered = [&](QPushButton* TKeyringAccessDialog::*button) {
        Client client(bus.address(), QStringLiteral("/usr/bin/python3"),
                      {kPythonClient, "dh", "lookup", "service=mail"});
        TKeyringAccessDialog* dialog = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (dialog = shownAccessDialog()) != nullptr; }, 30000));
        if (dialog != nullptr) {
            // The dialog names the program by the executable of the bus peer's process.
            QStringList texts;
            for (const QLabel* label : dialog->findChildren<QLabel*>())
                texts.append(label->text());
            EXPECT_TRUE(texts.join(' ').contains("/usr/bin/python3")) << texts.join(' ').toStdString();
            (dialog->*button)->click();
        }
        return client.Finish();
    };
    ClientRun denied = askedAndAnswered(&TKeyringAccessDialog::bDeny);
    EXPECT_EQ(denied.exitCode, 1);
    EXPECT_TRUE(denied.err.contains("AccessDenied")) << denied.err.constData();
    ClientRun once = askedAndAnswered(&TKeyringAccessDialog::bAllowOnce);
    EXPECT_EQ(once.out, "pw") << once.err.constData();
    ClientRun always = askedAndAnswered(&TKeyringAccessDialog::bAllowAlways);
    EXPECT_EQ(always.out, "pw") << always.err.constData();

    // A new window (the program started again) remembers the answer: no question.
    window.reset();
    start();
    Client client(bus.address(), QStringLiteral("/usr/bin/python3"),
                  {kPythonClient, "dh", "lookup", "service=mail"});
    bool asked = false;
    while (client.Running() && !asked) {
        QTest::qWait(20);
        asked = shownAccessDialog() != nullptr;
    }
    EXPECT_FALSE(asked);
    if (TKeyringAccessDialog* dialog = shownAccessDialog())
        dialog->bDeny->click();
    EXPECT_EQ(client.Finish().out, "pw");
}
