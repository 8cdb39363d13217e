#include "db/import/CsvReader.h"

#include "app/Language.h"
#include "db/import/ImportError.h"

#include <QBuffer>
#include <QFileDevice>
#include <QStringDecoder>
#include <algorithm>
#include <cstdlib>
#include <csv.h>

namespace {

QString atLine(int id, int line)
{
    return GetLangTextFmt(id, QString::number(line));
}

// Collects the fields of the record being read; libcsv calls back with raw bytes.
struct Collector
{
    std::deque<CsvRow> rows; // read, not yet taken
    CsvRow current;
    qsizetype recordBytes = 0;
    int line = 1;          // the line being fed
    int recordStart = 1;   // the line the current record started on
    bool inRecord = false; // a field of the current record has arrived
    // Errors are kept here and thrown after libcsv returns: exceptions do not cross its C frames.
    int errorId = 0;
    int errorLine = 0;

    void fail(int id, int at)
    {
        if (errorId == 0) {
            errorId = id;
            errorLine = at;
        }
    }

    void field(const char* bytes, size_t length)
    {
        if (!inRecord) {
            inRecord = true;
            current.line = recordStart;
        }
        if (errorId != 0)
            return;
        recordBytes += qsizetype(length);
        if (recordBytes > kMaxCsvRecordBytes) {
            fail(673, current.line);
            return;
        }
        if (current.fields.size() >= kMaxCsvFields) {
            fail(424, current.line);
            return;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
        if (decoder.hasError()) {
            fail(423, current.line);
            return;
        }
        current.fields << text;
    }

    void endRecord()
    {
        if (inRecord && errorId == 0)
            rows.push_back(std::move(current));
        current = CsvRow();
        recordBytes = 0;
        inRecord = false;
        recordStart = line + 1;
    }
};

void onField(void* bytes, size_t length, void* data)
{
    static_cast<Collector*>(data)->field(static_cast<const char*>(bytes), length);
}

void onRecord(int, void* data)
{
    static_cast<Collector*>(data)->endRecord();
}

// Blanks are part of a field: a password may begin or end with one.
int noSpace(unsigned char)
{
    return 0;
}

// The parser's buffer for one field grows up to the record limit and no further.
void* limitedRealloc(void* buffer, size_t size)
{
    return size > size_t(kMaxCsvRecordBytes) ? nullptr : std::realloc(buffer, size);
}

// A byte-order mark of UTF-16, or text whose first characters have a zero byte in every pair, as
// UTF-16 gives to ASCII (a stray zero byte in UTF-8 text is no such pattern).
bool looksLikeUtf16(QByteArrayView text)
{
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return true;
    const qsizetype pairs = std::min<qsizetype>(16, text.size() / 2);
    if (pairs < 4)
        return false;
    qsizetype oneZero = 0;
    for (qsizetype i = 0; i < pairs; ++i)
        oneZero += (text[2 * i] == 0) != (text[2 * i + 1] == 0) ? 1 : 0;
    return oneZero * 4 >= pairs * 3;
}

} // namespace

struct CsvStream::Parser
{
    csv_parser parser{};
    Collector collector;
    ~Parser() { csv_free(&parser); }

    // The message for a record the parser could not read: too large, or a quote never closed.
    [[noreturn]] void refuse()
    {
        const int at = collector.inRecord ? collector.current.line : collector.recordStart;
        throw ImportError(atLine(csv_error(&parser) == CSV_ENOMEM ? 673 : 422, at));
    }
    void throwCollected()
    {
        if (collector.errorId != 0)
            throw ImportError(atLine(collector.errorId, collector.errorLine));
    }
};

CsvStream::CsvStream(QIODevice& device, char delimiter, qsizetype pieceBytes)
    : m_device(device), m_pieceBytes(std::max<qsizetype>(1, pieceBytes)), m_parser(new Parser)
{
    csv_parser& parser = m_parser->parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    csv_set_delim(&parser, static_cast<unsigned char>(delimiter));
    csv_set_space_func(&parser, noSpace);
    csv_set_realloc_func(&parser, limitedRealloc);
    csv_set_blk_size(&parser, 64 * 1024);
}

CsvStream::~CsvStream() = default;

bool CsvStream::next(CsvRow& row)
{
    std::deque<CsvRow>& rows = m_parser->collector.rows;
    while (rows.empty()) {
        if (m_finished)
            return false;
        readPiece();
    }
    row = std::move(rows.front());
    rows.pop_front();
    return true;
}

void CsvStream::readPiece()
{
    const QByteArray piece = m_device.read(m_pieceBytes);
    const bool atEnd = piece.isEmpty();
    if (const auto* file = qobject_cast<QFileDevice*>(&m_device);
        file && file->error() != QFileDevice::NoError)
        throw ImportError(GetLangTextFmt(433, file->errorString()));
    m_pending += piece;
    if (!m_started) {
        // The start decides on the byte-order mark and UTF-16: wait for enough of it.
        if (!atEnd && m_pending.size() < 3 + 32)
            return;
        m_started = true;
        if (m_pending.startsWith("\xEF\xBB\xBF"))
            m_pending.remove(0, 3);
        // UTF-16 (as some programs export) would read as broken quotes: say what it is instead.
        if (looksLikeUtf16(m_pending))
            throw ImportError(GetLangText(672));
    }
    feedLines(atEnd);
    if (atEnd)
        finish();
}

// Fed a line at a time so that every record knows the line it starts on. A line ends with LF, CR LF or
// a CR alone (old Mac files), as the parser ends records with any of them. The rest of a line whose end
// is not read yet is fed as it is; the line count moves on at its end.
void CsvStream::feedLines(bool atEnd)
{
    Collector& collector = m_parser->collector;
    const QByteArrayView text(m_pending);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end == text.size()) {
            feed(text.sliced(start));
            start = end;
            if (!atEnd)
                break;
        } else {
            if (text[end] == '\r' && end + 1 == text.size() && !atEnd)
                break; // a CR LF may be split between two pieces
            if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
                ++end;
            feed(text.sliced(start, end + 1 - start));
            start = end + 1;
        }
        // A line that left the parser between records (an empty line) moves the next record's start.
        if (!collector.inRecord && m_parser->parser.pstate == 0)
            collector.recordStart = collector.line + 1;
        ++collector.line;
    }
    m_pending.remove(0, start);
}

void CsvStream::feed(QByteArrayView bytes)
{
    if (csv_parse(&m_parser->parser, bytes.data(), size_t(bytes.size()), onField, onRecord,
                  &m_parser->collector) != size_t(bytes.size()))
        m_parser->refuse();
    m_parser->throwCollected();
}

void CsvStream::finish()
{
    m_finished = true;
    if (csv_fini(&m_parser->parser, onField, onRecord, &m_parser->collector) != 0)
        m_parser->refuse();
    m_parser->throwCollected();
}

std::vector<CsvRow> ReadCsv(const QByteArray& data, char delimiter)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    CsvStream stream(buffer, delimiter);
    std::vector<CsvRow> rows;
    for (CsvRow row; stream.next(row);)
        rows.push_back(std::move(row));
    return rows;
}
