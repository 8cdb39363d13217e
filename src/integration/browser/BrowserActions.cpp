// The actions of the browser protocol, each on a decrypted message of a client that exchanged keys.
#include "integration/browser/BrowserAssociations.h"
#include "integration/browser/BrowserHost.h"
#include "integration/browser/BrowserSiteLines.h"
#include "integration/browser/SiteMatch.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <algorithm>
#include <cmath>

using BrowserProtocol::Error;

namespace {

// Decodes strictly: text that is not valid Base64, or a value that is not a string, yields an
// empty array, which then fails the callers' key size and equality checks.
QByteArray FromBase64(const QJsonValue& value)
{
    auto decoded =
        QByteArray::fromBase64Encoding(value.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

// A stable group id from the name: the SHA-256 of the lowercased UTF-8 name, cut to its first 32
// hex digits, so "Mail" and "mail" get the same uuid.
QString GroupUuid(const QString& name)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(name.toLower().toUtf8(), QCryptographicHash::Sha256).toHex().left(32));
}

// A matched link with its page score; higher scores are listed first.
struct Match
{
    BrowserLink link;
    int score = 0;
};

} // namespace

// Holds only while an id that the client proved in this session is still among the stored
// associations, so removing an association stops a connected client at its next protected request.
bool BrowserHost::associated(const Client& client) const
{
    if (client.proven.isEmpty())
        return false;
    const BrowserAssociations stored = BrowserAssociations::FromJson(m_database.associations());
    for (const BrowserAssociation& association : stored.all()) {
        if (client.proven.contains(association.id))
            return true;
    }
    return false;
}

// get-databasehash, associate, test-associate and get-logins are handled before the association
// check, and get-logins tests keys itself. Any other name outside the five protected actions
// answers IncorrectAction, so an unknown action never reaches the association test.
QJsonObject BrowserHost::dispatch(Client& client, const QString& action, const QJsonObject& message, bool* ok)
{
    if (action == QLatin1String("get-databasehash"))
        return databaseHash(client, ok);
    if (action == QLatin1String("associate"))
        return associate(client, message, ok);
    if (action == QLatin1String("test-associate"))
        return testAssociate(client, message, ok);
    if (action == QLatin1String("get-logins"))
        return getLogins(client, message, ok);
    if (action != QLatin1String("set-login") && action != QLatin1String("generate-password") &&
        action != QLatin1String("get-database-groups") && action != QLatin1String("create-new-group") &&
        action != QLatin1String("lock-database"))
        return error(action, Error::IncorrectAction, ok);
    // Everything below is for associated clients only.
    if (!associated(client))
        return error(action, Error::AssociationFailed, ok);
    if (action == QLatin1String("set-login"))
        return setLogin(client, message, ok);
    if (action == QLatin1String("generate-password"))
        return generatePassword(ok);
    if (action == QLatin1String("get-database-groups"))
        return databaseGroups(ok);
    if (action == QLatin1String("create-new-group"))
        return createGroup(message, ok);
    // lock-database: the protocol answers a lock with the locked error.
    m_database.lock();
    return error(action, Error::DatabaseNotOpened, ok);
}

// Uses neither the client nor the error flag, since the hash answer has no failure case here.
QJsonObject BrowserHost::databaseHash(Client&, bool*)
{
    QJsonObject answer;
    answer.insert(QStringLiteral("action"), QStringLiteral("hash"));
    answer.insert(QStringLiteral("hash"), hash());
    return answer;
}

