// The methods and properties of the keyring's service, collection and item objects.
#include "integration/secretservice/SecretService.h"

#include "db/DbError.h"
#include "integration/secretservice/SecretDbusTypes.h"
#include "integration/secretservice/SecretServicePaths.h"

#include <QDBusMetaType>
#include <QDateTime>

namespace {

// The largest secret taken from a client.
constexpr int kMaxSecretBytes = 1024 * 1024;

// QtDBus leaves compound arguments (maps, structs, arrays) marshalled as a QDBusArgument inside
// the QVariant, and qdbus_cast demarshals those into T; plain values are converted directly. Every
// array, map and struct argument below goes through this.
template <typename T> T argumentAs(const QVariant& value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<T>(value.value<QDBusArgument>());
    return value.value<T>();
}

// The signature of an argument that QtDBus left in its marshalled form; empty for plain values.
QString signatureOf(const QVariant& value)
{
    return value.canConvert<QDBusArgument>() ? value.value<QDBusArgument>().currentSignature() : QString();
}

// Wrapping each string as a QDBusObjectPath makes the reply carry object paths rather than
// strings. An empty list gives an empty array.
QVariant pathList(const QStringList& paths)
{
    ObjectPathList list;
    for (const QString& path : paths)
        list.append(QDBusObjectPath(path));
    return QVariant::fromValue(list);
}

QVariant objectPath(const QString& path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

// Attribute names must not be empty; values may.
bool attributesValid(const SecretAttributeMap& attributes)
{
    // An empty map passes.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        if (it.key().isEmpty())
            return false;
    return true;
}

} // namespace

bool SecretService::itemExists(int key) const
{
    TPellora_Main entry;
    return m_store.Load(key, &entry);
}

// While unlocked, each call refreshes m_lockedIndex from the store, so the list taken by the last
// call before locking is what searches see while locked.
std::vector<SecretItemStore::Summary> SecretService::knownItems()
{
    if (!unlocked())
        return m_lockedIndex;
    m_lockedIndex = m_store.List();
    return m_lockedIndex;
}

QStringList SecretService::itemPaths(const std::vector<SecretItemStore::Summary>& items) const
{
    QStringList paths;
    for (const auto& item : items)
        paths.append(SecretPaths::Item(item.key));
    return paths;
}

// ---- service ----

void SecretService::serviceCall(const QDBusMessage& message)
{
    // Each handled member returns from inside the try, so only an unknown member reaches the
    // UnknownMethod reply at the end. A DbError thrown while a handler runs here becomes a Failed
    // reply.
    const QString member = message.member();
    try {
        if (member == QLatin1String("OpenSession"))
            return openSession(message);
        if (member == QLatin1String("SearchItems"))
            return searchItems(message, false);
        if (member == QLatin1String("Unlock"))
            return unlock(message);
        if (member == QLatin1String("Lock"))
            return lock(message);
        if (member == QLatin1String("GetSecrets"))
            return getSecrets(message);
        if (member == QLatin1String("ReadAlias")) {
            if (!checkSignature(message, "s"))
                return;
            // Only the alias name "default" resolves; any other name gets "/", which means no such
            // alias.
            const bool isDefault = message.arguments().at(0).toString() == QLatin1String("default");
            return reply(message,
                         {objectPath(isDefault ? SecretPaths::Collection() : SecretPaths::NoObject())});
        }
        if (member == QLatin1String("CreateCollection")) {
            // The open database is the one collection there is: asking for one gets it.
            if (!checkSignature(message, "a{sv}s"))
                return;
            // The properties and alias given are ignored. The reply is the existing collection
            // with "/" as its prompt.
            return reply(message,
                         {objectPath(SecretPaths::Collection()), objectPath(SecretPaths::NoObject())});
        }
        if (member == QLatin1String("SetAlias"))
            return fail(message, SecretErrors::NotSupported(), QStringLiteral("Aliases are fixed"));
    } catch (const DbError& error) {
        return fail(message, SecretErrors::Failed(), error.message());
    }
    fail(message, SecretErrors::UnknownMethod(), member);
}

void SecretService::openSession(const QDBusMessage& message)
{
    if (!checkSignature(message, "sv"))
        return;
    const QString algorithm = message.arguments().at(0).toString();
    // The second argument is a D-Bus variant, and this unwraps the value inside it.
    const QVariant input = message.arguments().at(1).value<QDBusVariant>().variant();
    QByteArray clientKey;
    if (algorithm == SecretSessionCipher::DhAlgorithm()) {
        // DH needs the client's public value as a byte array. For plain, the input is ignored and
        // clientKey stays empty.
        if (input.metaType() != QMetaType::fromType<QByteArray>())
            return fail(message, SecretErrors::InvalidArgs(),
                        QStringLiteral("The input must be a byte array"));
        clientKey = input.toByteArray();
    }
    QByteArray output;
    bool unsupported = false;
    std::unique_ptr<SecretSessionCipher> cipher =
        SecretSessionCipher::Open(algorithm, clientKey, &output, &unsupported);
    // Open sets unsupported only for an unknown algorithm name. Any other null result means the DH
    // input was refused.
    if (!cipher)
        return fail(message, unsupported ? SecretErrors::NotSupported() : SecretErrors::InvalidArgs(),
                    unsupported ? QStringLiteral("Algorithm not supported: ") + algorithm
                                : QStringLiteral("The public key is not valid"));
    // The pre-increment numbers session paths from 1, and no number repeats while this object
    // lives.
    const QString path = SecretPaths::Session(++m_nextSession);
    // The session is bound to the caller's bus name. Every later use compares that owner with the
    // sender, so one client cannot use another client's session.
    m_sessions[path] = {message.service(), std::move(cipher)};
    watchPeer(message.service());
    // Plain answers with an empty string inside the variant. DH answers with the service's own
    // public value as bytes.
    const QVariant out =
        algorithm == SecretSessionCipher::PlainAlgorithm() ? QVariant(QString()) : QVariant(output);
    reply(message, {QVariant::fromValue(QDBusVariant(out)), objectPath(path)});
}

void SecretService::searchItems(const QDBusMessage& message, bool onCollection)
{
    if (!checkSignature(message, "a{ss}"))
        return;
    const auto attributes = argumentAs<SecretAttributeMap>(message.arguments().at(0));
    std::vector<SecretItemStore::Summary> found;
    for (auto& item : knownItems()) {
        bool all = true;
        // An item matches when it has every requested name with an equal value. contains is needed
        // because value() returns "" for an absent name: a search for {"user": ""} must not match
        // an item that has no "user" attribute. An empty search map matches every item.
        for (auto it = attributes.cbegin(); all && it != attributes.cend(); ++it)
            all = item.block.attributes.value(it.key(), QString()) == it.value() &&
                  item.block.attributes.contains(it.key());
        if (all)
            found.push_back(item);
    }
    const QStringList paths = itemPaths(found);
    // The collection's SearchItems returns one list. The service's returns an unlocked list and a
    // locked list, and every match goes into one or the other by the current lock state.
    if (onCollection)
        return reply(message, {pathList(paths)});
    if (unlocked())
        reply(message, {pathList(paths), pathList({})});
    else
        reply(message, {pathList({}), pathList(paths)});
}

void SecretService::unlock(const QDBusMessage& message)
{
    if (!checkSignature(message, "ao"))
        return;
    QStringList objects;
    // Only the collection, the default alias, or a path that parses as an item key is kept; other
    // paths are dropped without an error. Item paths are not checked against the store.
    for (const QDBusObjectPath& path : argumentAs<ObjectPathList>(message.arguments().at(0)))
        if (path.path() == SecretPaths::Collection() || path.path() == SecretPaths::DefaultAlias() ||
            SecretPaths::ItemKey(path.path()) >= 0)
            objects.append(path.path());
    // When the database is already open, all kept objects come back unlocked at once with no
    // prompt.
    if (unlocked())
        return reply(message, {pathList(objects), objectPath(SecretPaths::NoObject())});
    // When locked, the caller gets an empty list and a prompt that remembers the objects and the
    // caller; shown starts false.
    const QString prompt = SecretPaths::Prompt(++m_nextPrompt);
    m_prompts[prompt] = {message.service(), objects, false};
    watchPeer(message.service());
    reply(message, {pathList({}), objectPath(prompt)});
}

void SecretService::lock(const QDBusMessage& message)
{
    // Every path given is echoed back, even unknown ones. The reply does not wait for the host to
    // finish locking.
    if (!checkSignature(message, "ao"))
        return;
    QStringList objects;
    for (const QDBusObjectPath& path : argumentAs<ObjectPathList>(message.arguments().at(0)))
        objects.append(path.path());
    if (unlocked())
        m_host.LockDatabase();
    reply(message, {pathList(objects), objectPath(SecretPaths::NoObject())});
}

void SecretService::getSecrets(const QDBusMessage& message)
{
    if (!checkSignature(message, "aoo"))
        return;
    const QString session = message.arguments().at(1).value<QDBusObjectPath>().path();
    const auto owned = m_sessions.find(session);
    // The session must exist and belong to the caller. This is checked before the lock state, and
    // the lock state before the item paths.
    if (owned == m_sessions.end() || owned->second.owner != message.service())
        return fail(message, SecretErrors::NoSession(), QStringLiteral("No such session: ") + session);
    if (!unlocked())
        return fail(message, SecretErrors::IsLocked(), QStringLiteral("The collection is locked"));
    std::vector<int> keys;
    for (const QDBusObjectPath& path : argumentAs<ObjectPathList>(message.arguments().at(0))) {
        const int key = SecretPaths::ItemKey(path.path());
        // One bad path fails the whole call before any access question is asked, so [item 5, "/x"]
        // replies NoSuchObject for "/x" and returns nothing.
        if (key < 0 || !itemExists(key))
            return fail(message, SecretErrors::NoSuchObject(),
                        QStringLiteral("No such item: ") + path.path());
        keys.push_back(key);
    }
    // message, session and keys are captured by copy because proceed may run after getSecrets has
    // returned.
    withAccess(message, keys, [this, message, session, keys] {
        SecretsByItem secrets;
        for (int key : keys) {
            QVariant sealed;
            // sealSecret checks the item and session again, since either may be gone by the time
            // the host answers. It has already replied on failure, so this returns without a
            // second reply.
            if (!sealSecret(message, session, key, &sealed))
                return;
            secrets.insert(QDBusObjectPath(SecretPaths::Item(key)), sealed.value<SecretStruct>());
        }
        reply(message, {QVariant::fromValue(secrets)});
    });
}

// ---- collection ----

void SecretService::collectionCall(const QDBusMessage& message)
{
    const QString member = message.member();
    try {
        if (member == QLatin1String("SearchItems"))
            return searchItems(message, true);
        if (member == QLatin1String("CreateItem"))
            return createItem(message);
        if (member == QLatin1String("Delete"))
            return fail(message, SecretErrors::NotSupported(),
                        QStringLiteral("The database is not deleted this way"));
    } catch (const DbError& error) {
        return fail(message, SecretErrors::Failed(), error.message());
    }
    fail(message, SecretErrors::UnknownMethod(), member);
}

void SecretService::createItem(const QDBusMessage& message)
{
    // Expects the properties, then the secret struct (session, parameters, value, content type),
    // then the replace flag.
    if (!checkSignature(message, "a{sv}(oayays)b"))
        return;
    if (!unlocked())
        return fail(message, SecretErrors::IsLocked(), QStringLiteral("The collection is locked"));
    const QVariantMap properties = argumentAs<QVariantMap>(message.arguments().at(0));
    const bool replace = message.arguments().at(2).toBool();
    QString label;
    SecretAttributeMap attributes;
    // Property names other than Label and Attributes are ignored. Without a Label the item gets an
    // empty label.
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) {
        if (it.key() == QLatin1String("org.freedesktop.Secret.Item.Label")) {
            if (it.value().metaType() != QMetaType::fromType<QString>())
                return fail(message, SecretErrors::InvalidArgs(),
                            QStringLiteral("The label must be a string"));
            label = it.value().toString();
        } else if (it.key() == QLatin1String("org.freedesktop.Secret.Item.Attributes")) {
            // The attributes must still be marshalled with exactly a{ss}. A plain value gives an
            // empty signature, and a map of another type gives a different one, so both are
            // refused.
            if (signatureOf(it.value()) != QLatin1String("a{ss}"))
                return fail(message, SecretErrors::InvalidArgs(),
                            QStringLiteral("The attributes must be a{ss}"));
            attributes = argumentAs<SecretAttributeMap>(it.value());
        }
    }
    // Labels and attributes are checked before the secret is decrypted.
    if (!attributesValid(attributes))
        return fail(message, SecretErrors::InvalidArgs(), QStringLiteral("An attribute name is empty"));
    if (label.size() > SecretItemStore::MaxLabelLength())
        return fail(message, SecretErrors::InvalidArgs(), QStringLiteral("The label is too long"));
    QByteArray secret;
    QString contentType;
    // openSecret has already replied with the error when it returns false.
    if (!openSecret(message, message.arguments().at(1), &secret, &contentType))
        return;

