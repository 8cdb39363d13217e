// libFuzzer target for the CSV import: the reader, the recognition of other programs' formats by
// their header, and the mapping of rows to items. The first byte chooses the delimiter.
#include "FuzzSupport.h"
#include "db/import/CsvReader.h"
#include "db/import/ImportError.h"
#include "db/import/ImportFormats.h"

#include <QByteArray>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    LoadEnglishTexts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    static const char kDelimiters[] = {',', ';', '\t', '|'};
    const char delimiter = kDelimiters[data[0] % sizeof kDelimiters];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    std::vector<CsvRow> rows;
    try {
        rows = ReadCsv(bytes, delimiter);
    } catch (const ImportError&) {
        return 0;
    }
    int previousLine = 0;
    for (const CsvRow& row : rows) {
        Require(row.line > previousLine || (row.line == previousLine && previousLine == 0));
        Require(row.fields.size() <= kMaxCsvFields);
        previousLine = row.line;
    }
    if (rows.empty())
        return 0;
    DetectCsvFormat(rows.front().fields);
    try {
        MapCsvRows(rows, ImportFormat::Auto, GenericColumns());
    } catch (const ImportError&) {
    }
    GenericColumns columns;
    QString bad;
    if (ParseGenericColumns(QStringLiteral("title,username,password,url,group,notes"), columns, bad)) {
        try {
            MapCsvRows(rows, ImportFormat::Generic, columns);
        } catch (const ImportError&) {
        }
    }
    return 0;
}
