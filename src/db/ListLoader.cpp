#include "db/ListLoader.h"

#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Query.h"

namespace {

QVariant toVariant(const DbValue& value, bool binary)
{
    switch (value.type()) {
    case DbValue::Type::Null:
        return {};
    case DbValue::Type::Integer:
        return int(value.asInteger());
    case DbValue::Type::Date:
        return value.asDate();
    case DbValue::Type::Blob:
        return binary ? QVariant(value.asBytes()) : QVariant(value.asString());
    default:
        return value.asString();
    }
}

} // namespace

RowSet LoadRows(DbConnection& connection, const QStringList& sql)
{
    DbQuery query(connection);
    query.setSql(sql);
    query.open();
    RowSet rows;
    for (const QString& name : query.fieldNames())
        rows.columns << name.toUpper();
    std::vector<bool> binary;
    for (const QString& name : rows.columns)
        binary.push_back(name.endsWith(QLatin1String("_BLOB")));
    rows.rows.reserve(size_t(query.recordCount()));
    for (query.first(); !query.eof(); query.next()) {
        QVariantList row;
        row.reserve(rows.columns.size());
        for (int i = 0; i < rows.columns.size(); ++i)
            row << toVariant(query.field(i), binary[size_t(i)]);
        rows.rows.push_back(std::move(row));
    }
    query.close();
    return rows;
}

ItemListModel::Loader MainConnectionLoader()
{
    return [](const QStringList& sql) {
        if (!dm1)
            throw DbError(QStringLiteral("The database is not open."));
        return LoadRows(dm1->MainConnection, sql);
    };
}

ItemListModel* CreateEntryListModel(QObject* parent)
{
    auto* model = new ItemListModel(EntryListDefinition(), parent);
    model->setLoader(MainConnectionLoader());
    return model;
}

ItemListModel* CreateCardListModel(QObject* parent)
{
    auto* model = new ItemListModel(CardListDefinition(), parent);
    model->setLoader(MainConnectionLoader());
    return model;
}
