#pragma once

#include "integration/browser/BrowserBox.h"
#include "integration/browser/BrowserDatabase.h"
#include "integration/browser/BrowserProtocol.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

// The browser protocol, message by message: key exchange, the nonce rules, the box around every later
// message and the actions. Transport-free: a listener hands in each message a connection brought and
// sends back the answer. Each browser (a client id on a connection) has its own keys, nonces and
// associations, so no client can use what another one proved.
class BrowserHost
{
public:
    BrowserHost(IBrowserDatabase& database, IBrowserPrompts& prompts);
    ~BrowserHost();

    // The answer to one message of that connection (never empty).
    QByteArray handle(quint64 connection, const QByteArray& message);
    // Forgets every client of a closed connection.
    void dropConnection(quint64 connection);
    // The notice for every connection with a client: "database-locked" or "database-unlocked".
    std::vector<std::pair<quint64, QByteArray>> notification(bool locked) const;

private:
    struct Client
    {
        BrowserBox::KeyPair hostKeys;
        QByteArray clientKey;
        // Nonces this session has used either way: none is accepted twice.
        QSet<QByteArray> usedNonces;
        // The association names this client proved (associate or test-associate).
        QSet<QString> proven;
    };
    using ClientId = std::pair<quint64, QString>;

    void dropClient(const ClientId& id);
    QJsonObject changePublicKeys(const ClientId& id, const QJsonObject& request);
    QJsonObject encrypted(const ClientId& id, const QJsonObject& request);
    QJsonObject dispatch(Client& client, const QString& action, const QJsonObject& message, bool* ok);

    QJsonObject databaseHash(Client& client, bool* ok);
    QJsonObject associate(Client& client, const QJsonObject& message, bool* ok);
    QJsonObject testAssociate(Client& client, const QJsonObject& message, bool* ok);
    QJsonObject getLogins(Client& client, const QJsonObject& message, bool* ok);
    QJsonObject setLogin(Client& client, const QJsonObject& message, bool* ok);
    QJsonObject generatePassword(bool* ok);
    QJsonObject databaseGroups(bool* ok);
    QJsonObject createGroup(const QJsonObject& message, bool* ok);

    QString hash() const;
    // True when the request names one of the client's proven associations with its key.
    bool provenKeys(const Client& client, const QJsonObject& message) const;
    // True when one of the client's proven associations is still stored.
    bool associated(const Client& client) const;
    QJsonObject error(const QString& action, BrowserProtocol::Error code, bool* ok) const;

    IBrowserDatabase& m_database;
    IBrowserPrompts& m_prompts;
    std::map<ClientId, Client> m_clients;
    // Groups a client created that hold no entry yet.
    QStringList m_newGroups;
};

// The form of an entry's key in the protocol's uuid fields, and back (-1 when it is none of ours).
QString EntryUuid(int key);
int EntryKeyFromUuid(const QString& uuid);
