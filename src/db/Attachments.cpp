#include "db/Attachments.h"

#include "app/Language.h"
#include "app/MessageSeam.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"

int OtherAttachmentCount(const DbConnection& connection)
{
    if (!connection.connected() || connection.isLocal())
        return 0;
    // The monitoring tables are a snapshot taken once per transaction: a connection of its own reads
    // them as they are now, not as the long transaction of the open database first saw them.
    DbConnection probe;
    probe.setDatabase(connection.database());
    probe.setServer(connection.server());
    probe.setUserName(connection.userName());
    probe.setPassword(connection.password());
    probe.setCharset(connection.charset());
    probe.connect();
    DbQuery query(probe);
    query.setSql(QStringLiteral("select count(*) from MON$ATTACHMENTS where MON$SYSTEM_FLAG = 0 and "
                                "MON$ATTACHMENT_ID <> CURRENT_CONNECTION"));
    query.open();
    // The probe sees the connection it stands in for as another attachment.
    return qMax(0, query.firstField().asInteger() - 1);
}

QString NotAloneReason(const DbConnection& connection, int workText)
{
    try {
        const int count = OtherAttachmentCount(connection);
        if (count == 0)
            return QString();
        return GetLangTextArgs(879, {GetLangText(workText), GetLangTextCount(883, 884, count)});
    } catch (const DbError& error) {
        return WithErrorDetails(GetLangTextArgs(879, {GetLangText(workText), GetLangText(885)}),
                                error.message());
    }
}

bool DatabaseIsAlone(const DbConnection& connection, int workText)
{
    const QString reason = NotAloneReason(connection, workText);
    if (reason.isEmpty())
        return true;
    ShowWarning(reason);
    return false;
}
