/*
 * Serves the freedesktop Secret Service D-Bus interfaces over the item store, as a virtual object
 * that receives calls for a whole path subtree. Start claims the bus name and registers the
 * subtree; handleMessage marks each call as answered later and hands it to dispatch on the
 * object's own thread, which routes it by path and interface to the service, collection, item,
 * session or prompt handlers. Sessions, prompts and pending access questions sit in maps tagged
 * with the client's bus name, and a name watcher drops a client's share of all three when it
 * leaves. The lock state follows the host and SetLocked: unlocking completes the prompts already
 * shown, and withAccess puts the host's question before any listed item is used unless the calling
 * program is already allowed.
 */
#include "integration/secretservice/SecretService.h"

#include "integration/secretservice/SecretDbusTypes.h"
#include "integration/secretservice/SecretServicePaths.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QThread>

namespace {

// Calls that carry no interface name are accepted by the handler for the matching path; these
// names are compared against the interface a call does carry.
const char* const kServiceInterface = "org.freedesktop.Secret.Service";
const char* const kCollectionInterface = "org.freedesktop.Secret.Collection";
const char* const kItemInterface = "org.freedesktop.Secret.Item";
const char* const kSessionInterface = "org.freedesktop.Secret.Session";
const char* const kPromptInterface = "org.freedesktop.Secret.Prompt";
const char* const kPropertiesInterface = "org.freedesktop.DBus.Properties";

} // namespace

// Paths under either the collection or the default alias are accepted: base + "/12" gives 12,
// while base + "/012", base + "/+12" and base + "/-1" give -1.
int SecretPaths::ItemKey(const QString& path)
{
    for (const QString& base : {Collection(), DefaultAlias()}) {
        // Requiring the slash keeps a path that merely starts with the base's letters, or equals
        // the base, from being read as an item.
        if (!path.startsWith(base + QLatin1Char('/')))
            continue;
        bool ok = false;
        const QString tail = path.mid(base.size() + 1);
        const int key = tail.toInt(&ok);
        // Only the form we hand out: no signs, no leading zeros.
        if (ok && key >= 0 && tail == QString::number(key))
            return key;
    }
    return -1;
}

SecretService::SecretService(SecretServiceHost& host, const QString& group, QObject* parent)
    : QDBusVirtualObject(parent), m_host(host), m_store(group), m_bus(QString())
{
    // The custom D-Bus types are registered before any message can carry them.
    RegisterSecretDbusTypes();
    m_locked = !m_host.IsUnlocked();
}

SecretService::~SecretService()
{
    // Stop returns at once when the service never started or has already stopped.
    Stop();
}

SecretService::StartResult SecretService::Start(const QDBusConnection& bus)
{
    // A second Start changes nothing and reports success.
    if (m_running)
        return StartResult::Started;
    if (!bus.isConnected())
        return StartResult::NoBus;
    m_bus = bus;
    QDBusConnectionInterface* daemon = m_bus.interface();
    // The name is checked first so that a taken name reports NameTaken before anything is
    // registered.
    if (daemon->isServiceRegistered(SecretPaths::ServiceName()).value())
        return StartResult::NameTaken;
    // SubPath hands this object the calls to every path below the service path, which dispatch
    // then sorts.
    if (!m_bus.registerVirtualObject(SecretPaths::Service(), this, QDBusConnection::SubPath))
        return StartResult::NoBus;
    // With DontQueueService and DontAllowReplacement the request fails at once when another
    // process owns the name, rather than waiting in a queue or being taken over later.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> owned =
        daemon->registerService(SecretPaths::ServiceName(), QDBusConnectionInterface::DontQueueService,
                                QDBusConnectionInterface::DontAllowReplacement);
    if (!owned.isValid() || owned.value() != QDBusConnectionInterface::ServiceRegistered) {
        // The object registration is undone so a failed Start leaves nothing on the bus: an
        // invalid reply means NoBus, a valid refusal NameTaken.
        m_bus.unregisterObject(SecretPaths::Service(), QDBusConnection::UnregisterTree);
        return owned.isValid() ? StartResult::NameTaken : StartResult::NoBus;
    }
    // The watcher starts with no services; watchPeer adds each client that has a question pending.
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_bus);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &SecretService::peerGone);
    // The lock state is read again because the host may have locked or unlocked since
    // construction.
    m_locked = !m_host.IsUnlocked();
    m_running = true;
    return StartResult::Started;
}

