#include "db/ListLoader.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/ListIndexes.h"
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
            QStringList lines = ListSelect(sql, definition, withNotes);
            // The whole list walks the title index: its first rows come at once, where a sort would
            // read every row before the first.
            const bool walkIndex =
                definition.table == QLatin1String("PELLORA_MAIN") && lines.size() == 2 &&
                lines.last().trimmed().compare(definition.orderLine, Qt::CaseInsensitive) == 0;
            if (walkIndex)
                lines.insert(
                    1, QStringLiteral("plan (PELLORA_MAIN order %1)").arg(QLatin1String(kTitleIndexName)));
            QStringList columns;
            bool fetched = false;
            auto read = [&](const QStringList& select) {
                ForEachRow(connection, select.join(QLatin1Char('\n')), DbParams(), &columns,
                           [&](std::vector<DbValue>&& values) {
                               fetched = true;
                               QVariantList row;
                               row.reserve(qsizetype(values.size()));
                               for (const DbValue& value : values)
                                   row << ToVariant(value);
                               sink(columns, std::move(row));
                           });
            };
            try {
                read(lines);
            } catch (const DbError&) {
                // A database without the index (one that could not be changed) is read as it comes.
                if (!walkIndex || fetched)
                    throw;
                lines.removeAt(1);
                read(lines);
            }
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
