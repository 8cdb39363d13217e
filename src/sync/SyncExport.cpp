/*
 * Writes every row of PELLORA_MAIN into a sync file, then raises each row's SYNCVERSION by one.
 * itemOfRow already puts the raised number into the file, so file and counters agree after the
 * update. QSaveFile replaces the target only on commit, and a failed counter update removes the
 * committed file again. Database errors are caught and returned as false with their message.
 */
#include "sync/SyncExport.h"

#include "app/Language.h"
#include "app/SafeText.h"
#include "app/WaitSeam.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileWriter.h"

#include <QFile>
#include <QSaveFile>
#include <limits>

namespace {

QString textOrEmpty(const DbValue& value)
{
    // A null column becomes an empty section, which the merge writes back as null.
    return value.isNull() ? QString() : value.asString();
}

SyncItem itemOfRow(const DbQuery& rows)
{
    SyncItem item;
    item.id = QString::number(rows.fieldByName(QStringLiteral("PELLORAINDEX")).asInt64());
    item.sections[kSyncTitle] = textOrEmpty(rows.fieldByName(QStringLiteral("TITLE")));
    item.sections[kSyncUserName] = textOrEmpty(rows.fieldByName(QStringLiteral("USERNAME")));
    item.sections[kSyncPass] = textOrEmpty(rows.fieldByName(QStringLiteral("PASS")));
    item.sections[kSyncGroup] = textOrEmpty(rows.fieldByName(QStringLiteral("GROUPNAME")));
    item.sections[kSyncUrl] = textOrEmpty(rows.fieldByName(QStringLiteral("URL")));
    item.sections[kSyncDaysValid] = textOrEmpty(rows.fieldByName(QStringLiteral("DAYSVALID")));
    // A counter that was never set counts as 0.
    const DbValue& counter = rows.fieldByName(QStringLiteral("SYNCVERSION"));
    const qint64 value = counter.isNull() ? 0 : counter.asInt64();
    // The file holds value + 1, so int max cannot be written. For example, 2147483647 throws,
    // naming the entry's ID and title.
    if (value >= std::numeric_limits<int>::max())
        throw DbError(
            GetLangTextArgs(253, {CutForMessage(item.id), CutForMessage(item.sections[kSyncTitle])}));
    // A null counter is written as "1", and a counter of 4 as "5".
    item.sections[kSyncVersion] = QString::number(value + 1);
    item.sections[kSyncComment] = textOrEmpty(rows.fieldByName(QStringLiteral("COMMENT")));
    return item;
}

bool fail(QString* error, const QString& reason)
{
    // A null error pointer leaves the caller with just false.
    if (error)
        *error = reason;
    return false;
}

} // namespace

bool ExportSyncFile(QString* error)
{
    const QString path = GetSyncFilePath();
    // With no database set the name is empty, and text 402 is reported.
    if (path.isEmpty())
        return fail(error, GetLangText(402));
    return ExportSyncFileTo(path, error);
}

bool ExportSyncFileTo(const QString& path, QString* error)
{
    try {
        DbConnection& connection = ConnectedMainConnection();
        DbQuery rows(connection);
        // The icon is not carried, so it is not read either.
        rows.setSql(QStringLiteral("select PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, DAYSVALID, "
                                   "SYNCVERSION, COMMENT from PELLORA_MAIN"));
        // The query opens before the file, so a query failure leaves an existing file untouched.
        rows.open();

        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return fail(error, GetLangTextArgs(254, {path, file.errorString()}));
        // Owner-only access, since the file holds every entry's stored secrets.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SyncFileWriter writer(&file, SyncFileVersion());
        for (; !rows.eof(); rows.next()) {
            writer.writeItem(itemOfRow(rows));
            KeepResponsive();
        }
        // If either fails, QSaveFile drops its temporary file and any earlier file at path
        // remains.
        if (!writer.finish() || !file.commit())
            return fail(error, GetLangTextArgs(254, {path, file.errorString()}));

        try {
            DbStatement raise(connection);
            // coalesce: a counter that was never set was written as 1 and must become 1 here too.
            raise.setSql(
                QStringLiteral("update PELLORA_MAIN set SYNCVERSION = coalesce(SYNCVERSION, 0) + 1"));
            raise.execute();
        } catch (const DbError&) {
            // A file whose numbers are ahead of the counters must not stay. The error is rethrown
            // to the outer handler, which turns it into false.
            QFile::remove(path);
            throw;
        }
        return true;
    } catch (const DbError& e) {
        return fail(error, e.message());
    }
}