void SecretService::Stop()
{
    if (!m_running)
        return;
    // Clearing the flag first makes queued calls that run afterwards return without doing
    // anything.
    m_running = false;
    // Each host question is cancelled before the map is cleared; a late answer then finds its id
    // gone and does nothing.
    for (const auto& ask : m_asks)
        m_host.CancelAsk(ask.second.hostId);
    m_asks.clear();
    m_sessions.clear();
    m_prompts.clear();
    m_bus.unregisterObject(SecretPaths::Service(), QDBusConnection::UnregisterTree);
    m_bus.interface()->unregisterService(SecretPaths::ServiceName());
    // The watcher is deleted here so a later Start creates a fresh one on the new connection.
    delete m_watcher;
    m_watcher = nullptr;
}

void SecretService::SetLocked(bool locked)
{
    if (locked) {
        // Attributes are no secret: while locked they still find items, whose unlock brings the logon.
        try {
            // The snapshot is taken only while still unlocked, before m_locked changes; a store
            // error is swallowed so locking cannot fail halfway.
            if (unlocked())
                m_lockedIndex = m_store.List();
        } catch (const std::exception&) {
        }
    }
    // The snapshot step above runs even when the state doesn't change.
    if (locked == m_locked)
        return;
    m_locked = locked;
    // While not running, the new state is kept but no signal is sent.
    if (!m_running)
        return;
    // PropertiesChanged carries the interface, the changed properties and an empty list of
    // invalidated names.
    emitSignal(SecretPaths::Collection(), QLatin1String(kPropertiesInterface),
               QStringLiteral("PropertiesChanged"),
               {QString::fromLatin1(kCollectionInterface), QVariantMap{{QStringLiteral("Locked"), locked}},
                QStringList()});
    emitSignal(SecretPaths::Service(), QLatin1String(kServiceInterface), QStringLiteral("CollectionChanged"),
               {QVariant::fromValue(QDBusObjectPath(SecretPaths::Collection()))});
    if (!locked) {
        // Paths are gathered first because completePrompt erases from m_prompts, which would break
        // a loop over the map itself.
        QStringList waiting;
        for (const auto& prompt : m_prompts)
            if (prompt.second.shown)
                waiting.append(prompt.first);
        for (const QString& path : waiting)
            completePrompt(path, false);
    }
}

bool SecretService::unlocked() const
{
    // Either this service's flag or the host being locked makes the collection count as locked.
    return !m_locked && m_host.IsUnlocked();
}

bool SecretService::handleMessage(const QDBusMessage& message, const QDBusConnection&)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    // The delayed reply keeps Qt from answering on its own; each handler sends its own reply or
    // error through reply or fail.
    message.setDelayedReply(true);
    // The database is used from its own thread only.
    if (QThread::currentThread() != thread())
        QMetaObject::invokeMethod(
            this, [this, message] { dispatch(message); }, Qt::QueuedConnection);
    else
        dispatch(message);
    return true;
}

void SecretService::dispatch(const QDBusMessage& message)
{
    // Calls queued before Stop are dropped here without an answer.
    if (!m_running)
        return;
    const QString path = message.path();
    const QString interface = message.interface();
    // Properties calls are routed before any path check, for every path.
    if (interface == QLatin1String(kPropertiesInterface))
        return propertiesCall(message);
    if (path == SecretPaths::Service() &&
        (interface.isEmpty() || interface == QLatin1String(kServiceInterface)))
        return serviceCall(message);
    if ((path == SecretPaths::Collection() || path == SecretPaths::DefaultAlias()) &&
        (interface.isEmpty() || interface == QLatin1String(kCollectionInterface)))
        return collectionCall(message);
    const int key = SecretPaths::ItemKey(path);
    if (key >= 0 && (interface.isEmpty() || interface == QLatin1String(kItemInterface)))
        return itemCall(message, key);
    // Session and prompt paths match only while they are in their maps; once closed or completed
    // they end in NoSuchObject.
    if (m_sessions.count(path) && (interface.isEmpty() || interface == QLatin1String(kSessionInterface)))
        return sessionCall(message);
    if (m_prompts.count(path) && (interface.isEmpty() || interface == QLatin1String(kPromptInterface)))
        return promptCall(message);
    fail(message, SecretErrors::NoSuchObject(), QStringLiteral("No such object or interface: ") + path);
}

