// The item objects of the keyring, and the properties and introspection of every object.
#include "integration/secretservice/SecretService.h"

#include "db/DbError.h"
#include "integration/secretservice/SecretDbusTypes.h"
#include "integration/secretservice/SecretServicePaths.h"

#include <QDBusMetaType>
#include <QDateTime>

namespace {

// Wrapping the string in QDBusObjectPath makes it go out as type "o" rather than as a string.
QVariant objectPath(const QString& path)
{
    return QVariant::fromValue(QDBusObjectPath(path));
}

const char* const kItemInterface = "org.freedesktop.Secret.Item";

} // namespace

// Checks run in this order: lock state, item existence, then the member. A locked collection
// therefore answers IsLocked without revealing which items exist. A DbError thrown by a check or a
// handler becomes a Failed error.
void SecretService::itemCall(const QDBusMessage& message, int key)
{
    const QString member = message.member();
    try {
        if (!unlocked())
            return fail(message, SecretErrors::IsLocked(), QStringLiteral("The collection is locked"));
        if (!itemExists(key))
            return fail(message, SecretErrors::NoSuchObject(),
                        QStringLiteral("No such item: ") + message.path());
        if (member == QLatin1String("Delete"))
            return deleteItem(message, key);
        if (member == QLatin1String("GetSecret"))
            return getSecret(message, key);
        if (member == QLatin1String("SetSecret"))
            return setSecret(message, key);
    } catch (const DbError& error) {
        return fail(message, SecretErrors::Failed(), error.message());
    }
    // Reached only when no member matched.
    fail(message, SecretErrors::UnknownMethod(), member);
}

void SecretService::deleteItem(const QDBusMessage& message, int key)
{
    if (!checkSignature(message, ""))
        return;
    // The lambda captures message and key by value, so it does not depend on this call's locals.
    withAccess(message, {key}, [this, message, key] {
        try {
            m_store.Delete(key);
        } catch (const DbError& error) {
            return fail(message, SecretErrors::Failed(), error.message());
        }
        // The cached m_lockedIndex is dropped whenever an item's presence or its label or
        // attributes change.
        m_lockedIndex.clear();
        itemSignal(QStringLiteral("ItemDeleted"), key);
        // The Delete reply is a prompt path; NoObject tells the client that no prompt follows.
        reply(message, {objectPath(SecretPaths::NoObject())});
    });
}

void SecretService::getSecret(const QDBusMessage& message, int key)
{
    if (!checkSignature(message, "o"))
        return;
    // The session must exist and belong to the caller's bus name, so one client cannot read
    // secrets through another client's session.
    const QString session = message.arguments().at(0).value<QDBusObjectPath>().path();
    const auto owned = m_sessions.find(session);
    if (owned == m_sessions.end() || owned->second.owner != message.service())
        return fail(message, SecretErrors::NoSession(), QStringLiteral("No such session: ") + session);
    withAccess(message, {key}, [this, message, session, key] {
        QVariant sealed;
        // When sealSecret returns false, no reply is sent from here.
        if (sealSecret(message, session, key, &sealed))
            reply(message, {sealed});
    });
}

void SecretService::setSecret(const QDBusMessage& message, int key)
{
    if (!checkSignature(message, "(oayays)"))
        return;
    QByteArray secret;
    QString contentType;
    // The secret is decoded before the access check; the lambda then holds its own copies of the
    // secret and content type.
    if (!openSecret(message, message.arguments().at(0), &secret, &contentType))
        return;
    withAccess(message, {key}, [this, message, key, secret, contentType] {
        TPellora_Main entry;
        if (!m_store.Load(key, &entry))
            return fail(message, SecretErrors::NoSuchObject(), QStringLiteral("The item is gone"));
        // The block is read from the entry's notes, and its content type and modified time are
        // updated before the save.
        SecretNotesBlock block = SecretNotesBlock::Read(entry.Comment());
        block.contentType = contentType;
        block.modified = QDateTime::currentSecsSinceEpoch();
        // PutSecret reports whether the secret changed. That result goes to Save as the third
        // argument, where setProperty passes false.
        const bool changed = SecretItemStore::PutSecret(entry, QString::fromUtf8(secret));
        QString error;
        const auto result = m_store.Save(entry, block, changed, &error);
        // Any result other than Saved is reported through failSave together with the error text.
        if (result != SecretItemStore::SaveResult::Saved)
            return failSave(message, result, error);
        itemSignal(QStringLiteral("ItemChanged"), key);
        reply(message, {});
    });
}

// ---- properties ----

