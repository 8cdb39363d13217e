/*
 * Returns the main connection when it is connected to the given database, matched first by its
 * exact connect text, then, for a local connection, by canonical file path.
 */
#include "db/HeldDatabase.h"

#include "db/DataModule.h"

#include <QFileInfo>

DbConnection* MainConnectionHolding(const QString& databasePath)
{
    if (!dm1 || !dm1->MainConnection.connected())
        return nullptr;
    DbConnection& main = dm1->MainConnection;
    if (main.connectString() == databasePath)
        return &main;
    if (!main.isLocal())
        return nullptr;
    const QFileInfo open(main.database());
    const QFileInfo asked(databasePath);
    // Canonical paths are compared only when both files exist; otherwise there is no match.
    if (open.exists() && asked.exists() && open.canonicalFilePath() == asked.canonicalFilePath())
        return &main;
    return nullptr;
}
