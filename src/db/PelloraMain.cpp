/*
 * Stores and reads one password entry of PELLORA_MAIN. The user name, password and comment are
 * encrypted under the database key, while the title, group, URL and days valid stay in clear. A
 * save can add a PELLORA_HISTORY row holding the encrypted password and today's date, numbered
 * after the highest row of that entry. CheckPassword decrypts that history to refuse a password
 * that was used before. Failures are reported through FLastError instead of being thrown.
 */
#include "db/PelloraMain.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/ItemReaders.h"
#include "db/KeyRace.h"
#include "db/Keys.h"
#include "db/Savepoint.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QDate>

namespace {

void addHistoryRow(DbConnection& connection, int key, const QString& pass, const QString& dbKey)
{
    DbQuery next(connection);
    next.setSql(
        QStringLiteral("select max(LISTNR) as LISTNR from PELLORA_HISTORY where PELLORAINDEX = :KEY"));
    next.params().setInteger(QStringLiteral("KEY"), key);
    next.open();
    // eof guards an empty result; otherwise KeyAfter derives the new LISTNR from the highest one
    // of this entry.
    const int listNr = next.eof() ? 0 : KeyAfter(next.firstField(), QStringLiteral("PELLORA_HISTORY"));

    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                                 "values (:PELLORAINDEX, :LISTNR, :PASS, :MODIFIEDDATE)"));
    insert.params().setInteger(QStringLiteral("PELLORAINDEX"), key);
    insert.params().setInteger(QStringLiteral("LISTNR"), listNr);
    insert.params().setText(QStringLiteral("PASS"), EncryptText(pass, dbKey));
    insert.params().setDate(QStringLiteral("MODIFIEDDATE"), QDate::currentDate());
    insert.execute();
}

} // namespace

bool TPellora_Main::SaveToDatabase(bool UpdateHistory)
{
    return SaveToDatabase(UpdateHistory, true);
}

bool TPellora_Main::SaveToDatabase(bool UpdateHistory, bool Commit)
{
    FLastError.clear();
    try {
        DbConnection& connection = ConnectedMainConnection();
        const QString dbKey = GetDbKey();
        const bool isNew = FPelloraIndex == -1;
        // The three texts are encrypted once, outside the save lambda, so a retry reuses the same
        // ciphertexts.
        const QString userName = EncryptText(FUserName, dbKey);
        const QString pass = EncryptText(FPass, dbKey);
        const QString comment = EncryptText(FComment, dbKey);
        int key = FPelloraIndex;
        bool stored = true;
        // The whole write sits in one lambda so that RetryOnKeyRace can run it again with a fresh
        // key.
        const auto save = [&] {
            // A new entry draws its key on each run; an existing entry always writes to
            // FPelloraIndex.
            key = isNew ? NextKey(connection, QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"))
                        : FPelloraIndex;
            DbStatement statement(connection);
            // SYNCVERSION is set to 0 only on insert; the update leaves the stored value
            // untouched.
            if (isNew)
                statement.setSql(
                    QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, "
                                   "DAYSVALID, GROUPNAME, URL, COMMENT, SYNCVERSION) values "
                                   "(:PELLORAINDEX, :TITLE, :USERNAME, :PASS, :DAYSVALID, :GROUPNAME, "
                                   ":URL, :COMMENT, 0)"));
            else
                statement.setSql(
                    QStringLiteral("update PELLORA_MAIN set TITLE = :TITLE, USERNAME = :USERNAME, PASS = "
                                   ":PASS, DAYSVALID = :DAYSVALID, GROUPNAME = :GROUPNAME, URL = :URL, "
                                   "COMMENT = :COMMENT where PELLORAINDEX = :PELLORAINDEX"));
            DbParams& p = statement.params();
            p.setInteger(QStringLiteral("PELLORAINDEX"), key);
            p.setText(QStringLiteral("TITLE"), FTitle);
            p.setText(QStringLiteral("USERNAME"), userName);
            p.setText(QStringLiteral("PASS"), pass);
            p.setInteger(QStringLiteral("DAYSVALID"), FDaysValid);
            p.setText(QStringLiteral("GROUPNAME"), FGroupName);
            p.setText(QStringLiteral("URL"), FUrl);
            // COMMENT is bound as a memo, unlike the other texts.
            p.setMemo(QStringLiteral("COMMENT"), comment);
            statement.execute();
            // Updating a row that is no longer there stores nothing: that is no success.
            if (!isNew && statement.rowsAffected() == 0) {
                stored = false;
                return;
            }
            // The clear password is passed on, and addHistoryRow encrypts it on its own.
            if (UpdateHistory)
                addHistoryRow(connection, key, FPass, dbKey);
        };
        // Inside a caller's group the caller's savepoint undoes a failed save; otherwise the save is a
        // group of its own, tried again when another writer took its key first.
        if (SavepointDepth(connection) == 0)
            RetryOnKeyRace(connection, save);
        else
            save();
        // A row that vanished raises no DbError, so text 281 stands in for the engine's message.
        if (!stored) {
            FLastError = GetLangText(281);
            return false;
        }
        if (Commit)
            connection.commitRetaining();
        // The key is stored only after success, so a failed insert leaves the entry at -1.
        FPelloraIndex = key;
        return true;
    } catch (const DbError& error) {
        FLastError = error.message();
        return false;
    }
}

bool TPellora_Main::CheckPassword() const
{
    // Any negative key, not only -1, counts as new and skips the history read.
    if (FPelloraIndex < 0)
        return true;
    bool usedBefore = false;
    try {
        // Runs at every key typed in the editor: the old passwords it decrypts are overwritten before
        // their memory is given back, or each check would leave copies of them behind.
        std::vector<HistoryRow> rows = ReadPasswordHistory(FPelloraIndex);
        for (const HistoryRow& row : rows)
            usedBefore = usedBefore || (row.pass == FPass && row.listNr != FTakenBackFrom);
        WipeHistory(rows);
    } catch (const DbError&) {
        // The history cannot be read: do not stop the save on a check that could not run.
    }
    // This is also true when the history could not be read.
    return !usedBefore;
}

bool TPellora_Main::LoadFromDatabase(int key)
{
    FLastError.clear();
    try {
        DbQuery query(ConnectedMainConnection());
        query.setSql(QStringLiteral("select * from PELLORA_MAIN where PELLORAINDEX = :KEY"));
        query.params().setInteger(QStringLiteral("KEY"), key);
        query.open();
        if (query.eof())
            return false;
        const QString dbKey = GetDbKey();
        auto text = [&](const char* column) { return query.fieldByName(QLatin1String(column)).asString(); };
        // The key is set before the fields are read, so a DbError part way through leaves this key
        // with a mix of new and old values.
        FPelloraIndex = key;
        FTitle = text("TITLE");
        FUserName = DecryptText(text("USERNAME"), dbKey);
        FPass = DecryptText(text("PASS"), dbKey);
        FDaysValid = query.fieldByName(QStringLiteral("DAYSVALID")).asInteger();
        FGroupName = text("GROUPNAME");
        FUrl = text("URL");
        FComment = DecryptText(text("COMMENT"), dbKey);
        // SYNCVERSION is loaded here, but the update in SaveToDatabase never writes it.
        FSyncVersion = query.fieldByName(QStringLiteral("SYNCVERSION")).asInteger();
        return true;
    } catch (const DbError& error) {
        FLastError = error.message();
        return false;
    }
}
