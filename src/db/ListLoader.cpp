#include "db/ListLoader.h"

#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/RowSetReader.h"

ItemListModel::Loader MainConnectionLoader()
{
    return [](const QStringList& sql) {
        if (!dm1)
            throw DbError(QStringLiteral("The database is not open."));
        return SelectRows(dm1->MainConnection, sql);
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
