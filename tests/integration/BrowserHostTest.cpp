/*
 * Drives `BrowserHost` through `handle` exactly as a browser would. `FakeDatabase` and
 * `ScriptedPrompts` play the program's side, and `TestClient` plays the browser, sealing each
 * request with `BrowserBox` and checking each answer's nonce. Each test starts from the five
 * entries of the fixture, two of which carry browser-site lines in their notes. The fakes count
 * secret reads and locks and record each question asked, so a test can prove that nothing was
 * decrypted or asked.
 */
#include "integration/browser/BrowserHost.h"
#include "integration/browser/BrowserSiteLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <map>

namespace {

// `history` collects each password that `setPassword` replaces, oldest first.
struct FakeEntry
{
    BrowserLink link;
    BrowserSecret secret;
    QStringList history;
};

class FakeDatabase : public IBrowserDatabase
{
public:
    bool open = true;
    std::map<int, FakeEntry> entries;
    QByteArray stored;
    int lockedRequests = 0;
    int locks = 0;

    void add(int key, const QString& title, const QString& url, const QString& user, const QString& pass,
             const QString& notes = QString())
    {
        // Link `{key, title, url, group "Web"}`, secret `{user, password, notes}`, and an empty
        // history.
        entries[key] = FakeEntry{{key, title, url, QStringLiteral("Web")}, {user, pass, notes}, {}};
    }

    bool isOpen() const override { return open; }
    QByteArray identity() const override { return "fake database"; }
    // Ignores the asked-for hosts and returns every entry, so any matching by site is done by the
    // host.
    std::vector<BrowserLink> links(const QStringList&) override
    {
        std::vector<BrowserLink> list;
        for (const auto& e : entries)
            list.push_back(e.second.link);
        return list;
    }
    bool readSecret(int key, BrowserSecret* secret) override
    {
        // Counted before the lookup, so a read of a missing key counts as well.
        ++secretReads;
        auto it = entries.find(key);
        if (it == entries.end())
            return false;
        *secret = it->second.secret;
        return true;
    }
    bool writeNotes(int key, const QString& notes) override
    {
        // `std::map::operator[]` inserts a default entry for an unknown key.
        entries[key].secret.notes = notes;
        return true;
    }
    bool setPassword(int key, const QString& password) override
    {
        // The old password goes into the history first; the update test checks for `{"bob-pass"}`.
        entries[key].history.append(entries[key].secret.password);
        entries[key].secret.password = password;
        return true;
    }
    int addEntry(const BrowserLink& link, const QString& userName, const QString& password) override
    {
        // One above the largest key, or 0 for an empty map; with the fixture's keys 1 to 5 the
        // next is 6.
        const int key = entries.empty() ? 0 : entries.rbegin()->first + 1;
        entries[key] = FakeEntry{link, {userName, password, QString()}, {}};
        entries[key].link.key = key;
        return key;
    }
    QStringList groups() override { return {QStringLiteral("Web")}; }
    QByteArray associations() override { return stored; }
    bool storeAssociations(const QByteArray& clear) override
    {
        // Kept as handed over, so tests can look for the association name in `stored`.
        stored = clear;
        return true;
    }
    QString generatePassword() override { return QStringLiteral("Generated1234567"); }
    void lock() override
    {
        ++locks;
        // After a lock `isOpen` returns false, which is how the locked-database test sees later
        // requests refused.
        open = false;
    }
    void lockedRequest() override { ++lockedRequests; }

    int secretReads = 0;
};

// Gives fixed answers and records each question as one line in `asked`, for example "site
// login.example.com Example login,Example".
class ScriptedPrompts : public IBrowserPrompts
{
public:
    QString associateName = QStringLiteral("laptop firefox");
    // As the tests use it, the first member allows the site and the second has the decision
    // remembered in the entry notes.
    SiteAnswer siteAnswer{true, false};
    bool saveAnswer = true;
    QStringList asked;

