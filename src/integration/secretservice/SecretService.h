#pragma once

#include "integration/secretservice/SecretItemStore.h"
#include "integration/secretservice/SecretServiceHost.h"
#include "integration/secretservice/SecretSessionCipher.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QMap>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QDBusServiceWatcher;

// The desktop keyring API (org.freedesktop.secrets) over the open database: one collection (alias
// "default") whose items are the entries of one group. Every call is checked here: the signature,
// the object, the caller's own session, the lock state; the first use of an item by a program asks
// the host. Runs on the thread that made it; all calls arrive there.
class SecretService : public QDBusVirtualObject
{
    Q_OBJECT

public:
    SecretService(SecretServiceHost& host, const QString& group, QObject* parent = nullptr);
    ~SecretService() override;

    enum class StartResult
    {
        Started,
        NameTaken, // another provider owns the name
        NoBus
    };
    // Owns the name on this bus and serves the objects. Nothing is registered when the name is taken.
    StartResult Start(const QDBusConnection& bus);
    // Gives the name back; open sessions and questions end.
    void Stop();
    bool IsRunning() const { return m_running; }

    // The host calls it before the database closes (the attributes stay searchable while locked) and
    // after it opened again (waiting unlock prompts complete).
    void SetLocked(bool locked);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Session
    {
        QString owner;
        std::unique_ptr<SecretSessionCipher> cipher;
    };
    struct Prompt
    {
        QString owner;
        QStringList objects; // what an unlock prompt unlocks
        bool shown = false;
    };
    struct Ask
    {
        QString owner;
        int hostId = 0;
    };

    void dispatch(const QDBusMessage& message);
    void reply(const QDBusMessage& message, const QVariantList& arguments);
    void fail(const QDBusMessage& message, const QString& name, const QString& text);
    // The error of a save that stored nothing: too long for an item, or the database's.
    void failSave(const QDBusMessage& message, SecretItemStore::SaveResult result, const QString& text);
    void emitSignal(const QString& path, const QString& interface, const QString& name,
                    const QVariantList& args);
    bool checkSignature(const QDBusMessage& message, const char* signature);
    // The collection's ItemCreated, ItemDeleted or ItemChanged; the host hears of it too.
    void itemSignal(const QString& name, int key);

    // Service interface.
    void serviceCall(const QDBusMessage& message);
    void openSession(const QDBusMessage& message);
    void searchItems(const QDBusMessage& message, bool onCollection);
    void unlock(const QDBusMessage& message);
    void lock(const QDBusMessage& message);
    void getSecrets(const QDBusMessage& message);
    // Collection interface.
    void collectionCall(const QDBusMessage& message);
    void createItem(const QDBusMessage& message);
    // Item interface.
    void itemCall(const QDBusMessage& message, int key);
    void deleteItem(const QDBusMessage& message, int key);
    void getSecret(const QDBusMessage& message, int key);
    void setSecret(const QDBusMessage& message, int key);
    // Session and prompt interfaces.
    void sessionCall(const QDBusMessage& message);
    void promptCall(const QDBusMessage& message);
    void completePrompt(const QString& path, bool dismissed);
    // org.freedesktop.DBus.Properties of every object.
    void propertiesCall(const QDBusMessage& message);
    QVariantMap properties(const QString& path, const QString& interface, bool* known);
    void setProperty(const QDBusMessage& message, const QString& path, const QString& name,
                     const QVariant& value);

    // A secret from a client, opened with the caller's own session; false after a reply with the error.
    bool openSecret(const QDBusMessage& message, const QVariant& argument, QByteArray* secret,
                    QString* contentType);
    // A secret sealed for the caller's session; false after a reply with the error.
    bool sealSecret(const QDBusMessage& message, const QString& sessionPath, int key, QVariant* sealed);
    // Runs proceed once the calling program may use these items (asking the host for the ones it may
    // not use yet); replies AccessDenied otherwise. Nothing runs when the caller went away meanwhile.
    void withAccess(const QDBusMessage& message, const std::vector<int>& keys,
                    const std::function<void()>& proceed);
    QString programOf(const QString& peer) const;
    void watchPeer(const QString& peer);
    void peerGone(const QString& peer);

    bool unlocked() const;
    bool itemExists(int key) const;
    // The items as known now (from the database, or from the last look before the lock).
    std::vector<SecretItemStore::Summary> knownItems();
    QStringList itemPaths(const std::vector<SecretItemStore::Summary>& items) const;

    SecretServiceHost& m_host;
    SecretItemStore m_store;
    QDBusConnection m_bus;
    bool m_running = false;
    bool m_locked = false;
    std::map<QString, Session> m_sessions;
    std::map<QString, Prompt> m_prompts;
    std::map<int, Ask> m_asks;
    int m_nextSession = 0;
    int m_nextPrompt = 0;
    int m_nextAsk = 0;
    std::vector<SecretItemStore::Summary> m_lockedIndex;
    QDBusServiceWatcher* m_watcher = nullptr;
};
