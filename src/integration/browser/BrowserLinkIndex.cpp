/*
 * Keeps every linked entry in memory and filters it for each request. Find reloads the rows only
 * when the write generation, the open file or the valid flag shows they are stale. It then matches
 * the case-folded hints against the case-folded links.
 */
#include "integration/browser/BrowserLinkIndex.h"

#include "db/Connection.h"
#include "db/Query.h"

std::vector<BrowserLink> BrowserLinkIndex::Find(DbConnection& connection, const QStringList& hints)
{
    // Read before the table, so that a write while it is read makes the next request read it again.
    const quint64 generation = DbWriteGeneration();
    if (!m_valid || generation != m_generation || connection.database() != m_database) {
        Clear();
        DbQuery query(connection);
        query.setSql(
            QStringLiteral("select PELLORAINDEX, TITLE, URL, GROUPNAME from PELLORA_MAIN where URL <> ''"));
        query.open();
        m_rows.reserve(size_t(query.recordCount()));
        for (; !query.eof(); query.next()) {
            Row row;
            row.link.key = query.field(0).asInteger();
            row.link.title = query.field(1).asString();
            row.link.url = query.field(2).asString();
            row.link.group = query.field(3).asString();
            // Folded once here, so each request folds only its few hints.
            row.folded = row.link.url.toCaseFolded();
            m_rows.push_back(std::move(row));
        }
        m_valid = true;
        m_generation = generation;
        m_database = connection.database();
        ++m_reads;
    }

    QStringList folded;
    for (const QString& hint : hints)
        folded.append(hint.toCaseFolded());
    std::vector<BrowserLink> found;
    for (const Row& row : m_rows) {
        // No hints selects every row; otherwise one substring match is enough, e.g. the hint Mail
        // picks a link containing mail.
        bool wanted = folded.isEmpty();
        for (int i = 0; !wanted && i < folded.size(); ++i)
            wanted = row.folded.contains(folded[i]);
        if (wanted)
            found.push_back(row.link);
    }
    return found;
}

void BrowserLinkIndex::Clear()
{
    m_rows.clear();
    // shrink_to_fit gives back the memory as well.
    m_rows.shrink_to_fit();
    m_valid = false;
}
