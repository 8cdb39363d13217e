#include "db/ListLoader.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RowSetReader.h"
#include "db/RowStream.h"

namespace {

DbConnection& mainConnection()
{
    if (!dm1)
        throw DbError(GetLangText(402));
    return dm1->MainConnection;
}

} // namespace

void ConnectToMainConnection(ItemListModel& model)
{
    ItemListModel* list = &model;
    model.setLoader([list](const QStringList& sql, const ItemListModel::RowAdded& rowAdded) {
        return SelectRows(mainConnection(), ListSelect(sql, list->definition(), list->notesInSelect()),
                          rowAdded);
    });
    model.setColumnReader([list](const QString& column, int key) {
        const ListDefinition& definition = list->definition();
        // Only the list's own blob columns are read here; the names never come from outside.
        if (!definition.blobColumns.contains(column))
            return QVariant();
        DbParams params;
        params.setInteger(QStringLiteral("KEY"), key);
        QVariant value;
        ForEachRow(mainConnection(),
                   QStringLiteral("select %1 from %2 where %3 = :KEY")
                       .arg(column, definition.table, definition.keyColumn),
                   params, [&value](std::vector<DbValue>&& row) { value = ToVariant(row.front()); });
        return value;
    });
}

ItemListModel* CreateEntryListModel(QObject* parent)
{
    auto* model = new ItemListModel(EntryListDefinition(), parent);
    ConnectToMainConnection(*model);
    return model;
}

ItemListModel* CreateCardListModel(QObject* parent)
{
    auto* model = new ItemListModel(CardListDefinition(), parent);
    ConnectToMainConnection(*model);
    return model;
}