    // With replace set, the first listed item whose attribute map is exactly equal (same names and
    // values, no extras) is replaced. Without replace, or with no match, a new item is made even
    // if another item has the same attributes.
    int existing = -1;
    if (replace)
        for (const auto& item : m_store.List())
            if (item.block.attributes == attributes) {
                existing = item.key;
                break;
            }
    const QString program = programOf(message.service());
    if (existing < 0) {
        SecretNotesBlock block;
        block.attributes = attributes;
        block.contentType = contentType;
        // The program that made the item may use it.
        if (!program.isEmpty())
            block.allowedPrograms.append(program);
        QString error;
        SecretItemStore::SaveResult result;
        const int key = m_store.Create(label, secret, block, &error, &result);
        // A negative key means nothing was stored; result and error say why.
        if (key < 0)
            return failSave(message, result, error);
        m_lockedIndex.clear();
        itemSignal(QStringLiteral("ItemCreated"), key);
        // A new item needs no access question and no prompt.
        return reply(message, {objectPath(SecretPaths::Item(key)), objectPath(SecretPaths::NoObject())});
    }
    // Replacing an item needs the caller to have access to it first. The label, secret and content
    // type are captured for when the answer comes.
    withAccess(message, {existing}, [this, message, existing, label, secret, contentType] {
        TPellora_Main entry;
        // The item can be deleted while the host is asked.
        if (!m_store.Load(existing, &entry))
            return fail(message, SecretErrors::NoSuchObject(), QStringLiteral("The item is gone"));
        // The existing block keeps its attributes and allowed programs. Only the content type and
        // the modified time change, and the title becomes the new label.
        SecretNotesBlock block = SecretNotesBlock::Read(entry.Comment());
        block.contentType = contentType;
        block.modified = QDateTime::currentSecsSinceEpoch();
        entry.SetTitle(label);
        const bool changed = SecretItemStore::PutSecret(entry, QString::fromUtf8(secret));
        QString error;
        // PutSecret's result goes to Save as its changed flag.
        const auto result = m_store.Save(entry, block, changed, &error);
        if (result != SecretItemStore::SaveResult::Saved)
            return failSave(message, result, error);
        itemSignal(QStringLiteral("ItemChanged"), existing);
        reply(message, {objectPath(SecretPaths::Item(existing)), objectPath(SecretPaths::NoObject())});
    });
}