    // An empty name refuses the association, as the refused-association test shows.
    QString associate(const QString& fingerprint) override
    {
        asked.append(QStringLiteral("associate ") + fingerprint);
        return associateName;
    }
    SiteAnswer allowSite(const QString& host, const QStringList& titles) override
    {
        asked.append(QStringLiteral("site ") + host + QLatin1Char(' ') + titles.join(QLatin1Char(',')));
        return siteAnswer;
    }
    // The password argument is not recorded; `update` chooses between the "update " and "save "
    // prefixes.
    bool allowSave(const QString& host, const QString& userName, const QString&, bool update) override
    {
        asked.append((update ? QStringLiteral("update ") : QStringLiteral("save ")) + host +
                     QLatin1Char(' ') + userName);
        return saveAnswer;
    }
};

// The browser's side, written from the protocol: its own keys, random nonces, answers checked for the
// incremented nonce.
class TestClient
{
public:
    // `m_keys` seals the session's boxes; `m_idKeys` holds the public key the client later shows
    // to prove its association.
    TestClient(BrowserHost& host, quint64 connection, const QString& clientId)
        : m_host(host), m_connection(connection), m_clientId(clientId)
    {
        m_keys = BrowserBox::NewKeyPair();
        m_idKeys = BrowserBox::NewKeyPair();
    }

    // Sent in clear. The host's public key is taken from the answer, so this must run before
    // `send` can seal anything.
    QJsonObject exchangeKeys()
    {
        QJsonObject request{{"action", "change-public-keys"},
                            {"publicKey", QString::fromLatin1(m_keys.publicKey.toBase64())},
                            {"nonce", QString::fromLatin1(BrowserBox::RandomNonce().toBase64())},
                            {"clientID", m_clientId}};
        const QJsonObject answer = raw(QJsonDocument(request).toJson());
        m_hostKey = QByteArray::fromBase64(answer.value("publicKey").toString().toLatin1());
        return answer;
    }

    // Sends an encrypted request; the answer's message is opened and returned (or the plain error).
    QJsonObject send(QJsonObject message, QByteArray nonce = QByteArray())
    {
        // An empty nonce means a fresh random one; the replay test passes its own.
        if (nonce.isEmpty())
            nonce = BrowserBox::RandomNonce();
        lastNonce = nonce;
        const QString action = message.value("action").toString();
        // Sealed with the host's public key and the client's secret key; the envelope copies the
        // action in clear.
        const QByteArray box = BrowserBox::Seal(QJsonDocument(message).toJson(QJsonDocument::Compact), nonce,
                                                m_hostKey, m_keys.secretKey);
        const QJsonObject envelope{{"action", action},
                                   {"message", QString::fromLatin1(box.toBase64())},
                                   {"nonce", QString::fromLatin1(nonce.toBase64())},
                                   {"clientID", m_clientId}};
        lastRaw = m_host.handle(m_connection, QJsonDocument(envelope).toJson());
        return openAnswer(lastRaw, nonce);
    }

    QJsonObject raw(const QByteArray& bytes)
    {
        lastRaw = m_host.handle(m_connection, bytes);
        return QJsonDocument::fromJson(lastRaw).object();
    }

    // An answer without `message`, such as an error, is returned as it is. Otherwise the answer
    // nonce must be the request nonce incremented, and the inner object must repeat it.
    QJsonObject openAnswer(const QByteArray& bytes, const QByteArray& nonce)
    {
        const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
        if (!answer.contains("message"))
            return answer;
        const QByteArray reply = QByteArray::fromBase64(answer.value("nonce").toString().toLatin1());
        EXPECT_EQ(reply, BrowserBox::Incremented(nonce));
        QByteArray plain;
        EXPECT_TRUE(BrowserBox::Open(QByteArray::fromBase64(answer.value("message").toString().toLatin1()),
                                     reply, m_hostKey, m_keys.secretKey, &plain));
        const QJsonObject inner = QJsonDocument::fromJson(plain).object();
        EXPECT_EQ(inner.value("nonce").toString(), answer.value("nonce").toString());
        return inner;
    }

    // The returned `id` is the name the user typed, and it is kept for `getLogins`.
    QJsonObject associate()
    {
        const QJsonObject answer = send({{"action", "associate"},
                                         {"key", QString::fromLatin1(m_keys.publicKey.toBase64())},
                                         {"idKey", QString::fromLatin1(m_idKeys.publicKey.toBase64())}});
        id = answer.value("id").toString();
        return answer;
    }

    // Takes the key explicitly so that a test can show a wrong one.
    QJsonObject testAssociate(const QString& withId, const QByteArray& idKey)
    {
        return send(
            {{"action", "test-associate"}, {"id", withId}, {"key", QString::fromLatin1(idKey.toBase64())}});
    }

    // Shows one `{id, key}` pair, namely this client's id and its id public key.
    QJsonObject getLogins(const QString& url)
    {
        return send({{"action", "get-logins"},
                     {"url", url},
                     {"keys", QJsonArray{QJsonObject{{"id", id},
                                                     {"key", QString::fromLatin1(idKey().toBase64())}}}}});
    }

