#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

// The rows of one select, as the database returned them: column names (upper case) and the values
// of each row by column position. Texts are QString, integers int, dates QDate, blobs QByteArray,
// nulls an invalid QVariant.
struct RowSet
{
    QStringList columns;
    std::vector<QVariantList> rows;

    int columnIndex(const QString& name) const { return columns.indexOf(name); }
};