QJsonObject BrowserHost::associate(Client& client, const QJsonObject& message, bool* ok)
{
    const QString action = QStringLiteral("associate");
    const QByteArray key = FromBase64(message.value(QStringLiteral("key")));
    const QByteArray idKey = FromBase64(message.value(QStringLiteral("idKey")));
    // The key in the box must be the one this session exchanged: a message relayed from another session
    // cannot ask.
    if (key != client.clientKey || idKey.size() != BrowserBox::kKeyBytes)
        return error(action, Error::AssociationFailed, ok);
    // The prompt shows the first 16 hex digits of the SHA-256 of the id key; an empty or blank
    // name from the prompt cancels.
    const QString fingerprint =
        QString::fromLatin1(QCryptographicHash::hash(idKey, QCryptographicHash::Sha256).toHex().left(16));
    const QString name = m_prompts.associate(fingerprint).trimmed();
    if (name.isEmpty())
        return error(action, Error::ActionCancelledOrDenied, ok);
    BrowserAssociations stored = BrowserAssociations::FromJson(m_database.associations());
    // add gives a name that is already taken a numbered suffix, so the id returned and proven here
    // is the stored one, which may differ from the typed name.
    const QString id = stored.add(name, idKey);
    if (!m_database.storeAssociations(stored.toJson()))
        return error(action, Error::AssociationFailed, ok);
    // The client counts as proven only after the association is stored; a failed store leaves it
    // unproven.
    client.proven.insert(id);
    QJsonObject answer;
    answer.insert(QStringLiteral("hash"), hash());
    answer.insert(QStringLiteral("id"), id);
    return answer;
}

QJsonObject BrowserHost::testAssociate(Client& client, const QJsonObject& message, bool* ok)
{
    const QString id = message.value(QStringLiteral("id")).toString();
    const QByteArray key = FromBase64(message.value(QStringLiteral("key")));
    const BrowserAssociations stored = BrowserAssociations::FromJson(m_database.associations());
    // matches compares the key stored under this id; an empty or unknown id fails, as does a key
    // that failed to decode.
    if (id.isEmpty() || !stored.matches(id, key))
        return error(QStringLiteral("test-associate"), Error::AssociationFailed, ok);
    // Proving another id adds to the set, so a client may hold several.
    client.proven.insert(id);
    QJsonObject answer;
    answer.insert(QStringLiteral("hash"), hash());
    answer.insert(QStringLiteral("id"), id);
    return answer;
}

