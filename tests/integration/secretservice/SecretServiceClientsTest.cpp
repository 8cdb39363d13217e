// The keyring service as the real clients use it: secret-tool (libsecret, which opens the Diffie-
// Hellman session) and python3-secretstorage in both session algorithms.
#include "SecretServiceFixture.h"

#include "db/PelloraMain.h"
#include "integration/secretservice/SecretItemStore.h"

namespace {

std::vector<SecretItemStore::Summary> storedItems()
{
    return SecretItemStore(QStringLiteral("Secret Service")).List();
}

} // namespace

class SecretToolTest : public SecretServiceFixture
{
};

TEST_F(SecretToolTest, StoreLookupSearchClearKeepTheItemAsAnEntry)
{
    ClientRun stored =
        SecretTool({"store", "--label=x", "service", "mail", "user", "ann"}, "s3cr\xc3\xa9t pass");
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();

    // The item is an entry of the group: title the label, password the secret, attributes in the notes.
    const auto items = storedItems();
    ASSERT_EQ(items.size(), 1u);
    TPellora_Main entry;
    ASSERT_TRUE(entry.LoadFromDatabase(items[0].key));
    EXPECT_EQ(entry.Title(), "x");
    EXPECT_EQ(entry.Pass(), QString::fromUtf8("s3cr\xc3\xa9t pass"));
    EXPECT_EQ(entry.GroupName(), "Secret Service");
    EXPECT_EQ(items[0].block.attributes.value("service"), "mail");
    EXPECT_EQ(items[0].block.attributes.value("user"), "ann");
    EXPECT_GT(items[0].block.created, 0);

    ClientRun lookup = SecretTool({"lookup", "service", "mail", "user", "ann"});
    ASSERT_EQ(lookup.exitCode, 0) << lookup.err.toStdString();
    EXPECT_EQ(lookup.out, QString::fromUtf8("s3cr\xc3\xa9t pass"));

    // A lookup that matches nothing prints nothing.
    EXPECT_TRUE(SecretTool({"lookup", "service", "mail", "user", "bob"}).out.isEmpty());

    ClientRun search = SecretTool({"search", "--all", "service", "mail"});
    ASSERT_EQ(search.exitCode, 0) << search.err.toStdString();
    EXPECT_TRUE(search.out.contains("label = x")) << search.out.toStdString();
    // secret-tool writes the attributes to its error output.
    EXPECT_TRUE(search.err.contains("attribute.user = ann")) << search.err.toStdString();
    EXPECT_EQ(Python("dh", {"attributes", "service=mail"}).out, "service=mail user=ann\n");

    ClientRun clear = SecretTool({"clear", "service", "mail", "user", "ann"});
    ASSERT_EQ(clear.exitCode, 0) << clear.err.toStdString();
    EXPECT_TRUE(storedItems().empty());
    EXPECT_TRUE(SecretTool({"lookup", "service", "mail", "user", "ann"}).out.isEmpty());
}

TEST_F(SecretToolTest, StoringTheSameAttributesAgainReplacesTheSecret)
{
    ASSERT_EQ(SecretTool({"store", "--label=first", "service", "git", "user", "ann"}, "one").exitCode, 0);
    ASSERT_EQ(SecretTool({"store", "--label=second", "service", "git", "user", "ann"}, "two").exitCode, 0);
    // Other attributes make another item.
    ASSERT_EQ(SecretTool({"store", "--label=other", "service", "git", "user", "bob"}, "three").exitCode, 0);

    const auto items = storedItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(SecretTool({"lookup", "service", "git", "user", "ann"}).out, "two");
    EXPECT_EQ(SecretTool({"lookup", "service", "git", "user", "bob"}).out, "three");
    TPellora_Main entry;
    ASSERT_TRUE(entry.LoadFromDatabase(items[0].key));
    EXPECT_EQ(entry.Title(), "second");
}

TEST_F(SecretToolTest, EntriesMovedIntoTheGroupBecomeItems)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle("typed by hand");
    entry.SetPass("hand secret");
    entry.SetGroupName("Secret Service");
    entry.SetComment("my notes\nsecret-attribute: service=ftp");
    ASSERT_TRUE(entry.SaveToDatabase(true));
    // An entry of another group is no item, whatever its notes hold.
    TPellora_Main other;
    other.SetPelloraIndex(-1);
    other.SetTitle("elsewhere");
    other.SetPass("not served");
    other.SetGroupName("Mail");
    other.SetComment("secret-attribute: service=ftp");
    ASSERT_TRUE(other.SaveToDatabase(true));

    EXPECT_EQ(SecretTool({"lookup", "service", "ftp"}).out, "hand secret");
    ClientRun search = SecretTool({"search", "--all", "service", "ftp"});
    EXPECT_TRUE(search.out.contains("label = typed by hand"));
    EXPECT_FALSE(search.out.contains("elsewhere"));
}