void SecretService::reply(const QDBusMessage& message, const QVariantList& arguments)
{
    QDBusMessage answer = message.createReply(arguments);
    // Replies go out on m_bus; handleMessage ignores the connection it is given.
    m_bus.send(answer);
}

void SecretService::fail(const QDBusMessage& message, const QString& name, const QString& text)
{
    m_bus.send(message.createErrorReply(name, text));
}

void SecretService::failSave(const QDBusMessage& message, SecretItemStore::SaveResult result,
                             const QString& text)
{
    // TooLong becomes LimitsExceeded; any other result becomes Failed.
    fail(message,
         result == SecretItemStore::SaveResult::TooLong ? SecretErrors::LimitsExceeded()
                                                        : SecretErrors::Failed(),
         text);
}

void SecretService::itemSignal(const QString& name, int key)
{
    emitSignal(SecretPaths::Collection(), QStringLiteral("org.freedesktop.Secret.Collection"), name,
               {QVariant::fromValue(QDBusObjectPath(SecretPaths::Item(key)))});
    // The host hears of the change after the signal is sent.
    m_host.ItemsChanged();
}

void SecretService::emitSignal(const QString& path, const QString& interface, const QString& name,
                               const QVariantList& args)
{
    QDBusMessage signal = QDBusMessage::createSignal(path, interface, name);
    signal.setArguments(args);
    m_bus.send(signal);
}

bool SecretService::checkSignature(const QDBusMessage& message, const char* signature)
{
    // The whole D-Bus signature must match exactly: Prompt expects "s", so a call with "" or "ss"
    // gets InvalidArgs.
    if (message.signature() == QLatin1String(signature))
        return true;
    fail(message, SecretErrors::InvalidArgs(),
         QStringLiteral("Expected arguments of type (%1), got (%2)")
             .arg(QLatin1String(signature), message.signature()));
    return false;
}

// ---- sessions, prompts, peers ----

void SecretService::sessionCall(const QDBusMessage& message)
{
    // dispatch routes here only when the path is in m_sessions, so find cannot miss.
    auto session = m_sessions.find(message.path());
    // Only the bus name that opened the session may close it.
    if (session->second.owner != message.service())
        return fail(message, SecretErrors::NoSession(),
                    QStringLiteral("The session belongs to another client"));
    if (message.member() != QLatin1String("Close"))
        return fail(message, SecretErrors::UnknownMethod(), message.member());
    if (!checkSignature(message, ""))
        return;
    m_sessions.erase(session);
    reply(message, {});
}

void SecretService::promptCall(const QDBusMessage& message)
{
    auto prompt = m_prompts.find(message.path());
    if (prompt->second.owner != message.service())
        return fail(message, SecretErrors::NoSuchObject(),
                    QStringLiteral("The prompt belongs to another client"));
    if (message.member() == QLatin1String("Prompt")) {
        if (!checkSignature(message, "s"))
            return;
        // shown is set before the reply, so an unlock that comes later completes this prompt
        // through SetLocked.
        prompt->second.shown = true;
        reply(message, {});
        // When already unlocked the prompt completes right after the reply; otherwise completion
        // waits for SetLocked(false).
        if (unlocked())
            completePrompt(message.path(), false);
        else
            m_host.BringLogonForward();
        return;
    }
    if (message.member() == QLatin1String("Dismiss")) {
        if (!checkSignature(message, ""))
            return;
        reply(message, {});
        completePrompt(message.path(), true);
        return;
    }
    fail(message, SecretErrors::UnknownMethod(), message.member());
}

void SecretService::completePrompt(const QString& path, bool dismissed)
{
    auto prompt = m_prompts.find(path);
    // A prompt already completed, dismissed or removed with its client is ignored.
    if (prompt == m_prompts.end())
        return;
    ObjectPathList objects;
    if (!dismissed)
        for (const QString& object : prompt->second.objects)
            objects.append(QDBusObjectPath(object));
    // The prompt is erased before the signal, so its path no longer dispatches once Completed is
    // sent.
    m_prompts.erase(prompt);
    // Completed carries the dismissed flag and the object list wrapped in a variant; a dismissal
    // sends an empty list.
    emitSignal(path, QLatin1String(kPromptInterface), QStringLiteral("Completed"),
               {dismissed, QVariant::fromValue(QDBusVariant(QVariant::fromValue(objects)))});
}

