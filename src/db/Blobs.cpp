/*
 * Writes one blob column of one row on the main connection: from a file, from bytes, or to null.
 * Table and column names cannot be bound, so each is checked as a plain identifier before it goes
 * into the SQL text; the key and the blob value are bound as parameters.
 */
#include "db/Blobs.h"

#include "db/DataModule.h"
#include "db/DbError.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

void checkIdentifiers(std::initializer_list<QString> names)
{
    for (const QString& name : names)
        if (!IsPlainIdentifier(name))
            throw DbError(QStringLiteral("Not a plain table or column name: %1").arg(name));
}

// "update T set B = :B where K = :INDEXVALUE"; names are checked, values bound.
QString blobUpdate(const QString& table, const QString& keyColumn, const QString& blobColumn)
{
    // For table PASS, key ID and blob PIC this gives "update PASS set PIC = :PIC where ID =
    // :INDEXVALUE"; the blob parameter is named after its column.
    return QStringLiteral("update %1 set %2 = :%2 where %3 = :INDEXVALUE").arg(table, blobColumn, keyColumn);
}

} // namespace

bool IsPlainIdentifier(const QString& name)
{
    // A letter, then up to 62 letters, digits, _ or $, so at most 63 characters.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    // INDEXVALUE is refused in any case, since a blob column of that name would clash with the key
    // parameter.
    return pattern.match(name).hasMatch() &&
           name.compare(QLatin1String("INDEXVALUE"), Qt::CaseInsensitive) != 0;
}

bool WriteBlobColumnFromFile(const QString& filePath, const QString& table, const QString& keyColumn,
                             int keyValue, const QString& blobColumn)
{
    checkIdentifiers({table, keyColumn, blobColumn});
    // A missing path or a directory gives false with nothing written; bad names have already
    // thrown DbError.
    if (!QFileInfo(filePath).isFile())
        return false;
    DbStatement statement(ConnectedMainConnection());
    statement.setSql(blobUpdate(table, keyColumn, blobColumn));
    statement.params().setInteger(QStringLiteral("INDEXVALUE"), keyValue);
    statement.params().loadFromFile(blobColumn, filePath);
    statement.execute();
    return true;
}

void WriteBlobColumn(const QByteArray& data, const QString& table, const QString& keyColumn, int keyValue,
                     const QString& blobColumn)
{
    checkIdentifiers({table, keyColumn, blobColumn});
    DbStatement statement(ConnectedMainConnection());
    statement.setSql(blobUpdate(table, keyColumn, blobColumn));
    statement.params().setInteger(QStringLiteral("INDEXVALUE"), keyValue);
    statement.params().setBytes(blobColumn, data);
    statement.execute();
}

void ClearBlobColumn(const QString& table, const QString& keyColumn, const QString& blobColumn, int keyValue)
{
    checkIdentifiers({table, keyColumn, blobColumn});
    DbStatement statement(ConnectedMainConnection());
    statement.setSql(blobUpdate(table, keyColumn, blobColumn));
    statement.params().setInteger(QStringLiteral("INDEXVALUE"), keyValue);
    statement.params().setNull(blobColumn);
    statement.execute();
}
