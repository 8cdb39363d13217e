/*
 * Keeps the browser associations as a list of id and key pairs, and turns it to and from a compact
 * JSON array of objects with an "id" and a Base64 "key". FromJson drops entries with no id or with
 * a key that is not 32 bytes, and text that is not a JSON array yields an empty list. add keeps
 * ids unique, while matches and remove look entries up by id.
 */
#include "integration/browser/BrowserAssociations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

BrowserAssociations BrowserAssociations::FromJson(const QByteArray& json)
{
    BrowserAssociations result;
    const QJsonArray list = QJsonDocument::fromJson(json).array();
    for (const QJsonValue& value : list) {
        const QJsonObject item = value.toObject();
        BrowserAssociation association;
        association.id = item.value(QStringLiteral("id")).toString();
        // Decoding is lenient here; a bad key is caught by the size test below.
        association.idKey = QByteArray::fromBase64(item.value(QStringLiteral("key")).toString().toLatin1());
        if (!association.id.isEmpty() && association.idKey.size() == 32)
            result.m_list.push_back(association);
    }
    return result;
}

QByteArray BrowserAssociations::toJson() const
{
    QJsonArray list;
    for (const BrowserAssociation& association : m_list) {
        QJsonObject item;
        item.insert(QStringLiteral("id"), association.id);
        item.insert(QStringLiteral("key"), QString::fromLatin1(association.idKey.toBase64()));
        list.append(item);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

bool BrowserAssociations::matches(const QString& id, const QByteArray& idKey) const
{
    for (const BrowserAssociation& association : m_list) {
        // The first entry with this id decides, and it matches only if its key is equal.
        if (association.id == id)
            return association.idKey == idKey;
    }
    return false;
}

QString BrowserAssociations::add(const QString& id, const QByteArray& idKey)
{
    QString name = id;
    auto taken = [this](const QString& candidate) {
        for (const BrowserAssociation& association : m_list) {
            if (association.id == candidate)
                return true;
        }
        return false;
    };
    // A taken id gets a numbered suffix: if "Laptop" and "Laptop (2)" exist, the new one becomes
    // "Laptop (3)".
    for (int n = 2; taken(name); ++n)
        name = id + QStringLiteral(" (%1)").arg(n);
    m_list.push_back({name, idKey});
    return name;
}

bool BrowserAssociations::remove(const QString& id)
{
    // Removes only the first entry with the id, and returns true when one was found.
    for (auto it = m_list.begin(); it != m_list.end(); ++it) {
        if (it->id == id) {
            m_list.erase(it);
            return true;
        }
    }
    return false;
}
