/*
 * Classifies engine failures by looking up the status-vector codes stored with the message. Each
 * predicate is a membership test through hasCode, and network read and write errors count both as
 * unreachable and as a lost connection.
 */
#include "db/DbError.h"

#include "app/Language.h"

#include <algorithm>
#include <ibase.h>

DbError::DbError(const QString& message, std::vector<long> codes)
    : std::runtime_error(message.toStdString()), m_message(message), m_codes(std::move(codes))
{
}

bool DbError::hasCode(long code) const
{
    return std::find(m_codes.begin(), m_codes.end(), code) != m_codes.end();
}

bool DbError::isDatabaseInUse() const
{
    return hasCode(isc_already_opened);
}

bool DbError::isLoginRefused() const
{
    return hasCode(isc_login);
}

bool DbError::isUnknownHost() const
{
    // 335544706: "The specified name was not found in the hosts file or Domain Name Services."
    return hasCode(isc_net_lookup_err) || hasCode(335544706L);
}

bool DbError::isServerUnreachable() const
{
    // Checked first so that a failed lookup which also carries a network code is reported as an
    // unknown host only.
    if (isUnknownHost())
        return false;
    for (long code : {isc_network_error, isc_net_connect_err, isc_net_connect_listen_err, isc_connect_reject,
                      isc_net_read_err, isc_net_write_err})
        if (hasCode(code))
            return true;
    return false;
}

bool DbError::isConnectionLost() const
{
    for (long code : {isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
                      isc_conn_lost, isc_att_shutdown, isc_shutdown})
        if (hasCode(code))
            return true;
    return false;
}

QString WithErrorDetails(const QString& text, const QString& reason)
{
    if (reason.trimmed().isEmpty())
        return text;
    // A reason of " lock " gives the text, a blank line, text 141, then "lock".
    return text + QStringLiteral("\n\n") + GetLangText(141) + QLatin1Char('\n') + reason.trimmed();
}