QString SecretService::programOf(const QString& peer) const
{
    const QDBusReply<uint> pid = m_bus.interface()->servicePid(peer);
    // With no valid process id the program is empty, and withAccess then asks about every item.
    if (!pid.isValid() || pid.value() == 0)
        return QString();
    // The process's /proc exe link names its executable; symLinkTarget gives an empty string when
    // the link cannot be read.
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid.value()));
}

void SecretService::watchPeer(const QString& peer)
{
    // Before Start the watcher is null and nothing happens; a client that is already watched is
    // not added twice.
    if (m_watcher && !m_watcher->watchedServices().contains(peer))
        m_watcher->addWatchedService(peer);
}

void SecretService::peerGone(const QString& peer)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();)
        it = it->second.owner == peer ? m_sessions.erase(it) : std::next(it);
    for (auto it = m_prompts.begin(); it != m_prompts.end();)
        it = it->second.owner == peer ? m_prompts.erase(it) : std::next(it);
    for (auto it = m_asks.begin(); it != m_asks.end();) {
        if (it->second.owner == peer) {
            // The host's question is cancelled before the entry goes, so a later answer for it
            // finds nothing to do.
            m_host.CancelAsk(it->second.hostId);
            it = m_asks.erase(it);
        } else {
            ++it;
        }
    }
    if (m_watcher)
        m_watcher->removeWatchedService(peer);
}

void SecretService::withAccess(const QDBusMessage& message, const std::vector<int>& keys,
                               const std::function<void()>& proceed)
{
    // The program is looked up once per call and reused for every key.
    const QString program = programOf(message.service());
    std::vector<int> asked;
    QStringList labels;
    for (int key : keys) {
        TPellora_Main entry;
        if (!m_store.Load(key, &entry))
            continue; // the call itself says the item is gone
        // An item is skipped only on an exact path match with a non-empty program.
        if (!program.isEmpty() && SecretNotesBlock::Read(entry.Comment()).allowedPrograms.contains(program))
            continue;
        asked.push_back(key);
        labels.append(entry.Title());
    }
    if (asked.empty())
        return proceed();

    // Ask ids count up from 1 and are never reused.
    const int askId = ++m_nextAsk;
    const QString owner = message.service();
    // Watching the client lets its disconnect cancel the question through peerGone.
    watchPeer(owner);
    QPointer<SecretService> self(this);
    // hostId stays -1 until AskAccess returns.
    m_asks[askId] = {owner, -1};
    const int hostId = m_host.AskAccess(
        program, labels, [self, askId, message, program, asked, proceed](SecretServiceHost::Answer answer) {
            // A client that went away, or a service stopped meanwhile, gets nothing and changes nothing.
            if (!self || !self->m_asks.count(askId))
                return;
            // The entry is erased before any work, so a second answer to the same question is
            // ignored.
            self->m_asks.erase(askId);
            // The lock is checked again because the answer can arrive after the collection was
            // locked.
            if (!self->unlocked())
                return self->fail(message, SecretErrors::IsLocked(),
                                  QStringLiteral("The collection is locked"));
            if (answer == SecretServiceHost::Answer::Deny)
                return self->fail(message, SecretErrors::AccessDenied(),
                                  QStringLiteral("The user did not allow this program to use the item"));
            // AllowAlways without a known program behaves like a one-time allow.
            if (answer == SecretServiceHost::Answer::AllowAlways && !program.isEmpty()) {
                for (int key : asked) {
                    TPellora_Main entry;
                    // Each entry is loaded again because it may have changed or gone while the
                    // question was open.
                    if (!self->m_store.Load(key, &entry))
                        continue;
                    SecretNotesBlock block = SecretNotesBlock::Read(entry.Comment());
                    block.allowedPrograms.append(program);
                    QString error;
                    // passwordChanged is false: only the notes change, so no history entry is
                    // made.
                    const auto result = self->m_store.Save(entry, block, false, &error);
                    // Notes too full for one more line: the answer holds this once.
                    if (result == SecretItemStore::SaveResult::Failed)
                        return self->fail(message, SecretErrors::Failed(), error);
                }
            }
            // proceed runs only after every save has gone through or been passed over.
            proceed();
        });
    // An answer given at once has run (and taken the question away) already.
    const auto pending = m_asks.find(askId);
    // The host id is stored only while the question is still pending, so Stop and peerGone can
    // cancel it.
    if (pending != m_asks.end())
        pending->second.hostId = hostId;
}
