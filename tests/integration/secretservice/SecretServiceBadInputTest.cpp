// Calls that the keyring service refuses: each gets the error name of the API and stores nothing.
#include "SecretServiceFixture.h"

#include "db/ItemReaders.h"
#include "integration/secretservice/SecretDbusTypes.h"

#include <QDBusPendingCallWatcher>
#include <QEventLoop>

namespace {

// Names and paths of the freedesktop Secret Service API; kCollectionPath is the collection that
// the tests address.
const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kCollectionPath = QStringLiteral("/org/freedesktop/secrets/collection/trelvani");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");

// Builds a method call to the service's bus name at the given object path; the message is only
// built here, and KeyringClient::Call sends it.
QDBusMessage method(const QString& path, const QString& interface, const QString& member,
                    const QVariantList& args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, member);
    message.setArguments(args);
    return message;
}

// Properties for CreateItem: a fixed label and the attribute map, wrapped with QVariant::fromValue
// so that it is carried as a SecretAttributeMap.
QVariantMap itemProperties(const SecretAttributeMap& attributes)
{
    return {{QStringLiteral("org.freedesktop.Secret.Item.Label"), QStringLiteral("label")},
            {QStringLiteral("org.freedesktop.Secret.Item.Attributes"), QVariant::fromValue(attributes)}};
}

// A secret for the given session with empty parameters, as a plain session uses, the value, and a
// text/plain content type.
QVariant secretIn(const QString& session, const QByteArray& value)
{
    return QVariant::fromValue(SecretStruct{QDBusObjectPath(session), QByteArray(), value, "text/plain"});
}

// A CreateItem call whose last argument, replace, is true.
QDBusMessage createItem(const QString& session, const SecretAttributeMap& attributes, const QByteArray& value)
{
    return method(kCollectionPath, kCollectionInterface, QStringLiteral("CreateItem"),
                  {itemProperties(attributes), secretIn(session, value), true});
}

} // namespace

// A client of the test's own on the private bus; calls are waited for while this thread serves.
class KeyringClient
{
public:
    // Each client opens its own named connection to the private bus, so two clients are two
    // separate peers to the service. The secret types are registered before any call carries them.
    KeyringClient(const QString& address, const QString& name)
        : m_name(name), m_connection(QDBusConnection::connectToBus(address, name))
    {
        RegisterSecretDbusTypes();
    }
    ~KeyringClient() { QDBusConnection::disconnectFromBus(m_name); }

    // Sends the call asynchronously and runs a local event loop until the reply arrives, so the
    // service, served on this same thread, can answer. The isFinished check skips the loop when
    // the reply came before the connect. The timeout is 20 seconds.
    QDBusMessage Call(const QDBusMessage& message)
    {
        QDBusPendingCallWatcher watcher(m_connection.asyncCall(message, 20000));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, &QEventLoop::quit);
        if (!watcher.isFinished())
            loop.exec();
        return watcher.reply();
    }
    QString OpenPlainSession()
    {
        const QDBusMessage answer =
            Call(method(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                        {QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString()))}));
        // The session path is the second reply argument; a failed call has no arguments and yields
        // an empty path.
        return answer.arguments().value(1).value<QDBusObjectPath>().path();
    }

private:
    QString m_name;
    QDBusConnection m_connection;
};

// The sessions a bad call can use: one owned by the calling client, one opened by a different
// peer, and one the client has already closed.
struct Sessions
{
    QString own;
    QString ofOtherPeer;
    QString closed;
};

struct BadCallCase
{
    const char* name;
    const char* error;
    std::function<QDBusMessage(const Sessions&)> call;
};

class SecretServiceBadInputTest : public SecretServiceFixture,
                                  public ::testing::WithParamInterface<BadCallCase>
{
};

TEST_P(SecretServiceBadInputTest, GetsTheErrorNameAndStoresNothing)
{
    // Distinct connection names make the two clients separate peers on the bus.
    KeyringClient client(bus.address(), QStringLiteral("client-own"));
    KeyringClient other(bus.address(), QStringLiteral("client-other"));
    Sessions sessions;
    sessions.own = client.OpenPlainSession();
    sessions.ofOtherPeer = other.OpenPlainSession();
    // The closed session comes from the same client, so a NoSession error for it can come only
    // from the Close.
    sessions.closed = client.OpenPlainSession();
    ASSERT_FALSE(sessions.own.isEmpty());
    // The Close has to succeed, or the closed-session case would not be testing a closed session.
    ASSERT_EQ(client
                  .Call(method(sessions.closed, QStringLiteral("org.freedesktop.Secret.Session"),
                               QStringLiteral("Close"), {}))
                  .type(),
              QDBusMessage::ReplyMessage);

    const QDBusMessage answer = client.Call(GetParam().call(sessions));
    EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(answer.errorName(), QString::fromLatin1(GetParam().error))
        << answer.errorMessage().toStdString();
    // No refused call may leave an entry behind; this is checked before the good call below adds
    // one.
    EXPECT_EQ(CountItems().entries, 0);
    // The service still answers good calls afterwards.
    const QDBusMessage good = client.Call(createItem(sessions.own, {{"service", "ok"}}, "fine"));
    EXPECT_EQ(good.type(), QDBusMessage::ReplyMessage) << good.errorMessage().toStdString();
}

