/*
 * Builds the lookup lists of the entry editor. ReadLookupValues runs one query on a plain column.
 * TUserNameLookup reads the stored user names, decrypts them on worker threads through a
 * DecryptionCache, and posts completion back to its own thread, where Deliver builds, sorts and
 * emits the list. A generation counter and m_finished make sure each Start delivers at most once,
 * whether through the callback or through WaitUntilReady.
 */
#include "ui/entry/LookupLists.h"

#include "db/DataModule.h"
#include "db/DecryptionCache.h"
#include "db/Query.h"
#include "security/MasterKey.h"

#include <QSet>
#include <QThread>
#include <algorithm>

namespace {

// Appends the trimmed value unless it is blank or already held (letter case ignored).
void addOnce(QStringList& list, QSet<QString>& seen, const QString& value)
{
    const QString trimmed = value.trimmed();
    if (trimmed.isEmpty())
        return;
    // Folding makes "Bob" and "BOB" one item, and the spelling seen first is the one kept.
    const QString folded = trimmed.toCaseFolded();
    if (seen.contains(folded))
        return;
    seen.insert(folded);
    list.append(trimmed);
}

} // namespace

QStringList ReadLookupValues(const QString& column)
{
    DbQuery query(ConnectedMainConnection());
    // The column comes from code, never from input.
    query.setSql(QStringLiteral("select distinct %1 from PELLORA_MAIN order by %1").arg(column));
    query.open();
    QStringList values;
    QSet<QString> seen;
    for (; !query.eof(); query.next())
        addOnce(values, seen, query.firstField().asString());
    return values;
}

TUserNameLookup::TUserNameLookup(QObject* parent) : QObject(parent) {}

TUserNameLookup::~TUserNameLookup() = default;

bool TUserNameLookup::Start()
{
    std::vector<QString> stored;
    try {
        DbQuery query(ConnectedMainConnection());
        query.setSql(QStringLiteral("select distinct USERNAME from PELLORA_MAIN"));
        query.open();
        stored.reserve(size_t(query.recordCount()));
        for (; !query.eof(); query.next())
            stored.push_back(query.firstField().asString());
    } catch (const std::exception&) {
        return false;
    }
    // A later Start raises the generation, so a callback still queued from an earlier one is
    // ignored.
    const quint64 generation = ++m_generation;
    m_finished = false;
    m_cache = std::make_unique<DecryptionCache>(std::move(stored), 1, std::vector<bool>{true}, GetDbKey());
    // Uses at least one thread even when the ideal count is reported as 0.
    m_cache->start(std::max(1, QThread::idealThreadCount()), [this, generation] {
        // The callback runs on a decryption thread, so Deliver is queued to this object's thread.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                // If WaitUntilReady has already delivered, m_finished stops a second delivery.
                if (generation == m_generation && !m_finished)
                    Deliver();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void TUserNameLookup::WaitUntilReady()
{
    if (!m_cache || m_finished)
        return;
    m_cache->waitUntilFinished();
    Deliver();
}

void TUserNameLookup::Deliver()
{
    m_finished = true;
    QStringList names;
    QSet<QString> seen;
    for (int row = 0; row < m_cache->rows(); ++row)
        addOnce(names, seen, m_cache->value(row, 0));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    // Releasing the cache makes a later WaitUntilReady return at once.
    m_cache.reset();
    Q_EMIT ready(names);
}
