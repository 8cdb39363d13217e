/*
 * Changes the master password: after checking the confirmation and the current password against
 * the verification record in OPTIONS, it rewrites that record and re-encrypts the secret columns
 * of three tables inside one transaction of MainConnection. Each EncryptedTable drives both the
 * select that reads its rows and the update that writes them back. reencrypt reads a whole table
 * into memory before its first update, and hands the values to a Reencryptor by index.
 */
#include "db/ChangeDbPassword.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "security/Reencryptor.h"

#include <QStringList>
#include <QThread>
#include <algorithm>
#include <vector>

namespace {

// One table whose text columns are rewritten; a row is found again by all its key columns
// together, read as 64-bit integers.
struct EncryptedTable
{
    const char* name;
    QStringList keys;
    QStringList columns; // in the order they are encrypted and written
};

const EncryptedTable kEntries{
    "PELLORA_MAIN",
    {QStringLiteral("PELLORAINDEX")},
    {QStringLiteral("PASS"), QStringLiteral("COMMENT"), QStringLiteral("USERNAME")}};
// Both keys go into the update's where clause, joined by "and", so each update targets the row
// with that pair.
const EncryptedTable kHistory{
    "PELLORA_HISTORY", {QStringLiteral("PELLORAINDEX"), QStringLiteral("LISTNR")}, {QStringLiteral("PASS")}};
const EncryptedTable kCards{"PELLORA_CARD",
                            {QStringLiteral("PELLORACARDINDEX")},
                            {QStringLiteral("PIN"), QStringLiteral("BANK"), QStringLiteral("BANKPHONE"),
                             QStringLiteral("BANKPHONECODE"), QStringLiteral("CARDNUMBER"),
                             QStringLiteral("SECURITYCODE"), QStringLiteral("EXPIRATIONMONTH"),
                             QStringLiteral("NAMEONCARD"), QStringLiteral("EXPIRATIONYEAR"),
                             QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2"), QStringLiteral("CITY"),
                             QStringLiteral("STATE_PROVINCE"), QStringLiteral("ZIP_POSTALCODE"),
                             QStringLiteral("COUNTRY"), QStringLiteral("COMMENT")}};

// Builds "C = :C" per column, so parameter names always equal column names; for {PELLORAINDEX,
// LISTNR} with " and " it gives "PELLORAINDEX = :PELLORAINDEX and LISTNR = :LISTNR".
QString assignments(const QStringList& columns, const QString& separator)
{
    QStringList parts;
    for (const QString& column : columns)
        parts << column + QStringLiteral(" = :") + column;
    return parts.join(separator);
}

// Every row of the table gets its encrypted columns decrypted with the old key and encrypted with a
// new random seed under the new key; an empty or missing value becomes the encryption of the empty text.
// The cipher work runs on every core while this thread writes the rows back in order.
void reencrypt(Tdm1& dm, const EncryptedTable& table, const QString& oldKey, const QString& newKey)
{
    const QString name = QString::fromLatin1(table.name);
    DbQuery& read = dm.sqlVar;
    read.setSql(
        QStringLiteral("select %1, %2 from %3")
            .arg(table.keys.join(QStringLiteral(", ")), table.columns.join(QStringLiteral(", ")), name));
    read.open();
    std::vector<QString> stored;
    std::vector<std::vector<qint64>> keys;
    // Values are stored row after row in column order, so row r, column c sits at index r *
    // columns + c; for kEntries, row 2's COMMENT is 2 * 3 + 1 = 7.
    for (; !read.eof(); read.next()) {
        for (const QString& column : table.columns)
            stored.push_back(read.fieldByName(column).asString());
        std::vector<qint64> rowKeys;
        for (const QString& key : table.keys)
            rowKeys.push_back(read.fieldByName(key).asInt64());
        keys.push_back(std::move(rowKeys));
    }
    read.close();

    Reencryptor cipher(std::move(stored), oldKey, newKey);
    cipher.start(std::max(1, QThread::idealThreadCount()));
    DbRepeatedStatement write(dm.MainConnection,
                              QStringLiteral("update %1 set %2 where %3")
                                  .arg(name, assignments(table.columns, QStringLiteral(", ")),
                                       assignments(table.keys, QStringLiteral(" and "))));
    // value walks the same order as the read loop, so each parameter gets the result for the value
    // read from that row and column.
    size_t value = 0;
    for (const std::vector<qint64>& rowKeys : keys) {
        DbParams& params = write.params();
        params.clear();
        for (const QString& column : table.columns)
            params.setText(column, cipher.take(value++, KeepResponsive));
        for (int k = 0; k < table.keys.size(); ++k)
            params.setInteger(table.keys[k], rowKeys[size_t(k)]);
        write.execute();
        KeepResponsive();
    }
}

QString storedRecord(Tdm1& dm)
{
    DbQuery& read = dm.sqlVar;
    read.setSql(QStringLiteral("select DLLSTRING from OPTIONS"));
    read.open();
    // Only the first row of OPTIONS is read; with no row the record is an empty string.
    const QString record = read.eof() ? QString() : read.firstField().asString();
    read.close();
    return record;
}

// The wait dialog while the values are rewritten; hidden again before any message about the outcome.
struct WaitShown
{
    explicit WaitShown(const QString& text) { ShowWaitForm(text); }
    ~WaitShown() { HideWaitForm(); }
    WaitShown(const WaitShown&) = delete;
    WaitShown& operator=(const WaitShown&) = delete;
};

// Rolls back and opens a new transaction, so the connection stays in a transaction; the
// verification record and any rows already rewritten return to the old key together.
void undo(DbConnection& connection)
{
    try {
        connection.rollback();
        connection.startTransaction();
    } catch (const DbError&) {
        // The connection is gone; nothing uncommitted reached the file.
    }
}

} // namespace

