#include "db/import/CsvReader.h"

#include "app/Language.h"
#include "db/import/ImportError.h"

#include <QStringDecoder>
#include <algorithm>
#include <csv.h>
#include <memory>

namespace {

QString atLine(int id, int line)
{
    return GetLangTextFmt(id, QString::number(line));
}

// Collects the fields of the record being read; libcsv calls back with raw bytes.
struct Collector
{
    std::vector<CsvRow> rows;
    CsvRow current;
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

struct ParserDeleter
{
    void operator()(csv_parser* parser) const
    {
        csv_free(parser);
        delete parser;
    }
};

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

std::vector<CsvRow> ReadCsv(const QByteArray& data, char delimiter)
{
    QByteArrayView text(data);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);
    // UTF-16 (as some programs export) would read as broken quotes: say what it is instead.
    if (looksLikeUtf16(text))
        throw ImportError(GetLangText(672));

    std::unique_ptr<csv_parser, ParserDeleter> parser(new csv_parser);
    if (csv_init(parser.get(), CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw std::bad_alloc();
    csv_set_delim(parser.get(), static_cast<unsigned char>(delimiter));
    csv_set_space_func(parser.get(), noSpace);

    Collector collector;
    // Fed a line at a time so that every record knows the line it starts on. A line ends with LF,
    // CR LF or a CR alone (old Mac files), as the parser ends records with any of them.
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            ++end;
        end = end < text.size() ? end + 1 : end;
        const QByteArrayView line = text.sliced(start, end - start);
        if (csv_parse(parser.get(), line.data(), size_t(line.size()), onField, onRecord, &collector) !=
            size_t(line.size()))
            throw ImportError(
                atLine(422, collector.inRecord ? collector.current.line : collector.recordStart));
        if (collector.errorId != 0)
            throw ImportError(atLine(collector.errorId, collector.errorLine));
        // A line that left the parser between records (an empty line) moves the next record's start.
        if (!collector.inRecord && parser->pstate == 0)
            collector.recordStart = collector.line + 1;
        ++collector.line;
        start = end;
    }
    --collector.line;
    if (csv_fini(parser.get(), onField, onRecord, &collector) != 0)
        throw ImportError(atLine(422, collector.inRecord ? collector.current.line : collector.recordStart));
    if (collector.errorId != 0)
        throw ImportError(atLine(collector.errorId, collector.errorLine));
    return std::move(collector.rows);
}
