#include "db/CodepageConversion.h"

#include "app/CodePage.h"
#include "app/Language.h"
#include "app/Parallel.h"
#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/UpgradeCopy.h"
#include "security/FieldCipher.h"
#include "security/LegacyCipher.h"
#include "security/MasterKey.h"

#include <functional>
#include <thread>

namespace {

struct Keys
{
    const LegacyCipherKey& legacy; // keyed once with the legacy database key
    QString current;
    int codePage;
};

// The secret values of the rows read, as the old file holds them.
std::vector<QByteArray> storedValues(DbQuery& read, const QStringList& columns)
{
    std::vector<QByteArray> stored;
    stored.reserve(size_t(read.recordCount()) * size_t(columns.size()));
    for (read.first(); !read.eof(); read.next()) {
        for (const QString& column : columns)
            stored.push_back(read.fieldByName(column).asBytes());
    }
    read.first();
    return stored;
}

// Each value converted to the current cipher: the plain text of the legacy value (the bytes of the old
// file are the legacy code page's), encrypted under the new key. The cipher work is spread over the
// cores.
std::vector<QString> convertedValues(const std::vector<QByteArray>& stored, const Keys& keys,
                                     const std::function<void()>& betweenChunks)
{
    std::vector<QString> converted(stored.size());
    ParallelFor(
        stored.size(),
        [&](std::size_t i) {
            converted[i] =
                EncryptText(FromLegacyBytes(keys.legacy.decrypt(stored[i]), keys.codePage), keys.current);
        },
        betweenChunks);
    return converted;
}

// Titles, groups and links: re-encoded, cut to their column's width in characters.
void setPlain(DbParams& params, const QString& name, const DbValue& stored, int characters)
{
    if (stored.isNull())
        params.setNull(name);
    else
        params.setText(name, stored.asString().left(characters).trimmed());
}

void openCopy(DbConnection& second, const QString& copy)
{
    second.disconnect();
    second.setServer(QString());
    second.setDatabase(copy);
    second.setUserName(DbUserName());
    second.setPassword(DbPassword());
    second.setCharset(QStringLiteral("NONE"));
    second.connect();
    second.startTransaction();
}

void putBack(DbConnection& second)
{
    second.disconnect(); // rolls back: the copy was only read
    second.setServer(QString());
    second.setDatabase(QString());
    second.setCharset(QStringLiteral("UTF8"));
}

const QStringList kEntrySecrets = {QStringLiteral("USERNAME"), QStringLiteral("PASS"),
                                   QStringLiteral("COMMENT")};

// Writes the entries read by `read` back with their converted secrets (three per row). The step that
// converts also starts every entry's sync counter at 0; setting it here spares rewriting every row again.
void writeEntries(Tdm1& dm, DbQuery& read, const std::vector<QString>& converted)
{
    DbStatement& write = dm.sqlVarIBDAC;
    write.setSql(QStringLiteral("update PELLORA_MAIN set TITLE = :TITLE, USERNAME = :USERNAME, PASS = :PASS, "
                                "GROUPNAME = :GROUPNAME, URL = :URL, COMMENT = :COMMENT, SYNCVERSION = 0 "
                                "where PELLORAINDEX = :PELLORAINDEX"));
    for (size_t row = 0; !read.eof(); read.next(), ++row) {
        const int key = read.fieldByName(QStringLiteral("PELLORAINDEX")).asInteger();
        DbParams& params = write.params();
        params.clear();
        setPlain(params, QStringLiteral("TITLE"), read.fieldByName(QStringLiteral("TITLE")), 100);
        params.setText(QStringLiteral("USERNAME"), converted[row * 3]);
        params.setText(QStringLiteral("PASS"), converted[row * 3 + 1]);
        setPlain(params, QStringLiteral("GROUPNAME"), read.fieldByName(QStringLiteral("GROUPNAME")), 100);
        setPlain(params, QStringLiteral("URL"), read.fieldByName(QStringLiteral("URL")), 255);
        params.setMemo(QStringLiteral("COMMENT"), converted[row * 3 + 2]);
        params.setInteger(QStringLiteral("PELLORAINDEX"), key);
        try {
            write.execute();
        } catch (const DbError& error) {
            throw DbError(GetLangTextArgs(279, {QString::number(key), error.message()}), error.codes());
        }
        KeepResponsive();
    }
    read.close();
}

// Writes the history rows read by `read` back with their converted passwords.
void writeHistory(Tdm1& dm, DbQuery& read, const std::vector<QString>& converted)
{
    DbStatement& write = dm.sqlVarIBDAC;
    write.setSql(QStringLiteral(
        "update PELLORA_HISTORY set PASS = :PASS where PELLORAINDEX = :PELLORAINDEX and LISTNR = :LISTNR"));
    for (size_t row = 0; !read.eof(); read.next(), ++row) {
        const int key = read.fieldByName(QStringLiteral("PELLORAINDEX")).asInteger();
        const int listNr = read.fieldByName(QStringLiteral("LISTNR")).asInteger();
        DbParams& params = write.params();
        params.clear();
        params.setText(QStringLiteral("PASS"), converted[row]);
        params.setInteger(QStringLiteral("PELLORAINDEX"), key);
        params.setInteger(QStringLiteral("LISTNR"), listNr);
        try {
            write.execute();
        } catch (const DbError& error) {
            throw DbError(
                GetLangTextArgs(285, {QString::number(listNr), QString::number(key), error.message()}),
                error.codes());
        }
        KeepResponsive();
    }
    read.close();
}

void undo(DbConnection& main)
{
    try {
        if (main.inTransaction())
            main.rollback();
        main.startTransaction();
    } catch (const DbError&) {
        // The connection is gone: nothing of the conversion reached the file either.
    }
}

} // namespace

