#include "db/UpgradeCopy.h"

#include "app/Platform.h"
#include "db/Connection.h"
#include "db/DbError.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

QString UpgradeCopyPath(const QString& databasePath)
{
    const QFileInfo database(databasePath);
    const QString copy = GetTempFolder() + database.fileName();
    // A database that lies in the temporary folder itself (an earlier copy, opened to recover it)
    // must not be deleted to make room for its own copy.
    const QFileInfo existing(copy);
    if (database.exists() && existing.exists() &&
        database.canonicalFilePath() == existing.canonicalFilePath())
        return copy + QStringLiteral(".upgrade");
    return copy;
}

void RenewUpgradeCopy(DbConnection& connection)
{
    if (!connection.isLocal())
        return;
    if (connection.inTransaction())
        connection.commit();
    connection.disconnect();

    const QString source = connection.database();
    const QString copy = UpgradeCopyPath(source);
    QString failure;
    QFile::remove(copy);
    try {
        CopyFileContents(source, copy);
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    } catch (const std::runtime_error& error) {
        failure = QString::fromUtf8(error.what());
    }

    connection.connect();
    connection.startTransaction();
    if (!failure.isEmpty())
        throw DbError(failure);
}
