#include "db/RowSetReader.h"

#include "db/Query.h"

#include <limits>

namespace {

QVariant toVariant(const DbValue& value)
{
    switch (value.type()) {
    case DbValue::Type::Null:
        return QVariant();
    case DbValue::Type::Integer: {
        const qint64 n = value.asInt64();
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
        return value.asString();
    }
}

} // namespace

RowSet SelectRows(DbConnection& connection, const QStringList& sql)
{
    DbQuery query(connection);
    query.setSql(sql);
    query.open();
    RowSet result;
    result.columns = query.fieldNames();
    result.rows.reserve(static_cast<size_t>(query.recordCount()));
    for (; !query.eof(); query.next()) {
        QVariantList row;
        row.reserve(result.columns.size());
        for (int i = 0; i < result.columns.size(); ++i)
            row << toVariant(query.field(i));
        result.rows.push_back(std::move(row));
    }
    return result;
}