bool SecretService::openSecret(const QDBusMessage& message, const QVariant& argument, QByteArray* secret,
                               QString* contentType)
{
    // The checks run in order: session ownership, sealed size, decryption, plain size, then UTF-8.
    const SecretStruct sealed = argumentAs<SecretStruct>(argument);
    const auto session = m_sessions.find(sealed.session.path());
    if (session == m_sessions.end() || session->second.owner != message.service()) {
        fail(message, SecretErrors::NoSession(), QStringLiteral("No such session: ") + sealed.session.path());
        return false;
    }
    // The extra 16 bytes allow for AES-CBC padding: a secret of exactly 1 MiB seals to 1 MiB plus
    // one full 16-byte block. Oversized input is refused before any decryption. With plain, the
    // value is the secret itself, so values up to 16 bytes over the limit are caught by the check
    // after decryption.
    if (sealed.value.size() > kMaxSecretBytes + 16) {
        fail(message, SecretErrors::InvalidArgs(), QStringLiteral("The secret is larger than 1 MiB"));
        return false;
    }
    // AES refuses a wrong IV length, a partial block or bad padding. Plain always succeeds.
    if (!session->second.cipher->Unseal(sealed.parameters, sealed.value, secret)) {
        fail(message, SecretErrors::InvalidArgs(),
             QStringLiteral("The secret does not decrypt in this session"));
        return false;
    }
    if (secret->size() > kMaxSecretBytes) {
        fail(message, SecretErrors::InvalidArgs(), QStringLiteral("The secret is larger than 1 MiB"));
        return false;
    }
    // An entry's password is text: a secret that is no UTF-8 text would not come back as it went in.
    if (secret->contains('\0') || QString::fromUtf8(*secret).toUtf8() != *secret) {
        // For example, a lone 0xFF byte decodes to the replacement character, which encodes back
        // as three different bytes, so the round trip does not match.
        fail(message, SecretErrors::InvalidArgs(), QStringLiteral("The secret is not UTF-8 text"));
        return false;
    }
    *contentType = sealed.contentType;
    return true;
}