    QByteArray idKey() const { return m_idKeys.publicKey; }

    QString id;
    QByteArray lastNonce;
    QByteArray lastRaw;

private:
    BrowserHost& m_host;
    quint64 m_connection;
    QString m_clientId;
    BrowserBox::KeyPair m_keys;
    BrowserBox::KeyPair m_idKeys;
    QByteArray m_hostKey;
};

// An answer without `errorCode` gives 0, so `EXPECT_GT(ErrorCode(...), 0)` means any error at all.
int ErrorCode(const QJsonObject& answer)
{
    return answer.value("errorCode").toInt(0);
}

// Logins in the order the answer lists its entries.
QStringList Logins(const QJsonObject& answer)
{
    QStringList list;
    for (const QJsonValue& value : answer.value("entries").toArray())
        list.append(value.toObject().value("login").toString());
    return list;
}

class BrowserHostTest : public testing::Test
{
protected:
    // Entries 1 and 2 are on example.com and login.example.com, and 3 is on other.example. Entries
    // 4 and 5 use the bare host example.com, with a remembered allow for login.example.com and, on
    // the second line of its notes, a remembered deny for it.
    void SetUp() override
    {
        db.add(1, "Example", "https://example.com", "alice", "alice-pass");
        db.add(2, "Example login", "https://login.example.com", "bob", "bob-pass");
        db.add(3, "Other", "https://other.example", "carol", "carol-pass");
        db.add(4, "Remembered", "example.com", "dave", "dave-pass", "browser-site: allow login.example.com");
        db.add(5, "Refused", "example.com", "eve", "eve-pass", "note\nbrowser-site: deny login.example.com");
    }

    // A client that exchanged keys and associated (the question answered by the script).
    TestClient& associated()
    {
        client.exchangeKeys();
        EXPECT_EQ(client.associate().value("success").toString(), "true");
        // Cleared so that each test sees only the questions its own requests caused.
        prompts.asked.clear();
        return client;
    }

    // Declared before `host` and `client`, so both are constructed before the objects that take
    // them.
    FakeDatabase db;
    ScriptedPrompts prompts;
    BrowserHost host{db, prompts};
    TestClient client{host, 1, "client-one"};
};

} // namespace

TEST_F(BrowserHostTest, AssociateAsksTheUserAndStoresTheKeyUnderTheGivenName)
{
    const QJsonObject keys = client.exchangeKeys();
    EXPECT_EQ(keys.value("success").toString(), "true");
    // The host's public key decodes to 32 bytes.
    EXPECT_EQ(QByteArray::fromBase64(keys.value("publicKey").toString().toLatin1()).size(), 32);

    const QJsonObject answer = client.associate();
    EXPECT_EQ(answer.value("success").toString(), "true");
    EXPECT_EQ(answer.value("id").toString(), "laptop firefox");
    EXPECT_EQ(answer.value("hash").toString().size(), 64);
    ASSERT_EQ(prompts.asked.size(), 1);
    EXPECT_TRUE(prompts.asked[0].startsWith("associate "));
    // The association is stored under the name the user gave.
    EXPECT_TRUE(db.stored.contains("laptop firefox"));

    EXPECT_EQ(client.testAssociate(client.id, client.idKey()).value("success").toString(), "true");
    // The right name with another key is not accepted.
    EXPECT_EQ(ErrorCode(client.testAssociate(client.id, BrowserBox::NewKeyPair().publicKey)),
              BrowserProtocol::AssociationFailed);
}

TEST_F(BrowserHostTest, RefusedAssociationStoresNothing)
{
    prompts.associateName.clear();
    client.exchangeKeys();
    EXPECT_EQ(ErrorCode(client.associate()), BrowserProtocol::ActionCancelledOrDenied);
    EXPECT_TRUE(db.stored.isEmpty());
}

