#pragma once

#include <QByteArray>
#include <QStringList>
#include <vector>

// One record of a CSV file with the number of the line it starts on (1 for the first line).
struct CsvRow
{
    int line = 0;
    QStringList fields;
};

// Reads CSV text as RFC 4180 describes it: fields in double quotes may hold the delimiter, line breaks
// and doubled quotes; records end with CR LF, LF or a CR alone; a UTF-8 byte-order mark at the start is
// skipped; blanks around a field belong to it. Empty lines are skipped. Throws ImportError for a quoted field
// that is never closed, text that is not UTF-8, or a record with more than kMaxCsvFields fields.
std::vector<CsvRow> ReadCsv(const QByteArray& data, char delimiter = ',');

constexpr int kMaxCsvFields = 1000;
