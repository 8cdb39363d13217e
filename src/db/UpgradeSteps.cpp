#include "db/UpgradeSteps.h"

#include "db/DbError.h"

void UpgradeOlderSchema(int version, const QString&)
{
    // The conversion of older schema versions is not part of this build yet: refuse rather than
    // work on a schema the rest of the program does not know.
    throw DbError(
        QStringLiteral("This database has schema version %1 and needs an upgrade that this build of "
                       "Trelvani cannot do yet. The database was not changed.")
            .arg(version));
}