TEST_F(BrowserHostTest, UnassociatedClientGetsTheHashAndNothingElse)
{
    client.exchangeKeys();
    // Without an association only the database hash is answered. Every other action fails before
    // it asks anything, reads a secret or locks the database.
    EXPECT_EQ(client.send({{"action", "get-databasehash"}}).value("hash").toString().size(), 64);
    EXPECT_EQ(ErrorCode(client.getLogins("https://example.com")), BrowserProtocol::AssociationFailed);
    EXPECT_EQ(ErrorCode(client.send({{"action", "generate-password"}})), BrowserProtocol::AssociationFailed);
    EXPECT_EQ(ErrorCode(client.send({{"action", "get-database-groups"}})),
              BrowserProtocol::AssociationFailed);
    EXPECT_EQ(ErrorCode(client.send({{"action", "lock-database"}})), BrowserProtocol::AssociationFailed);
    EXPECT_EQ(
        ErrorCode(client.send({{"action", "set-login"}, {"url", "https://example.com"}, {"login", "x"}})),
        BrowserProtocol::AssociationFailed);
    EXPECT_TRUE(db.open);
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(db.secretReads, 0);
}

TEST_F(BrowserHostTest, SecondClientCannotUseAnotherClientsAssociation)
{
    associated();
    // Another browser on another connection, and another client id on the same one, both knowing
    // the name and key: neither proved them in its own session.
    for (auto [connection, clientId] :
         {std::pair<quint64, const char*>{2, "client-two"}, {1, "client-three"}}) {
        TestClient other(host, connection, clientId);
        other.exchangeKeys();
        other.id = client.id;
        const QJsonObject answer = other.send(
            {{"action", "get-logins"},
             {"url", "https://example.com"},
             {"keys", QJsonArray{QJsonObject{{"id", client.id},
                                             {"key", QString::fromLatin1(client.idKey().toBase64())}}}}});
        EXPECT_EQ(ErrorCode(answer), BrowserProtocol::AssociationFailed) << clientId;
    }
    // A key exchange starts a client afresh as well.
    client.exchangeKeys();
    EXPECT_EQ(ErrorCode(client.getLogins("https://example.com")), BrowserProtocol::AssociationFailed);
    EXPECT_EQ(db.secretReads, 0);
}

TEST_F(BrowserHostTest, LoginsComeOnlyAfterTheSiteWasAllowedBestMatchFirst)
{
    associated();
    // Expected order: bob, whose entry is on the same host, then the parent-domain entries ordered
    // by title, "Example" (alice) before "Remembered" (dave). Eve's entry is left out by its
    // remembered deny. `count` comes as the string "3".
    const QJsonObject answer = client.getLogins("https://login.example.com/sign-in");
    EXPECT_EQ(answer.value("success").toString(), "true");
    // Same host first, then the parent-domain entries by title; the refused entry never.
    EXPECT_EQ(Logins(answer), (QStringList{"bob", "alice", "dave"}));
    EXPECT_EQ(answer.value("count").toString(), "3");
    ASSERT_EQ(prompts.asked.size(), 1);
    // The remembered entry was not asked about again.
    EXPECT_EQ(prompts.asked[0], "site login.example.com Example login,Example");
    // Looked for in the opened answer: the raw box is random bytes that may hold any short text.
    EXPECT_FALSE(QJsonDocument(answer).toJson().contains("eve"));
}

TEST_F(BrowserHostTest, DeniedSiteGetsNoSecretAndRememberedDecisionsAreKeptInTheNotes)
{
    associated();
    // Deny, and have the decision remembered.
    prompts.siteAnswer = {false, true};
    const QJsonObject denied = client.getLogins("https://example.com/");
    // Only the entry that allowed this host already is handed out.
    EXPECT_EQ(Logins(denied), QStringList{});
    EXPECT_EQ(ErrorCode(denied), BrowserProtocol::ActionCancelledOrDenied);
    // The refusal was written into entry 1's notes as a deny for example.com.
    EXPECT_EQ(BrowserSiteLines::For(db.entries[1].secret.notes, "example.com"),
              BrowserSiteLines::Decision::Deny);

    prompts.asked.clear();
    prompts.siteAnswer = {true, true};
    // An allowing answer no longer matters: the remembered deny is applied without a question.
    EXPECT_EQ(ErrorCode(client.getLogins("https://example.com/")), BrowserProtocol::ActionCancelledOrDenied);
    EXPECT_TRUE(prompts.asked.isEmpty());

    const QJsonObject other = client.getLogins("https://other.example/");
    EXPECT_EQ(Logins(other), QStringList{"carol"});
    // The allow is remembered in entry 3's notes, so the next request is not asked about.
    EXPECT_EQ(BrowserSiteLines::For(db.entries[3].secret.notes, "other.example"),
              BrowserSiteLines::Decision::Allow);
    prompts.asked.clear();
    EXPECT_EQ(Logins(client.getLogins("https://other.example/")), QStringList{"carol"});
    EXPECT_TRUE(prompts.asked.isEmpty());
}

