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

QString WithErrorDetails(const QString& text, const QString& reason)
{
    if (reason.trimmed().isEmpty())
        return text;
    return text + QStringLiteral("\n\n") + GetLangText(141) + QLatin1Char('\n') + reason.trimmed();
}
