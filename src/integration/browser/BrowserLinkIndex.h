#pragma once

#include "integration/browser/BrowserDatabase.h"

#include <QString>
#include <QStringList>
#include <vector>

class DbConnection;

// The links of every entry of an open local database in memory, so that a browser's request reads no
// table: the engine would scan every row for each page. The index is read again whenever the
// database's write generation moved (any write, commit, rollback, connect or disconnect in this
// process: the editor, a delete, the sync merge, an import alike) or another file is open; other
// processes cannot write a local file that is open here. It holds no secret: titles, links and groups
// are plain columns.
class BrowserLinkIndex
{
public:
    // The entries with a link that contains one of the hints (letter case ignored); every entry with a
    // link for none. Throws DbError when the database cannot be read.
    std::vector<BrowserLink> Find(DbConnection& connection, const QStringList& hints);
    // Forgets the links (the database closed).
    void Clear();
    // How often the links were read from the database (for the tests).
    int Reads() const { return m_reads; }

private:
    struct Row
    {
        BrowserLink link;
        QString folded; // the link, case-folded once
    };
    std::vector<Row> m_rows;
    bool m_valid = false;
    quint64 m_generation = 0;
    QString m_database;
    int m_reads = 0;
};