// A secret too long for the password column (a key file, a token) lives on its own notes line; the
// entry's password stays empty, and a short secret moves back into the password.
TEST_F(SecretToolTest, ASecretLongerThanThePasswordColumnComesBackWhole)
{
    // 60,000 characters of a key file, with the characters the notes line must encode.
    QByteArray secret = "-----BEGIN KEY----- 100% = gr\xc3\xbc\xc3\x9f\n";
    for (int line = 0; secret.size() < 60000; ++line)
        secret += QByteArray::number(line).rightJustified(64, 'A') + '\n';
    secret += "-----END KEY-----";
    ClientRun stored = Python("plain", {"store", "key", "-", "service=ssh", "user=ann"}, secret);
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_EQ(SecretTool({"lookup", "service", "ssh"}).out.toUtf8(), secret);
    EXPECT_EQ(Python("dh", {"lookup", "service=ssh"}).out.toUtf8(), secret);

    const auto items = storedItems();
    ASSERT_EQ(items.size(), 1u);
    TPellora_Main entry;
    ASSERT_TRUE(entry.LoadFromDatabase(items[0].key));
    EXPECT_TRUE(entry.Pass().isEmpty());
    EXPECT_TRUE(SecretNotesBlock::HasLongSecret(entry.Comment()));
    EXPECT_EQ(items[0].block.attributes.value("user"), "ann");

    // Another long secret through libsecret (secret-tool reads at most 8 KiB), then a short one: each
    // replaces the one before.
    const QByteArray other = QByteArray(8000, 'k') + "\xe2\x82\xac";
    ASSERT_EQ(SecretTool({"store", "--label=key", "service", "ssh", "user", "ann"}, other).exitCode, 0);
    EXPECT_EQ(Python("dh", {"lookup", "service=ssh"}).out.toUtf8(), other);
    ASSERT_EQ(Python("dh", {"store", "key", "short", "service=ssh", "user=ann"}).exitCode, 0);
    ASSERT_TRUE(entry.LoadFromDatabase(items[0].key));
    EXPECT_EQ(entry.Pass(), "short");
    EXPECT_FALSE(SecretNotesBlock::HasLongSecret(entry.Comment()));
    EXPECT_EQ(SecretTool({"lookup", "service", "ssh"}).out, "short");
    EXPECT_EQ(storedItems().size(), 1u);
}

// python3-secretstorage, in the session algorithm of the case.
class SecretStorageTest : public SecretServiceFixture, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(SecretStorageTest, StoreLookupSearchReplaceDelete)
{
    const QString algorithm = QString::fromLatin1(GetParam());
    ClientRun stored = Python(algorithm, {"store", "Mail account", "pa ss=word", "service=mail", "user=ann"});
    ASSERT_EQ(stored.exitCode, 0) << stored.err.toStdString();
    EXPECT_TRUE(stored.out.startsWith("/org/freedesktop/secrets/collection/"));

    ClientRun lookup = Python(algorithm, {"lookup", "service=mail", "user=ann"});
    ASSERT_EQ(lookup.exitCode, 0) << lookup.err.toStdString();
    EXPECT_EQ(lookup.out, "pa ss=word");

    // Items made by one client are read by the other.
    EXPECT_EQ(SecretTool({"lookup", "service", "mail"}).out, "pa ss=word");

    ASSERT_EQ(Python(algorithm, {"store", "Renamed", "new secret", "service=mail", "user=ann"}).exitCode, 0);
    EXPECT_EQ(Python(algorithm, {"lookup", "service=mail", "user=ann"}).out, "new secret");
    EXPECT_EQ(Python(algorithm, {"search", "service=mail"}).out, "Renamed\n");
    EXPECT_EQ(storedItems().size(), 1u);

    ClientRun deleted = Python(algorithm, {"delete", "user=ann"});
    ASSERT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    EXPECT_TRUE(storedItems().empty());
}

INSTANTIATE_TEST_SUITE_P(Algorithms, SecretStorageTest, ::testing::Values("dh", "plain"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "dh" ? "DiffieHellman" : "Plain";
                         });
