#pragma once

#include "db/import/CsvReader.h"
#include "db/import/ImportItem.h"

#include <QStringList>

// The CSV exports of other password managers and browsers, recognised by their header rows.

// The format whose header the first row is; Auto when it is none of them.
ImportFormat DetectCsvFormat(const QStringList& header);
// The name a user types after --format and reads in reports ("keepassxc", "bitwarden", ...).
QString ImportFormatName(ImportFormat format);
// Auto for an unknown name.
ImportFormat ImportFormatFromName(const QString& name);

// The columns of a generic CSV, in file order: each is one of title, username, password, url, group,
// notes, or "-" for a column to leave out. A first row that repeats these names is a header.
struct GenericColumns
{
    QStringList names;
};
// Checks a --columns text ("title,username,password"); false with the offending name otherwise.
bool ParseGenericColumns(const QString& text, GenericColumns& columns, QString& bad);

// Maps the rows of a CSV file to items, one at a time. The first row decides: with `format` Auto its
// header names the format; Generic needs `columns` (and the first row is an item unless it repeats
// their names). The constructor throws ImportError for an unknown header, map() for a row whose field
// count differs from the header's.
class CsvItemMapper
{
public:
    CsvItemMapper(const CsvRow& first, ImportFormat format, const GenericColumns& columns);
    ImportFormat format() const { return m_format; }
    // False when the first row was a header, true when it is an item too.
    bool firstIsItem() const { return m_firstIsItem; }
    ImportItem map(const CsvRow& row) const;

private:
    ImportFormat m_format = ImportFormat::Auto;
    bool m_firstIsItem = false;
    QStringList m_header;
    GenericColumns m_columns;
};

// Maps the rows of a CSV file (header included) to items. With `format` Auto the header decides;
// Generic needs `columns`. Throws ImportError for an unknown header or a row whose field count differs
// from the header's.
ImportPlan MapCsvRows(const std::vector<CsvRow>& rows, ImportFormat format, const GenericColumns& columns);