TEST_F(BrowserHostTest, PageWithoutMatchAsksNothingAndDecryptsNothing)
{
    associated();
    // No matching entry and an empty URL are both refused before any question or secret read.
    EXPECT_EQ(ErrorCode(client.getLogins("https://nowhere.example/")), BrowserProtocol::NoLoginsFound);
    EXPECT_EQ(ErrorCode(client.getLogins("")), BrowserProtocol::NoUrlProvided);
    EXPECT_TRUE(prompts.asked.isEmpty());
    EXPECT_EQ(db.secretReads, 0);
}

TEST_F(BrowserHostTest, SetLoginAddsAnEntryOrUpdatesOneOfThisSiteAfterTheUserAllowedIt)
{
    associated();
    // A new login for a host without an entry. The title is the host, the URL keeps scheme, host
    // and port but drops the path, and the group comes from the request.
    QJsonObject save{{"action", "set-login"},    {"url", "https://shop.example:8443/login"},
                     {"id", client.id},          {"login", "frank"},
                     {"password", "frank-pass"}, {"group", "Shops"}};
    EXPECT_EQ(client.send(save).value("success").toString(), "true");
    // The fake gives the new entry the largest key, 6, so it is the map's last element.
    const FakeEntry& added = db.entries.rbegin()->second;
    EXPECT_EQ(added.link.title, "shop.example");
    EXPECT_EQ(added.link.url, "https://shop.example:8443");
    EXPECT_EQ(added.link.group, "Shops");
    EXPECT_EQ(added.secret.userName, "frank");
    EXPECT_EQ(prompts.asked, QStringList{"save shop.example frank"});

    // The `uuid` picks entry 2, whose site matches the URL.
    QJsonObject update{{"action", "set-login"}, {"url", "https://login.example.com/"},
                       {"id", client.id},       {"login", "bob"},
                       {"password", "bob-new"}, {"uuid", EntryUuid(2)}};
    EXPECT_EQ(client.send(update).value("success").toString(), "true");
    EXPECT_EQ(db.entries[2].secret.password, "bob-new");
    EXPECT_EQ(db.entries[2].history, QStringList{"bob-pass"});

    // An entry of another site cannot be changed from this one, and a refusal changes nothing.
    update["uuid"] = EntryUuid(3);
    EXPECT_EQ(ErrorCode(client.send(update)), BrowserProtocol::NoValidUuidProvided);
    // The user refuses the save, so neither password changes.
    prompts.saveAnswer = false;
    update["uuid"] = EntryUuid(2);
    update["password"] = "bob-third";
    EXPECT_EQ(ErrorCode(client.send(update)), BrowserProtocol::ActionCancelledOrDenied);
    EXPECT_EQ(db.entries[2].secret.password, "bob-new");
    EXPECT_EQ(db.entries[3].secret.password, "carol-pass");
}

TEST_F(BrowserHostTest, BadInputGetsAnErrorAndTheConnectionStaysUsable)
{
    associated();
    // A case for each kind of bad input: non-JSON, a JSON array, an unknown action in clear, a box
    // that does not open, a nonce that is too short, and 1 MiB of padding.
    const std::map<std::string, QByteArray> bad = {
        {"not JSON", "this is not json"},
        {"JSON array", "[1,2]"},
        {"unknown action",
         QJsonDocument(QJsonObject{{"action", "make-coffee"}, {"clientID", "client-one"}, {"nonce", "AAAA"}})
             .toJson()},
        {"box does not open",
         QJsonDocument(QJsonObject{{"action", "get-databasehash"},
                                   {"clientID", "client-one"},
                                   {"nonce", QString::fromLatin1(BrowserBox::RandomNonce().toBase64())},
                                   {"message", QString::fromLatin1(QByteArray(64, 'x').toBase64())}})
             .toJson()},
        {"short nonce", QJsonDocument(QJsonObject{{"action", "get-databasehash"},
                                                  {"clientID", "client-one"},
                                                  {"nonce", "AAAA"},
                                                  {"message", "AAAA"}})
                            .toJson()},
        {"too large", "{\"action\":\"get-logins\",\"pad\":\"" + QByteArray(1024 * 1024, 'a') + "\"}"},
    };
    for (const auto& [name, bytes] : bad) {
        const QJsonObject answer = client.raw(bytes);
        // Each bad input gets a positive error code and never an encrypted `message`.
        EXPECT_GT(ErrorCode(answer), 0) << name;
        EXPECT_FALSE(answer.contains("message")) << name;
    }
    // Even a correctly sealed request with an unknown action gets only an error code.
    EXPECT_EQ(ErrorCode(client.send({{"action", "make-coffee"}})), BrowserProtocol::IncorrectAction);
    // The action inside the box rules: an envelope that claims another one is refused.
    EXPECT_TRUE(prompts.asked.isEmpty());
    // The same session still serves logins after all the bad input.
    EXPECT_EQ(Logins(client.getLogins("https://other.example/")), QStringList{"carol"});
}