bool SecretService::sealSecret(const QDBusMessage& message, const QString& sessionPath, int key,
                               QVariant* sealed)
{
    // The item is looked up before the session, so a vanished item reports NoSuchObject even when
    // the session is also bad.
    TPellora_Main entry;
    if (!m_store.Load(key, &entry)) {
        fail(message, SecretErrors::NoSuchObject(),
             QStringLiteral("No such item: ") + SecretPaths::Item(key));
        return false;
    }
    const auto session = m_sessions.find(sessionPath);
    if (session == m_sessions.end() || session->second.owner != message.service()) {
        fail(message, SecretErrors::NoSession(), QStringLiteral("No such session: ") + sessionPath);
        return false;
    }
    const QString contentType = SecretNotesBlock::Read(entry.Comment()).contentType;
    SecretStruct secret;
    secret.session = QDBusObjectPath(sessionPath);
    // An item saved without a content type is sent as text/plain.
    secret.contentType = contentType.isEmpty() ? QStringLiteral("text/plain") : contentType;
    // The stored password is text and is sent as its UTF-8 bytes.
    session->second.cipher->Seal(SecretItemStore::SecretOf(entry).toUtf8(), &secret.parameters,
                                 &secret.value);
    *sealed = QVariant::fromValue(secret);
    return true;
}
