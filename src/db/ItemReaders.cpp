/*
 * Reads an entry's password history, a summary of that history and the row counts of three tables
 * through the main connection. History passwords are decrypted with the database key, which is
 * fetched once per call. ReadPasswordHistory hands the decrypted rows to the caller, who passes
 * them to WipeHistory when done. ReadHistorySummary decrypts only the newest row and overwrites it
 * right after the comparison.
 */
#include "db/ItemReaders.h"

#include "db/DataModule.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "security/UnsharedText.h"

std::vector<HistoryRow> ReadPasswordHistory(int pelloraIndex)
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select LISTNR, PASS, MODIFIEDDATE from PELLORA_HISTORY "
                                "where PELLORAINDEX = :KEY order by LISTNR desc"));
    query.params().setInteger(QStringLiteral("KEY"), pelloraIndex);
    query.open();
    // The key is fetched once before the loop rather than once per row.
    const QString dbKey = GetDbKey();
    std::vector<HistoryRow> rows;
    for (; !query.eof(); query.next())
        rows.push_back({query.field(0).asInteger(), DecryptText(query.field(1).asString(), dbKey),
                        query.field(2).asDate()});
    return rows;
}

void WipeHistory(std::vector<HistoryRow>& rows)
{
    for (HistoryRow& row : rows)
        WipeUnsharedText(row.pass);
    rows.clear();
}

HistorySummary ReadHistorySummary(int pelloraIndex, const QString& currentPassword)
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select PASS, MODIFIEDDATE from PELLORA_HISTORY "
                                "where PELLORAINDEX = :KEY order by LISTNR desc"));
    query.params().setInteger(QStringLiteral("KEY"), pelloraIndex);
    query.open();
    HistorySummary summary;
    if (query.eof())
        return summary;
    // Only the newest row is decrypted: it alone may hold the current password.
    QString newest = DecryptText(query.field(0).asString(), GetDbKey());
    // The comparison happens before the wipe below. The loop after it reads only dates, so no
    // other password is decrypted.
    const bool newestIsCurrent = newest == currentPassword;
    WipeUnsharedText(newest);
    for (; !query.eof(); query.next()) {
        const QDate date = query.field(1).asDate();
        // Keeps the latest valid date. Rows with an invalid date are still counted but never set
        // lastChanged.
        if (date.isValid() && (!summary.lastChanged.isValid() || date > summary.lastChanged))
            summary.lastChanged = date;
        ++summary.olderPasswords;
    }
    // For example, three rows whose newest equals currentPassword give olderPasswords 2; otherwise
    // they give 3.
    if (newestIsCurrent)
        --summary.olderPasswords;
    return summary;
}

ItemCounts CountItems()
{
    DbQuery query(ConnectedMainConnection());
    // Returns one row from the one-row system table, each column a subquery count, read in the
    // field order of ItemCounts.
    query.setSql(
        QStringLiteral("select (select count(*) from PELLORA_MAIN), (select count(*) from PELLORA_HISTORY), "
                       "(select count(*) from PELLORA_CARD) from RDB$DATABASE"));
    query.open();
    return {query.field(0).asInteger(), query.field(1).asInteger(), query.field(2).asInteger()};
}