const BadCallCase kBadCalls[] = {
    {"UnknownItem", "org.freedesktop.Secret.Error.NoSuchObject",
     [](const Sessions& s) {
         // Item 999 does not exist in the collection.
         return method(kCollectionPath + "/999", QStringLiteral("org.freedesktop.Secret.Item"),
                       QStringLiteral("GetSecret"), {QVariant::fromValue(QDBusObjectPath(s.own))});
     }},
    {"UnknownCollection", "org.freedesktop.Secret.Error.NoSuchObject",
     [](const Sessions& s) {
         // A collection path under the service that is not the collection the tests use.
         return method("/org/freedesktop/secrets/collection/other", kCollectionInterface,
                       QStringLiteral("CreateItem"),
                       {itemProperties({{"a", "b"}}), secretIn(s.own, "x"), false});
     }},
    {"UnknownItemInGetSecrets", "org.freedesktop.Secret.Error.NoSuchObject",
     [](const Sessions& s) {
         // GetSecrets with the path of an item that the test never created.
         return method(kServicePath, kServiceInterface, QStringLiteral("GetSecrets"),
                       {QVariant::fromValue(ObjectPathList{QDBusObjectPath(kCollectionPath + "/0")}),
                        QVariant::fromValue(QDBusObjectPath(s.own))});
     }},
    {"WrongArgumentTypes", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions&) {
         // SearchItems is sent a bare string where it expects an attribute dictionary, so the
         // arguments have the wrong type.
         return method(kServicePath, kServiceInterface, QStringLiteral("SearchItems"),
                       {QStringLiteral("service")});
     }},
    {"LabelThatIsNoString", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions& s) {
         // The label property holds a number instead of a string.
         return method(kCollectionPath, kCollectionInterface, QStringLiteral("CreateItem"),
                       {QVariantMap{{QStringLiteral("org.freedesktop.Secret.Item.Label"), 42}},
                        secretIn(s.own, "x"), false});
     }},
    {"PublicKeyThatIsNoByteArray", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions&) {
         // This algorithm needs the client's public key as a byte array; a string is refused here
         // and a single byte in the next case.
         return method(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                       {QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7"),
                        QVariant::fromValue(QDBusVariant(QStringLiteral("key")))});
     }},
    {"PublicKeyOfOne", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions&) {
         return method(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                       {QStringLiteral("dh-ietf1024-sha256-aes128-cbc-pkcs7"),
                        QVariant::fromValue(QDBusVariant(QByteArray(1, '\x01')))});
     }},
    {"UnknownAlgorithm", "org.freedesktop.DBus.Error.NotSupported",
     [](const Sessions&) {
         // The algorithm name is unsupported, which gives NotSupported rather than InvalidArgs.
         return method(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                       {QStringLiteral("rot13"), QVariant::fromValue(QDBusVariant(QString()))});
     }},
    {"ClosedSession", "org.freedesktop.Secret.Error.NoSession",
     [](const Sessions& s) {
         return createItem(s.closed, {{"service", "mail"}}, "secret");
     }},
    {"SessionOfAnotherPeer", "org.freedesktop.Secret.Error.NoSession",
     [](const Sessions& s) {
         // A session owned by another peer is refused as if it did not exist.
         return createItem(s.ofOtherPeer, {{"service", "mail"}}, "secret");
     }},
    {"EmptyAttributeName", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions& s) {
         return createItem(s.own, {{"", "mail"}}, "secret");
     }},
    {"SecretLargerThanOneMebibyte", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions& s) {
         // One byte over 1 MiB.
         return createItem(s.own, {{"service", "big"}}, QByteArray(1024 * 1024 + 1, 'a'));
     }},
    // A long secret lives in the notes, which hold 64 KiB on every path that writes them.
    {"SecretLongerThanAnItemsNotesHold", "org.freedesktop.DBus.Error.LimitsExceeded",
     [](const Sessions& s) {
         // 70000 bytes is under the 1 MiB cap but over the 64 KiB of notes, so the error here is
         // LimitsExceeded rather than InvalidArgs.
         return createItem(s.own, {{"service", "long"}}, QByteArray(70000, 'a'));
     }},
    {"AttributesThatFillTheNotes", "org.freedesktop.DBus.Error.LimitsExceeded",
     [](const Sessions& s) {
         // The two attributes total 70000 characters, which overflows the notes even though the
         // secret itself is short.
         return createItem(s.own, {{"service", QString(40000, 'x')}, {"user", QString(30000, 'y')}}, "short");
     }},
    {"SecretThatIsNoText", "org.freedesktop.DBus.Error.InvalidArgs",
     [](const Sessions& s) {
         // Bytes that the service refuses to accept as text.
         return createItem(s.own, {{"service", "bin"}}, QByteArray("\xff\xfe\0", 3));
     }},
};

// The name function makes each case's name the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Calls, SecretServiceBadInputTest, ::testing::ValuesIn(kBadCalls),
                         [](const ::testing::TestParamInfo<BadCallCase>& info) {
                             return std::string(info.param.name);
                         });
