/*
 * Runs the browser protocol on decoded JSON. handle checks size, action and client id, then passes
 * key exchanges to changePublicKeys and everything else to encrypted. encrypted checks the nonce,
 * opens the box, makes sure the sealed action agrees, runs the action and seals its answer under
 * the next nonce. Per-client state lives in m_clients keyed by connection and client id. A client
 * must exchange keys before any encrypted request is accepted, and each new exchange replaces its
 * keys, nonces and proven associations. Errors leave as plain JSON without a box.
 */
#include "integration/browser/BrowserHost.h"

#include "integration/browser/BrowserAssociations.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>

using BrowserProtocol::Error;

namespace {

const QString kChangePublicKeys = QStringLiteral("change-public-keys");
const QString kGeneratePassword = QStringLiteral("generate-password");

// Strict decoding: a character outside Base64 or a value that is not a string gives empty bytes,
// which the size checks of the callers then refuse.
QByteArray FromBase64(const QJsonValue& value)
{
    const QByteArray text = value.toString().toLatin1();
    auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QString ToBase64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray Compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

QString EntryUuid(int key)
{
    // The key as an unsigned number in 32 lower-case hex digits, e.g. 26 gives thirty zeros
    // followed by 1a.
    return QStringLiteral("%1").arg(uint(key), 32, 16, QLatin1Char('0'));
}

int EntryKeyFromUuid(const QString& uuid)
{
    if (uuid.size() != 32)
        return -1;
    bool ok = false;
    const qulonglong key = uuid.toULongLong(&ok, 16);
    // Only 32-digit strings are read. A value past 64 bits fails the parse, and anything past the
    // int range is refused, so EntryUuid's text for any key from 0 up comes back unchanged.
    return ok && key <= 0x7fffffffULL ? int(key) : -1;
}

BrowserHost::BrowserHost(IBrowserDatabase& database, IBrowserPrompts& prompts)
    : m_database(database), m_prompts(prompts)
{
}

BrowserHost::~BrowserHost()
{
    // Secret keys are zeroed before the map frees them.
    for (auto& entry : m_clients)
        BrowserBox::Wipe(entry.second.hostKeys.secretKey);
}

QJsonObject BrowserHost::error(const QString& action, Error code, bool* ok) const
{
    *ok = false;
    return BrowserProtocol::ErrorAnswer(action, code);
}

QByteArray BrowserHost::handle(quint64 connection, const QByteArray& message)
{
    // Size is checked before parsing. Unparsable JSON gives an empty object and therefore an empty
    // action below.
    if (message.size() > BrowserProtocol::kMaxMessageBytes)
        return BrowserProtocol::ErrorAnswerBytes(QString(), Error::MessageTooLarge);
    const QJsonObject request = QJsonDocument::fromJson(message).object();
    const QString action = request.value(QStringLiteral("action")).toString();
    const QString clientId = request.value(QStringLiteral("clientID")).toString();
    if (action.isEmpty())
        return BrowserProtocol::ErrorAnswerBytes(action, Error::EmptyMessageReceived);
    // The limit bounds the map key that each client id becomes.
    if (clientId.isEmpty() || clientId.size() > 256)
        return BrowserProtocol::ErrorAnswerBytes(action, Error::ClientPublicKeyNotReceived);
    const ClientId id{connection, clientId};
    if (action == kChangePublicKeys)
        return Compact(changePublicKeys(id, request));
    return Compact(encrypted(id, request));
}

void BrowserHost::dropConnection(quint64 connection)
{
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        // One connection may carry several client ids, so every entry of this connection is
        // removed, with erase handing back the next iterator.
        if (it->first.first == connection) {
            BrowserBox::Wipe(it->second.hostKeys.secretKey);
            it = m_clients.erase(it);
        } else {
            ++it;
        }
    }
}

std::vector<std::pair<quint64, QByteArray>> BrowserHost::notification(bool locked) const
{
    QJsonObject notice;
    notice.insert(QStringLiteral("action"),
                  locked ? QStringLiteral("database-locked") : QStringLiteral("database-unlocked"));
    const QByteArray bytes = Compact(notice);
    std::vector<std::pair<quint64, QByteArray>> result;
    // A connection with several clients still gets the notice only once.
    QSet<quint64> seen;
    for (const auto& entry : m_clients) {
        if (!seen.contains(entry.first.first)) {
            seen.insert(entry.first.first);
            result.emplace_back(entry.first.first, bytes);
        }
    }
    return result;
}

QJsonObject BrowserHost::changePublicKeys(const ClientId& id, const QJsonObject& request)
{
    bool ok = true;
    const QByteArray clientKey = FromBase64(request.value(QStringLiteral("publicKey")));
    const QByteArray nonce = FromBase64(request.value(QStringLiteral("nonce")));
    if (clientKey.size() != BrowserBox::kKeyBytes)
        return error(kChangePublicKeys, Error::ClientPublicKeyNotReceived, &ok);
    // Both checks come before dropClient, so a malformed exchange leaves the old session working.
    if (nonce.size() != BrowserBox::kNonceBytes || !BrowserBox::Ready())
        return error(kChangePublicKeys, Error::KeyChangeFailed, &ok);
    // A new key exchange starts the client afresh: nothing it proved under the old keys carries over.
    dropClient(id);
    Client& client = m_clients[id];
    client.hostKeys = BrowserBox::NewKeyPair();
    client.clientKey = clientKey;
    // The answer nonce is the request nonce plus one. Both are recorded, so a later request that
    // uses either is refused.
    const QByteArray reply = BrowserBox::Incremented(nonce);
    client.usedNonces.insert(nonce);
    client.usedNonces.insert(reply);

    QJsonObject answer;
    answer.insert(QStringLiteral("action"), kChangePublicKeys);
    answer.insert(QStringLiteral("version"), QLatin1String(BrowserProtocol::kVersion));
    answer.insert(QStringLiteral("publicKey"), ToBase64(client.hostKeys.publicKey));
    answer.insert(QStringLiteral("nonce"), ToBase64(reply));
    answer.insert(QStringLiteral("success"), QStringLiteral("true"));
    return answer;
}

void BrowserHost::dropClient(const ClientId& id)
{
    auto it = m_clients.find(id);
    if (it == m_clients.end())
        return;
    BrowserBox::Wipe(it->second.hostKeys.secretKey);
    m_clients.erase(it);
}

QJsonObject BrowserHost::encrypted(const ClientId& id, const QJsonObject& request)
{
    bool ok = true;
    const QString action = request.value(QStringLiteral("action")).toString();
    auto found = m_clients.find(id);
    if (found == m_clients.end())
        return error(action, Error::ClientPublicKeyNotReceived, &ok);
    Client& client = found->second;

    const QByteArray nonce = FromBase64(request.value(QStringLiteral("nonce")));
    // A nonce this session has seen either way is a replay (or our own answer sent back): refused
    // before anything is opened.
    if (nonce.size() != BrowserBox::kNonceBytes || client.usedNonces.contains(nonce))
        return error(action, Error::CannotDecryptMessage, &ok);
    // Refused too when the answer nonce was seen already, e.g. a request with nonce N-1 after one
    // with N, whose answer would reuse N.
    const QByteArray reply = BrowserBox::Incremented(nonce);
    if (client.usedNonces.contains(reply))
        return error(action, Error::CannotDecryptMessage, &ok);

    QJsonObject message;
    // Only generate-password may come without a message; then nothing is opened and the message
    // stays empty.
    if (request.contains(QStringLiteral("message")) || action != kGeneratePassword) {
        QByteArray plain;
        if (!BrowserBox::Open(FromBase64(request.value(QStringLiteral("message"))), nonce, client.clientKey,
                              client.hostKeys.secretKey, &plain))
            return error(action, Error::CannotDecryptMessage, &ok);
        message = QJsonDocument::fromJson(plain).object();
        BrowserBox::Wipe(plain);
        if (message.isEmpty())
            return error(action, Error::EmptyMessageReceived, &ok);
        // The action outside the box is only a hint: the one inside, which the client sealed, must agree.
        if (message.value(QStringLiteral("action")).toString() != action)
            return error(action, Error::IncorrectAction, &ok);
    }
    // Nonces are recorded only after the box opened, so a request that fails to open uses none up,
    // while a request to a locked database still does.
    client.usedNonces.insert(nonce);
    client.usedNonces.insert(reply);

    if (!m_database.isOpen()) {
        // The client gets an error and must ask again after the logon.
        m_database.lockedRequest();
        return error(action, Error::DatabaseNotOpened, &ok);
    }
    QJsonObject answer = dispatch(client, action, message, &ok);
    // A failed action returns its error object as it is, unsealed.
    if (!ok)
        return answer;
    answer.insert(QStringLiteral("version"), QLatin1String(BrowserProtocol::kVersion));
    answer.insert(QStringLiteral("success"), QStringLiteral("true"));
    answer.insert(QStringLiteral("nonce"), ToBase64(reply));
    QByteArray plain = Compact(answer);
    // Sealed under the reply nonce, which also goes inside the box and onto the envelope.
    const QByteArray box = BrowserBox::Seal(plain, reply, client.clientKey, client.hostKeys.secretKey);
    BrowserBox::Wipe(plain);

    QJsonObject envelope;
    envelope.insert(QStringLiteral("action"), action);
    envelope.insert(QStringLiteral("message"), ToBase64(box));
    envelope.insert(QStringLiteral("nonce"), ToBase64(reply));
    return envelope;
}

QString BrowserHost::hash() const
{
    QCryptographicHash sha(QCryptographicHash::Sha256);
    // A fixed prefix is hashed ahead of the identity, so the 64 hex digits differ from a bare
    // SHA-256 of the identity bytes.
    sha.addData("trelvani browser database\n");
    sha.addData(m_database.identity());
    return QString::fromLatin1(sha.result().toHex());
}

bool BrowserHost::provenKeys(const Client& client, const QJsonObject& message) const
{
    // With nothing proven, the stored associations are not read at all.
    if (client.proven.isEmpty())
        return false;
    const BrowserAssociations stored = BrowserAssociations::FromJson(m_database.associations());
    const QJsonArray keys = message.value(QStringLiteral("keys")).toArray();
    for (const QJsonValue& value : keys) {
        const QJsonObject pair = value.toObject();
        const QString id = pair.value(QStringLiteral("id")).toString();
        // A pair counts only when this client proved the name and the stored key for that name
        // equals the one sent.
        if (client.proven.contains(id) && stored.matches(id, FromBase64(pair.value(QStringLiteral("key")))))
            return true;
    }
    return false;
}