bool CodepageNoneToUtf8(int /*DBVersion*/, QString* error)
{
    Tdm1& dm = *DataModuleCreate();
    DbConnection& main = dm.MainConnection;
    DbConnection& second = dm.SecondConnection;
    const LegacyCodePagePin codePage;
    const LegacyCipherKey legacy(ToLegacyBytes(GetDbKey()));
    const Keys keys{legacy, GetUpgradeDbKey(), LegacyCodePage()};
    try {
        if (keys.current.isEmpty())
            throw DbError(QStringLiteral("The converted values have no key."));
        RenewUpgradeCopy(main);
        openCopy(second, UpgradeCopyPath(main.database()));
        KeepResponsive();
        DbQuery& entries = dm.sqlSecondVar;
        entries.setSql(QStringLiteral(
            "select PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, COMMENT from PELLORA_MAIN"));
        entries.open();
        DbQuery history(second);
        history.setSql(QStringLiteral("select PELLORAINDEX, LISTNR, PASS from PELLORA_HISTORY"));
        history.open();
        const std::vector<QString> convertedEntries =
            convertedValues(storedValues(entries, kEntrySecrets), keys, KeepResponsive);
        // The history's cipher work runs while the entries are written.
        std::vector<QString> convertedHistory;
        std::thread historyWork([&convertedHistory, stored = storedValues(history, {QStringLiteral("PASS")}),
                                 &keys] { convertedHistory = convertedValues(stored, keys, {}); });
        try {
            writeEntries(dm, entries, convertedEntries);
        } catch (...) {
            historyWork.join();
            throw;
        }
        historyWork.join();
        KeepResponsive();
        writeHistory(dm, history, convertedHistory);
        KeepResponsive();
    } catch (const std::exception& failure) {
        if (error)
            *error = QString::fromUtf8(failure.what());
        dm.sqlSecondVar.close();
        undo(main);
        putBack(second);
        return false;
    }
    putBack(second);
    return true;
}
