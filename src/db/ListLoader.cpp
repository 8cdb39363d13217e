#include "db/ListLoader.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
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

void LoadInBackground(ItemListModel& model)
{
    ItemListModel* list = &model;
    model.setBackgroundLoader([list]() -> ItemListModel::BackgroundLoader {
        // The select runs on a connection of its own, so the window's connection stays free for the
        // rows it shows (icons, notes) and for every command meanwhile.
        const DbConnection& main = mainConnection();
        if (!main.connected())
            throw DbError(GetLangText(402));
        struct Target
        {
            QString database, server, user, password, charset;
        };
        const Target target{main.database(), main.server(), main.userName(), DbPassword(), main.charset()};
        const ListDefinition& definition = list->definition();
        const bool withNotes = list->notesInSelect();
        return [target, &definition, withNotes](const QStringList& sql, const ItemListModel::RowSink& sink) {
            DbConnection connection;
            connection.setDatabase(target.database);
            connection.setServer(target.server);
            connection.setUserName(target.user);
            connection.setPassword(target.password);
            connection.setCharset(target.charset);
            connection.connect();
            // Rows another program changes meanwhile neither vanish from the list nor show twice.
            connection.startSnapshot();
            QStringList columns;
            ForEachRow(connection, ListSelect(sql, definition, withNotes).join(QLatin1Char('\n')), DbParams(),
                       &columns, [&](std::vector<DbValue>&& fetched) {
                           QVariantList row;
                           row.reserve(qsizetype(fetched.size()));
                           for (const DbValue& value : fetched)
                               row << ToVariant(value);
                           sink(columns, std::move(row));
                       });
            return columns;
        };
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