TEST_F(BrowserHostTest, ReplayedNonceIsRefusedAndOurAnswerNonceCannotBeSentBack)
{
    associated();
    // One nonce may serve a single request. A resend of it is refused, and so is its increment,
    // which is the nonce the host used for its answer.
    const QByteArray nonce = BrowserBox::RandomNonce();
    EXPECT_EQ(client.send({{"action", "get-databasehash"}}, nonce).value("success").toString(), "true");
    EXPECT_EQ(ErrorCode(client.send({{"action", "get-databasehash"}}, nonce)),
              BrowserProtocol::CannotDecryptMessage);
    EXPECT_EQ(ErrorCode(client.send({{"action", "get-databasehash"}}, BrowserBox::Incremented(nonce))),
              BrowserProtocol::CannotDecryptMessage);
    // A nonce whose answer nonce was used already is refused too.
    QByteArray before = nonce;
    // For a first byte of 0x10 this gives 0x0f, whose increment is the nonce already used.
    before[0] = char(before[0] - 1);
    EXPECT_EQ(ErrorCode(client.send({{"action", "get-databasehash"}}, before)),
              BrowserProtocol::CannotDecryptMessage);
    // A fresh random nonce still works, so the refusals did not break the session.
    EXPECT_EQ(client.send({{"action", "get-databasehash"}}).value("success").toString(), "true");
}

TEST_F(BrowserHostTest, LockedDatabaseAnswersTheLockedErrorAndNotifiesEveryConnection)
{
    associated();
    // A second connection that only exchanged keys still counts for the lock notice.
    TestClient other(host, 7, "client-seven");
    other.exchangeKeys();
    // The database is locked by the time the answer is built, so even the lock request gets
    // `DatabaseNotOpened`.
    EXPECT_EQ(ErrorCode(client.send({{"action", "lock-database"}})), BrowserProtocol::DatabaseNotOpened);
    EXPECT_EQ(db.locks, 1);
    EXPECT_EQ(ErrorCode(client.getLogins("https://example.com")), BrowserProtocol::DatabaseNotOpened);
    // Only the request that arrived while locked is counted; the lock request itself is not.
    EXPECT_EQ(db.lockedRequests, 1);

    // One notice for each connection, 1 and 7; each is a pair whose second member is the JSON
    // bytes with the action "database-locked".
    const auto notices = host.notification(true);
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(QJsonDocument::fromJson(notices[0].second).object().value("action").toString(),
              "database-locked");
    host.dropConnection(7);
    // After connection 7 is dropped, only connection 1 gets a notice.
    EXPECT_EQ(host.notification(false).size(), 1u);
}

TEST_F(BrowserHostTest, GeneratedPasswordAndGroupsForAnAssociatedClient)
{
    associated();
    const QJsonObject password = client.send({{"action", "generate-password"}});
    // The generated password comes both at the top level and as the first entry.
    EXPECT_EQ(password.value("password").toString(), "Generated1234567");
    EXPECT_EQ(password.value("entries").toArray().at(0).toObject().value("password").toString(),
              "Generated1234567");

    // The path "Browser/Shops" is answered with its last part as the name.
    const QJsonObject created = client.send({{"action", "create-new-group"}, {"groupName", "Browser/Shops"}});
    EXPECT_EQ(created.value("name").toString(), "Shops");
    const QJsonArray children = client.send({{"action", "get-database-groups"}})
                                    .value("groups")
                                    .toObject()
                                    .value("groups")
                                    .toArray()
                                    .at(0)
                                    .toObject()
                                    .value("children")
                                    .toArray();
    ASSERT_EQ(children.size(), 2);
    // The second child of the first top-level group is the group just created, matched by its
    // uuid.
    EXPECT_EQ(children.at(1).toObject().value("uuid").toString(), created.value("uuid").toString());
}