QVariantMap SecretService::properties(const QString& path, const QString& interface, bool* known)
{
    *known = true;
    if (path == SecretPaths::Service() && interface == QLatin1String("org.freedesktop.Secret.Service")) {
        return {{QStringLiteral("Collections"),
                 QVariant::fromValue(ObjectPathList{QDBusObjectPath(SecretPaths::Collection())})}};
    }
    // The collection path and the default alias answer with the same properties. Created and
    // Modified are always 0 here.
    if ((path == SecretPaths::Collection() || path == SecretPaths::DefaultAlias()) &&
        interface == QLatin1String("org.freedesktop.Secret.Collection")) {
        ObjectPathList items;
        for (const auto& item : knownItems())
            items.append(QDBusObjectPath(SecretPaths::Item(item.key)));
        return {{QStringLiteral("Items"), QVariant::fromValue(items)},
                {QStringLiteral("Label"), QStringLiteral("Trelvani")},
                {QStringLiteral("Locked"), !unlocked()},
                {QStringLiteral("Created"), QVariant::fromValue<quint64>(0)},
                {QStringLiteral("Modified"), QVariant::fromValue<quint64>(0)}};
    }
    // ItemKey is negative for any path that is not an item path.
    const int key = SecretPaths::ItemKey(path);
    if (key >= 0 && interface == QLatin1String(kItemInterface)) {
        for (const auto& item : knownItems()) {
            if (item.key != key)
                continue;
            return {{QStringLiteral("Locked"), !unlocked()},
                    {QStringLiteral("Label"), item.label},
                    {QStringLiteral("Attributes"), QVariant::fromValue(item.block.attributes)},
                    {QStringLiteral("Created"), QVariant::fromValue<quint64>(item.block.created)},
                    {QStringLiteral("Modified"), QVariant::fromValue<quint64>(item.block.modified)}};
        }
    }
    *known = false;
    // Unknown path or interface: *known is false and the map is empty.
    return {};
}

void SecretService::propertiesCall(const QDBusMessage& message)
{
    const QString member = message.member();
    const QVariantList args = message.arguments();
    try {
        // The member name and the argument signature must both match. The last test below answers
        // only members that are none of Get, GetAll and Set.
        if (member == QLatin1String("Get") && checkSignature(message, "ss")) {
            bool known = false;
            const QVariantMap all = properties(message.path(), args.at(0).toString(), &known);
            if (!known)
                return fail(message, SecretErrors::NoSuchObject(),
                            QStringLiteral("No such object: ") + message.path());
            if (!all.contains(args.at(1).toString()))
                return fail(message, SecretErrors::InvalidArgs(), QStringLiteral("No such property"));
            // The value is wrapped in QDBusVariant so that it travels as type "v".
            return reply(message, {QVariant::fromValue(QDBusVariant(all.value(args.at(1).toString())))});
        }
        if (member == QLatin1String("GetAll") && checkSignature(message, "s")) {
            bool known = false;
            const QVariantMap all = properties(message.path(), args.at(0).toString(), &known);
            if (!known)
                return fail(message, SecretErrors::NoSuchObject(),
                            QStringLiteral("No such object: ") + message.path());
            // A QVariantMap goes out as a{sv}.
            return reply(message, {all});
        }
        // Set's arguments are the interface, the property name and the value; setProperty checks
        // the interface (argument 0).
        if (member == QLatin1String("Set") && checkSignature(message, "ssv"))
            return setProperty(message, message.path(), args.at(1).toString(),
                               args.at(2).value<QDBusVariant>().variant());
        if (member != QLatin1String("Get") && member != QLatin1String("GetAll") &&
            member != QLatin1String("Set"))
            fail(message, SecretErrors::UnknownMethod(), member);
    } catch (const DbError& error) {
        fail(message, SecretErrors::Failed(), error.message());
    }
}

void SecretService::setProperty(const QDBusMessage& message, const QString& path, const QString& name,
                                const QVariant& value)
{
    const int key = SecretPaths::ItemKey(path);
    // Only item properties are writable. Service and collection properties, and any other
    // interface, answer PropertyReadOnly.
    if (key < 0 || message.arguments().at(0).toString() != QLatin1String(kItemInterface))
        return fail(message, SecretErrors::PropertyReadOnly(), name);
    if (!unlocked())
        return fail(message, SecretErrors::IsLocked(), QStringLiteral("The collection is locked"));
    if (!itemExists(key))
        return fail(message, SecretErrors::NoSuchObject(), QStringLiteral("No such item: ") + path);
    QString label;
    SecretAttributeMap attributes;
    if (name == QLatin1String("Label")) {
        // The label must arrive as an actual string, not a value convertible to one, and must be
        // no longer than the store allows.
        if (value.metaType() != QMetaType::fromType<QString>() ||
            value.toString().size() > SecretItemStore::MaxLabelLength())
            return fail(message, SecretErrors::InvalidArgs(),
                        QStringLiteral("The label must be a short string"));
        label = value.toString();
    } else if (name == QLatin1String("Attributes")) {
        // Attributes arrive still marshalled, so their signature is checked as a{ss} before they
        // are cast.
        if (!value.canConvert<QDBusArgument>() ||
            value.value<QDBusArgument>().currentSignature() != QLatin1String("a{ss}"))
            return fail(message, SecretErrors::InvalidArgs(), QStringLiteral("The attributes must be a{ss}"));
        attributes = qdbus_cast<SecretAttributeMap>(value.value<QDBusArgument>());
        if (attributes.contains(QString()))
            return fail(message, SecretErrors::InvalidArgs(), QStringLiteral("An attribute name is empty"));
    } else {
        return fail(message, SecretErrors::PropertyReadOnly(), name);
    }
    // The flag is computed here so the lambda carries only plain values.
    const bool isLabel = name == QLatin1String("Label");
    withAccess(message, {key}, [this, message, key, isLabel, label, attributes] {
        TPellora_Main entry;
        if (!m_store.Load(key, &entry))
            return fail(message, SecretErrors::NoSuchObject(), QStringLiteral("The item is gone"));
        SecretNotesBlock block = SecretNotesBlock::Read(entry.Comment());
        // A label becomes the entry's title. New attributes replace the whole map rather than
        // merging with it.
        if (isLabel)
            entry.SetTitle(label);
        else
            block.attributes = attributes;
        block.modified = QDateTime::currentSecsSinceEpoch();
        QString error;
        // false because the secret itself is unchanged here.
        const auto result = m_store.Save(entry, block, false, &error);
        if (result != SecretItemStore::SaveResult::Saved)
            return failSave(message, result, error);
        m_lockedIndex.clear();
        itemSignal(QStringLiteral("ItemChanged"), key);
        reply(message, {});
    });
}

