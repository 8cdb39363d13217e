/*
 * Turns a select's fetched values into a RowSet. SelectRows joins the SQL lines with newlines and
 * lets ForEachRow fill the column names and stream the rows. ToVariant maps each value to the
 * QVariant type that RowSet promises, and the optional rowAdded callback sees the result after
 * every appended row.
 */
#include "db/RowSetReader.h"

#include "db/RowStream.h"

#include <limits>

QVariant ToVariant(const DbValue& value)
{
    switch (value.type()) {
    case DbValue::Type::Null:
        return QVariant();
    case DbValue::Type::Integer: {
        const qint64 n = value.asInt64();
        // A value that fits in 32 bits becomes int: 42 comes back as int, while 5000000000 stays
        // qint64.
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            return static_cast<int>(n);
        return n;
    }
    case DbValue::Type::Date:
        return value.asDate();
    case DbValue::Type::Blob:
        // Text blobs hold text; the binary ones (icons) stay bytes.
        return value.isTextBlob() ? QVariant(value.asString()) : QVariant(value.asBytes());
    default:
        // Every other type, texts included, is read as a string.
        return value.asString();
    }
}

RowSet SelectRows(DbConnection& connection, const QStringList& sql,
                  const std::function<void(const RowSet& soFar)>& rowAdded)
{
    RowSet result;
    // Each row is converted as it arrives: the fetched values are never all held beside the result.
    ForEachRow(connection, sql.join(QLatin1Char('\n')), DbParams(), &result.columns,
               [&result, &rowAdded](std::vector<DbValue>&& fetched) {
                   QVariantList row;
                   row.reserve(static_cast<qsizetype>(fetched.size()));
                   for (const DbValue& value : fetched)
                       row << ToVariant(value);
                   result.rows.push_back(std::move(row));
                   if (rowAdded)
                       rowAdded(result);
               });
    return result;
}