QJsonObject BrowserHost::getLogins(Client& client, const QJsonObject& message, bool* ok)
{
    const QString action = QStringLiteral("get-logins");
    // provenKeys decides whether the message names keys that this client may use; nothing below
    // runs without it.
    if (!provenKeys(client, message))
        return error(action, Error::AssociationFailed, ok);
    const QString url = message.value(QStringLiteral("url")).toString();
    if (url.trimmed().isEmpty())
        return error(action, Error::NoUrlProvided, ok);
    const SitePage page(url);
    // An address that SitePage cannot parse is answered as no logins found, not as a missing URL.
    if (!page.valid())
        return error(action, Error::NoLoginsFound, ok);

    std::vector<Match> matches;
    // links takes the page's hints to narrow the candidates; each link is scored against the page,
    // and only a positive score counts as a match.
    for (BrowserLink& link : m_database.links(page.linkHints())) {
        const int score = page.score(link.url);
        if (score > 0)
            matches.push_back({std::move(link), score});
    }
    // Higher scores come first, and equal scores are ordered by title, ignoring case; stable_sort
    // keeps the database order for titles that compare equal.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.link.title.compare(b.link.title, Qt::CaseInsensitive) < 0;
    });

    const bool noMatch = matches.empty();
    // Only the matched entries are decrypted; the site's remembered decision is in each one's notes.
    struct Candidate
    {
        Match match;
        BrowserSecret secret;
        size_t rank;
    };
    std::vector<Candidate> allowed;
    std::vector<Candidate> undecided;
    for (size_t i = 0; i < matches.size(); ++i) {
        // rank remembers the place in this order, so allowed and newly allowed candidates can be
        // merged back into it later.
        Candidate candidate{std::move(matches[i]), {}, i};
        // An entry whose secret cannot be read is dropped quietly and is neither offered nor asked
        // about.
        if (!m_database.readSecret(candidate.match.link.key, &candidate.secret))
            continue;
        // The entry's notes may hold a decision for this host: allowed entries are sent, denied
        // ones are dropped, and undecided ones go to the prompt.
        switch (BrowserSiteLines::For(candidate.secret.notes, page.host())) {
        case BrowserSiteLines::Decision::Allow:
            allowed.push_back(std::move(candidate));
            break;
        case BrowserSiteLines::Decision::None:
            undecided.push_back(std::move(candidate));
            break;
        case BrowserSiteLines::Decision::Deny:
            break;
        }
    }
    if (!undecided.empty()) {
        QStringList titles;
        for (const Candidate& candidate : undecided)
            titles.append(candidate.match.link.title);
        // One prompt covers all undecided entries of the page and lists their titles.
        const IBrowserPrompts::SiteAnswer answer = m_prompts.allowSite(page.host(), titles);
        if (answer.remember) {
            const auto decision =
                answer.allow ? BrowserSiteLines::Decision::Allow : BrowserSiteLines::Decision::Deny;
            // With remember set, the answer (allow or deny) is written into each undecided entry's
            // notes, so the next request for this host is decided without asking.
            for (const Candidate& candidate : undecided)
                m_database.writeNotes(candidate.match.link.key,
                                      BrowserSiteLines::Put(candidate.secret.notes, page.host(), decision));
        }
        if (answer.allow) {
            for (Candidate& candidate : undecided)
                allowed.push_back(std::move(candidate));
            // Sorting by rank puts the appended entries back in place: allowed ranks 0 and 3 plus
            // undecided rank 1 give 0, 1, 3.
            std::stable_sort(allowed.begin(), allowed.end(),
                             [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
        }
    }
    if (allowed.empty())
        return error(action, noMatch ? Error::NoLoginsFound : Error::ActionCancelledOrDenied, ok);

    QJsonArray entries;
    for (const Candidate& candidate : allowed) {
        QJsonObject entry;
        entry.insert(QStringLiteral("login"), candidate.secret.userName);
        entry.insert(QStringLiteral("name"), candidate.match.link.title);
        entry.insert(QStringLiteral("password"), candidate.secret.password);
        entry.insert(QStringLiteral("uuid"), EntryUuid(candidate.match.link.key));
        entry.insert(QStringLiteral("group"), candidate.match.link.group);
        entry.insert(QStringLiteral("stringFields"), QJsonArray());
        entries.append(entry);
    }
    QJsonObject answer;
    // The count goes out as a string, not as a JSON number.
    answer.insert(QStringLiteral("count"), QString::number(entries.size()));
    answer.insert(QStringLiteral("entries"), entries);
    answer.insert(QStringLiteral("hash"), hash());
    // The id answered is the first one that the client's proven set yields.
    answer.insert(QStringLiteral("id"), *client.proven.begin());
    return answer;
}

QJsonObject BrowserHost::setLogin(Client& client, const QJsonObject& message, bool* ok)
{
    const QString action = QStringLiteral("set-login");
    const QString id = message.value(QStringLiteral("id")).toString();
    // Unlike get-logins, the id here must have been proven by this client, not merely be stored.
    if (!client.proven.contains(id))
        return error(action, Error::AssociationFailed, ok);
    const SitePage page(message.value(QStringLiteral("url")).toString());
    if (!page.valid())
        return error(action, Error::NoUrlProvided, ok);
    const QString login = message.value(QStringLiteral("login")).toString();
    const QString password = message.value(QStringLiteral("password")).toString();
    const QString uuid = message.value(QStringLiteral("uuid")).toString();

    bool saved = false;
    if (!uuid.isEmpty()) {
        // Only an entry that serves this very page may get a new password from it.
        const int key = EntryKeyFromUuid(uuid);
        BrowserLink target;
        // The uuid's entry must be among the links that score above zero for this page; target
        // stays default-constructed when none does, and a negative key is taken as not found.
        for (BrowserLink& link : m_database.links(page.linkHints())) {
            if (link.key == key && page.score(link.url) > 0) {
                target = std::move(link);
                break;
            }
        }
        if (target.key < 0)
            return error(action, Error::NoValidUuidProvided, ok);
        // The prompt gets the entry's title and true here, but the host as title and false for a
        // new entry.
        if (!m_prompts.allowSave(page.host(), login, target.title, true))
            return error(action, Error::ActionCancelledOrDenied, ok);
        saved = m_database.setPassword(target.key, password);
    } else {
        BrowserLink link;
        // A new entry is titled with the host, linked to the page origin, and placed in the group
        // the message names, trimmed.
        link.title = page.host();
        link.url = page.origin();
        link.group = message.value(QStringLiteral("group")).toString().trimmed();
        if (!m_prompts.allowSave(page.host(), login, link.title, false))
            return error(action, Error::ActionCancelledOrDenied, ok);
        // addEntry gives a negative result on failure; on success the group now exists through the
        // entry, so it leaves the session's list of new groups.
        saved = m_database.addEntry(link, login, password) >= 0;
        if (saved)
            m_newGroups.removeAll(link.group);
    }
    if (!saved)
        return error(action, Error::ActionCancelledOrDenied, ok);
    QJsonObject answer;
    // A success answer carries a null count, null entries and an empty error string.
    answer.insert(QStringLiteral("count"), QJsonValue::Null);
    answer.insert(QStringLiteral("entries"), QJsonValue::Null);
    answer.insert(QStringLiteral("error"), QString());
    answer.insert(QStringLiteral("hash"), hash());
    return answer;
}

QJsonObject BrowserHost::generatePassword(bool* ok)
{
    const QString password = m_database.generatePassword();
    // An empty password from the generator is answered as cancelled.
    if (password.isEmpty())
        return error(QStringLiteral("generate-password"), Error::ActionCancelledOrDenied, ok);
    QJsonObject entry;
    // "login" carries the strength in bits, as the extension shows it.
    entry.insert(QStringLiteral("login"), int(std::floor(password.size() * std::log2(62.0))));
    entry.insert(QStringLiteral("password"), password);
    QJsonObject answer;
    answer.insert(QStringLiteral("entries"), QJsonArray{entry});
    answer.insert(QStringLiteral("password"), password);
    return answer;
}

QJsonObject BrowserHost::databaseGroups(bool* ok)
{
    QStringList names = m_database.groups();
    // Groups made in this session but not yet used by an entry are added, unless the database
    // already has the name in any letter case.
    for (const QString& name : m_newGroups) {
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    // When there are neither stored nor new groups, the answer is NoGroupsFound.
    if (names.isEmpty())
        return error(QStringLiteral("get-database-groups"), Error::NoGroupsFound, ok);
    QJsonArray children;
    for (const QString& name : names) {
        QJsonObject group;
        group.insert(QStringLiteral("name"), name);
        group.insert(QStringLiteral("uuid"), GroupUuid(name));
        group.insert(QStringLiteral("children"), QJsonArray());
        children.append(group);
    }
    // Groups are one level deep here: a root that holds them all.
    QJsonObject root;
    root.insert(QStringLiteral("name"), QStringLiteral("Root"));
    // The root takes the uuid of the empty name.
    root.insert(QStringLiteral("uuid"), GroupUuid(QString()));
    root.insert(QStringLiteral("children"), children);
    QJsonObject groups;
    groups.insert(QStringLiteral("groups"), QJsonArray{root});
    QJsonObject answer;
    answer.insert(QStringLiteral("defaultGroup"), QString());
    answer.insert(QStringLiteral("defaultGroupAlwaysAllow"), false);
    answer.insert(QStringLiteral("groups"), groups);
    return answer;
}

QJsonObject BrowserHost::createGroup(const QJsonObject& message, bool* ok)
{
    // A group is a name entries carry; a path names its last part.
    const QString name =
        message.value(QStringLiteral("groupName")).toString().section(QLatin1Char('/'), -1).trimmed();
    // Only the last path part is kept, trimmed: "Work/Mail " gives "Mail"; an empty result or one
    // over 100 characters is refused.
    if (name.isEmpty() || name.size() > 100)
        return error(QStringLiteral("create-new-group"), Error::CannotCreateNewGroup, ok);
    // The group is remembered only for this session until an entry uses it, and a name already
    // known in any case is not added again. The answer still echoes the name as sent, and its uuid
    // equals the existing group's because the uuid ignores case.
    if (!m_database.groups().contains(name, Qt::CaseInsensitive) &&
        !m_newGroups.contains(name, Qt::CaseInsensitive))
        m_newGroups.append(name);
    QJsonObject answer;
    answer.insert(QStringLiteral("name"), name);
    answer.insert(QStringLiteral("uuid"), GroupUuid(name));
    return answer;
}