QString SecretService::introspect(const QString& path) const
{
    // The introspection XML is written out by hand for each object type. The service object lists
    // its methods and the Collections property.
    if (path == SecretPaths::Service())
        return QStringLiteral(
            "<interface name=\"org.freedesktop.Secret.Service\">"
            "<method name=\"OpenSession\"><arg type=\"s\" direction=\"in\"/><arg type=\"v\" "
            "direction=\"in\"/>"
            "<arg type=\"v\" direction=\"out\"/><arg type=\"o\" direction=\"out\"/></method>"
            "<method name=\"CreateCollection\"><arg type=\"a{sv}\" direction=\"in\"/><arg type=\"s\" "
            "direction=\"in\"/>"
            "<arg type=\"o\" direction=\"out\"/><arg type=\"o\" direction=\"out\"/></method>"
            "<method name=\"SearchItems\"><arg type=\"a{ss}\" direction=\"in\"/><arg type=\"ao\" "
            "direction=\"out\"/>"
            "<arg type=\"ao\" direction=\"out\"/></method>"
            "<method name=\"Unlock\"><arg type=\"ao\" direction=\"in\"/><arg type=\"ao\" direction=\"out\"/>"
            "<arg type=\"o\" direction=\"out\"/></method>"
            "<method name=\"Lock\"><arg type=\"ao\" direction=\"in\"/><arg type=\"ao\" direction=\"out\"/>"
            "<arg type=\"o\" direction=\"out\"/></method>"
            "<method name=\"GetSecrets\"><arg type=\"ao\" direction=\"in\"/><arg type=\"o\" "
            "direction=\"in\"/>"
            "<arg type=\"a{o(oayays)}\" direction=\"out\"/></method>"
            "<method name=\"ReadAlias\"><arg type=\"s\" direction=\"in\"/><arg type=\"o\" "
            "direction=\"out\"/></method>"
            "<property name=\"Collections\" type=\"ao\" access=\"read\"/></interface>");
    // The collection and its default alias return the same interface.
    if (path == SecretPaths::Collection() || path == SecretPaths::DefaultAlias())
        return QStringLiteral("<interface name=\"org.freedesktop.Secret.Collection\">"
                              "<method name=\"SearchItems\"><arg type=\"a{ss}\" direction=\"in\"/><arg "
                              "type=\"ao\" direction=\"out\"/></method>"
                              "<method name=\"CreateItem\"><arg type=\"a{sv}\" direction=\"in\"/><arg "
                              "type=\"(oayays)\" direction=\"in\"/>"
                              "<arg type=\"b\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/><arg "
                              "type=\"o\" direction=\"out\"/></method>"
                              "<property name=\"Items\" type=\"ao\" access=\"read\"/><property "
                              "name=\"Label\" type=\"s\" access=\"read\"/>"
                              "<property name=\"Locked\" type=\"b\" access=\"read\"/></interface>");
    // Any path that ItemKey accepts gets the item interface, with Attributes and Label marked
    // readwrite.
    if (SecretPaths::ItemKey(path) >= 0)
        return QStringLiteral("<interface name=\"org.freedesktop.Secret.Item\">"
                              "<method name=\"Delete\"><arg type=\"o\" direction=\"out\"/></method>"
                              "<method name=\"GetSecret\"><arg type=\"o\" direction=\"in\"/><arg "
                              "type=\"(oayays)\" direction=\"out\"/></method>"
                              "<method name=\"SetSecret\"><arg type=\"(oayays)\" direction=\"in\"/></method>"
                              "<property name=\"Locked\" type=\"b\" access=\"read\"/>"
                              "<property name=\"Attributes\" type=\"a{ss}\" access=\"readwrite\"/>"
                              "<property name=\"Label\" type=\"s\" access=\"readwrite\"/>"
                              "<property name=\"Created\" type=\"t\" access=\"read\"/><property "
                              "name=\"Modified\" type=\"t\" access=\"read\"/>"
                              "</interface>");
    // An unknown path gets an empty description.
    return QString();
}
