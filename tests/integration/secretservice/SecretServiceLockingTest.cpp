// Locking, unlock prompts, the question to the user about a program, and the name owned by another
// provider.
#include "SecretServiceFixture.h"

#include "db/PelloraMain.h"
#include "integration/secretservice/SecretItemStore.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Returns the notes of the group's single item, or an empty string when there are none or several.
QString onlyItemNotes()
{
    const auto items = SecretItemStore(QStringLiteral("Secret Service")).List();
    if (items.size() != 1)
        return QString();
    TPellora_Main entry;
    entry.LoadFromDatabase(items[0].key);
    return entry.Comment();
}

// Checks up to 300 times, 50 ms apart (about 15 seconds), letting the service handle bus calls in
// between; it never fails by itself, so callers assert afterwards.
void spinUntil(const std::function<bool()>& done)
{
    for (int i = 0; i < 300 && !done(); ++i) {
        QEventLoop loop;
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

class SecretServiceLockingTest : public SecretServiceFixture
{
};

TEST_F(SecretServiceLockingTest, LookupAfterALockBringsTheLogonForwardAndThenFindsTheSecret)
{
    ASSERT_EQ(SecretTool({"store", "--label=x", "service", "mail", "user", "ann"}, "s3cret").exitCode, 0);
    host.Lock();
    // Labels and attributes are no secrets: a locked collection still finds its items.
    EXPECT_EQ(Python("dh", {"search", "service=mail"}).out, "x\n");
    EXPECT_EQ(host.logonRequests, 0);

    ClientRun lookup = SecretTool({"lookup", "service", "mail", "user", "ann"});
    // The lookup asks for exactly one logon; the host logs on from its timer, so the lookup
    // finishes with the secret.
    EXPECT_EQ(host.logonRequests, 1);
    EXPECT_TRUE(host.IsUnlocked());
    EXPECT_EQ(lookup.out, "s3cret") << lookup.err.toStdString();

    // The same through the other client.
    host.Lock();
    ClientRun python = Python("plain", {"lookup", "service=mail"});
    EXPECT_EQ(host.logonRequests, 2);
    EXPECT_EQ(python.out, "s3cret") << python.err.toStdString();
}

TEST_F(SecretServiceLockingTest, CallsOnALockedCollectionGetIsLockedAndStoreNothing)
{
    ASSERT_EQ(SecretTool({"store", "--label=x", "service", "mail"}, "one").exitCode, 0);
    host.Lock();
    // The logon request is now recorded but never answered, so the delete meets a locked
    // collection.
    host.logOnWhenAsked = false;
    ClientRun clear = Python("plain", {"delete", "service=mail"});
    EXPECT_NE(clear.exitCode, 0);
    EXPECT_TRUE(clear.err.contains("LockedException")) << clear.err.toStdString();
    ASSERT_TRUE(host.LogOn()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(SecretTool({"lookup", "service", "mail"}).out, "one");
}

TEST_F(SecretServiceLockingTest, AProgramIsAskedAboutOnceWithAllowAlwaysEvenAcrossARestart)
{
    // python3 made the item: secret-tool is another program.
    ASSERT_EQ(Python("dh", {"store", "Mail", "pw", "service=mail"}).exitCode, 0);

    host.answers = {SecretServiceHost::Answer::Deny};
    ClientRun denied = SecretTool({"lookup", "service", "mail"});
    EXPECT_TRUE(denied.out.isEmpty());
    ASSERT_EQ(host.askedPrograms.size(), 1);
    EXPECT_TRUE(host.askedPrograms[0].endsWith("/secret-tool")) << host.askedPrograms[0].toStdString();
    EXPECT_EQ(host.askedLabels, QStringList{"Mail"});

    // AllowOnce is not remembered: each of these lookups asks again, as the growing count shows.
    host.answers = {SecretServiceHost::Answer::AllowOnce};
    EXPECT_EQ(SecretTool({"lookup", "service", "mail"}).out, "pw");
    EXPECT_EQ(host.askedPrograms.size(), 2);

    host.answers = {SecretServiceHost::Answer::AllowAlways};
    EXPECT_EQ(SecretTool({"lookup", "service", "mail"}).out, "pw");
    EXPECT_EQ(host.askedPrograms.size(), 3);
    // AllowAlways is stored in the item's notes with the program's path, which is why it outlasts
    // the restart.
    EXPECT_TRUE(onlyItemNotes().contains("secret-allowed: " + host.askedPrograms[0]));

    // The window is closed and started again: the answer holds.
    host.Lock();
    RestartService();
    host.logOnWhenAsked = true;
    ASSERT_TRUE(host.LogOn());
    // Any question from here on would wait unanswered and the lookup would time out empty, so
    // getting the secret proves no question was asked.
    host.holdUnscripted = true;
    EXPECT_EQ(SecretTool({"lookup", "service", "mail"}).out, "pw");
    EXPECT_EQ(host.askedPrograms.size(), 3);
    // The program that made the item was never asked.
    EXPECT_EQ(Python("dh", {"lookup", "service=mail"}).out, "pw");
    EXPECT_EQ(host.askedPrograms.size(), 3);
}

TEST_F(SecretServiceLockingTest, AClientThatGoesAwayWhileAskedLeavesNothingBehind)
{
    ASSERT_EQ(Python("dh", {"store", "Mail", "pw", "service=mail"}).exitCode, 0);
    const QString notesBefore = onlyItemNotes();
    // The question the lookup raises waits in held until the test acts.
    host.holdUnscripted = true;

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    client.setProcessEnvironment(env);
    client.start("secret-tool", {"lookup", "service", "mail"});
    spinUntil([this] { return static_cast<bool>(host.held); });
    ASSERT_TRUE(host.held) << "the question never came";
    // The client dies while its question is open; the service must withdraw that question under
    // the held id.
    client.kill();
    client.waitForFinished();
    spinUntil([this] { return host.cancelled.contains(host.heldId); });
    EXPECT_TRUE(host.cancelled.contains(host.heldId)) << "the question was not withdrawn";
    // Unchanged notes mean no answer was stored for the killed client.
    EXPECT_EQ(onlyItemNotes(), notesBefore);
}

TEST_F(SecretServiceLockingTest, ANameOwnedByAnotherProviderIsLeftAlone)
{
    const QString name = QStringLiteral("second-provider");
    {
        // A second connection on the same bus, whose service finds the name already owned; the
        // scope destroys both before the name is disconnected.
        QDBusConnection second = QDBusConnection::connectToBus(bus.address(), name);
        TestKeyringHost otherHost;
        SecretService other(otherHost, Group());
        EXPECT_EQ(other.Start(second), SecretService::StartResult::NameTaken);
        EXPECT_FALSE(other.IsRunning());
    }
    QDBusConnection::disconnectFromBus(name);
    // The first provider still serves.
    ASSERT_EQ(SecretTool({"store", "--label=x", "service", "mail"}, "still").exitCode, 0);
    EXPECT_EQ(SecretTool({"lookup", "service", "mail"}).out, "still");
}
