#pragma once

#include <QByteArray>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

class QIODevice;

// One record of a CSV file with the number of the line it starts on (1 for the first line).
struct CsvRow
{
    int line = 0;
    QStringList fields;
};

constexpr int kMaxCsvFields = 1000;
// The most bytes one record may take: far above any value an item can hold, so that a record without
// an end (a quote never closed, a file without line breaks) cannot take the memory of the whole file.
constexpr qsizetype kMaxCsvRecordBytes = 16 * 1024 * 1024;
// How much of the file is read at a time.
constexpr qsizetype kCsvPieceBytes = 256 * 1024;

// Reads CSV text as RFC 4180 describes it: fields in double quotes may hold the delimiter, line breaks
// and doubled quotes; records end with CR LF, LF or a CR alone; a UTF-8 byte-order mark at the start is
// skipped; blanks around a field belong to it. Empty lines are skipped. The device is read a piece at a
// time, so only the records not yet taken are held. next() throws ImportError for a quoted field that is
// never closed, text that is not UTF-8, a record with more than kMaxCsvFields fields or over
// kMaxCsvRecordBytes bytes.
class CsvStream
{
public:
    explicit CsvStream(QIODevice& device, char delimiter = ',', qsizetype pieceBytes = kCsvPieceBytes);
    ~CsvStream();
    CsvStream(const CsvStream&) = delete;
    CsvStream& operator=(const CsvStream&) = delete;

    // The next record; false after the last.
    bool next(CsvRow& row);

private:
    struct Parser;
    void readPiece();
    void feedLines(bool atEnd);
    void feed(QByteArrayView bytes);
    void finish();

    QIODevice& m_device;
    qsizetype m_pieceBytes;
    QByteArray m_pending; // read, not yet given to the parser
    bool m_started = false;
    bool m_finished = false;
    std::unique_ptr<Parser> m_parser;
};

// Every record of a text in memory (see CsvStream).
std::vector<CsvRow> ReadCsv(const QByteArray& data, char delimiter = ',');