bool ChangeDbPassword(const QString& oldPassword, const QString& newPassword, const QString& confirmation)
{
    if (newPassword != confirmation) {
        ShowInfo(GetLangText(115));
        return false;
    }
    try {
        Tdm1& dm = *DataModuleCreate();
        DbConnection& connection = ConnectedMainConnection();
        if (!connection.inTransaction())
            connection.startTransaction();
        // The current password is accepted only if it decrypts the stored record to
        // kVerificationConstant; on a mismatch nothing has been written.
        if (DecryptText(storedRecord(dm), oldPassword) != QString::fromLatin1(kVerificationConstant)) {
            ShowInfo(GetLangText(116));
            return false;
        }
        // Whatever the transaction holds already becomes durable first, so that undoing the change
        // undoes nothing else.
        connection.commitRetaining();

        const QString oldKey = GetDbKey();
        const QString newKey = MakeDbKey(newPassword);
        // Declared in the outer try, so it is destroyed before the handler below shows an error.
        const WaitShown wait(GetLangText(335) + QStringLiteral("..."));
        try {
            DbStatement& write = dm.sqlVarIBDAC;
            // The verification record is written first but in the same transaction, so a failure
            // in any table rolls it back too.
            write.setSql(QStringLiteral("update OPTIONS set DLLSTRING = :DLLSTRING"));
            write.params().clear();
            write.params().setText(QStringLiteral("DLLSTRING"), MakeVerificationRecord(newPassword));
            write.execute();
            reencrypt(dm, kEntries, oldKey, newKey);
            reencrypt(dm, kHistory, oldKey, newKey);
            reencrypt(dm, kCards, oldKey, newKey);
            MarkNeedsSync();
            connection.commitRetaining();
        } catch (...) {
            undo(connection);
            throw;
        }
        // Replaced only after the commit succeeded; on any throw the program keeps the old key,
        // matching the rolled-back rows.
        FDbKeyStr = newKey;
        return true;
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return false;
    }
}
