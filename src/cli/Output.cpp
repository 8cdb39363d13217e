/*
 * Sends text to the terminal and turns output records into JSON, tables and field lists. Every
 * write goes out as UTF-8 and is flushed at once, so lines on stdout and stderr appear in the
 * order they were written. JsonArrayText builds a whole JSON array in memory. JsonArrayWriter
 * writes it in pieces of about 64 KiB and zeroes each piece once it is out; both give the same
 * text for the same records. FormatTable and FormatFields flatten or indent multi-line values.
 */
#include "cli/Output.h"

#include "app/SafeText.h"

#include <cstdio>

namespace {

void write(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Appends text as a JSON string; runs without a sign to escape go over in one piece, since a listing
// of many entries is mostly such runs.
void appendJsonString(QString& out, QStringView text)
{
    out += QLatin1Char('"');
    qsizetype start = 0;
    // Example: for a"b, the quote at index 1 copies a, moves start past the quote and appends \" ;
    // the final mid adds b, giving "a\"b". Signs from 0x20 up, non-ASCII ones included, are copied
    // unchanged.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        out += text.mid(start, i - start);
        start = i + 1;
        switch (c) {
        case u'"':
            out += QLatin1String("\\\"");
            break;
        case u'\\':
            out += QLatin1String("\\\\");
            break;
        case u'\n':
            out += QLatin1String("\\n");
            break;
        case u'\r':
            out += QLatin1String("\\r");
            break;
        case u'\t':
            out += QLatin1String("\\t");
            break;
        default:
            out += QStringLiteral("\\u%1").arg(int(c), 4, 16, QLatin1Char('0'));
        }
    }
    out += text.mid(start);
    out += QLatin1Char('"');
}

// Keys keep the order of record.fields, one per line, two blanks deeper than indent. A record with
// neither fields nor a list closes at once as {}, and an empty list is written as []. Records of a
// nested list are written recursively, two more blanks in.
void appendRecord(QString& out, const OutRecord& record, const QString& indent)
{
    out += QLatin1Char('{');
    bool first = true;
    const QString inner = indent + QStringLiteral("  ");
    for (const auto& [key, value] : record.fields) {
        out += first ? QLatin1String("\n") : QLatin1String(",\n");
        first = false;
        out += inner;
        appendJsonString(out, key);
        out += QLatin1String(": ");
        if (value.isNumber)
            out += QString::number(value.numberValue);
        else
            appendJsonString(out, value.textValue);
    }
    if (record.hasList) {
        out += first ? QLatin1String("\n") : QLatin1String(",\n");
        first = false;
        out += inner;
        appendJsonString(out, record.listKey);
        out += QLatin1String(": [");
        for (size_t i = 0; i < record.list.size(); ++i) {
            out += i == 0 ? QLatin1String("\n") : QLatin1String(",\n");
            out += inner + QStringLiteral("  ");
            appendRecord(out, record.list[i], inner + QStringLiteral("  "));
        }
        out += record.list.empty() ? QStringLiteral("]") : QStringLiteral("\n") + inner + QStringLiteral("]");
    }
    out += first ? QStringLiteral("}") : QStringLiteral("\n") + indent + QStringLiteral("}");
}

QString oneLine(const QString& text)
{
    QString line = text;
    // The \r\n pair is replaced before the single signs, so a Windows line break becomes one
    // blank, not two.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    line.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return VisibleText(line);
}

} // namespace

// Lines and messages may quote titles and file contents: their control characters are shown, not
// sent to the terminal.
void PrintOut(const QString& line)
{
    write(stdout, VisibleText(line, true) + QLatin1Char('\n'));
}

// The text goes out unfiltered and with no line break added. FormatTable and FormatFields pass
// their cell values through VisibleText themselves.
void PrintText(const QString& text)
{
    write(stdout, text);
}

void PrintErr(const QString& line)
{
    write(stderr, VisibleText(line, true) + QLatin1Char('\n'));
}

const OutValue* OutRecord::find(const QString& key) const
{
    for (const auto& field : fields) {
        if (field.first == key)
            return &field.second;
    }
    return nullptr;
}

JsonArrayText::JsonArrayText(std::size_t expected) : m_text(QStringLiteral("["))
{
    // About what an entry of the listing takes.
    m_text.reserve(qsizetype(expected) * 320 + 8);
}

void JsonArrayText::add(const OutRecord& record)
{
    m_text += m_empty ? QStringLiteral("\n  ") : QStringLiteral(",\n  ");
    appendRecord(m_text, record, QStringLiteral("  "));
    m_empty = false;
}

// An array with no records comes out as []. The built text is moved to the caller, not copied.
QString JsonArrayText::finish()
{
    m_text += m_empty ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    return std::move(m_text);
}

namespace {

// About what a few hundred records of a listing take.
constexpr qsizetype kJsonPiece = 64 * 1024;

} // namespace

JsonArrayWriter::JsonArrayWriter() : m_text(QStringLiteral("["))
{
    // The extra 4096 leaves room for the record that pushes the text past kJsonPiece, so that
    // record usually needs no new allocation before the flush.
    m_text.reserve(kJsonPiece + 4096);
}

JsonArrayWriter::~JsonArrayWriter()
{
    // Secrets of the last records may still be in the piece.
    m_text.fill(QChar(0));
}

void JsonArrayWriter::add(const OutRecord& record)
{
    m_text += m_empty ? QStringLiteral("\n  ") : QStringLiteral(",\n  ");
    appendRecord(m_text, record, QStringLiteral("  "));
    m_empty = false;
    if (m_text.size() >= kJsonPiece)
        flush();
}

// Writes whatever is left, at least the closing bracket. It must follow the last add for the
// output to be complete JSON.
void JsonArrayWriter::finish()
{
    m_text += m_empty ? QStringLiteral("]\n") : QStringLiteral("\n]\n");
    flush();
}

void JsonArrayWriter::flush()
{
    QByteArray bytes = m_text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    // The UTF-8 copy holds the same secrets, so it is zeroed too before it is released.
    bytes.fill('\0');
    // The piece keeps its buffer for the next records; what it held is overwritten first.
    m_text.fill(QChar(0));
    m_text.resize(0);
}

QString ToJson(const std::vector<OutRecord>& records)
{
    JsonArrayText json(records.size());
    for (const OutRecord& record : records)
        json.add(record);
    return json.finish();
}

QString FormatTable(const QStringList& captions, const std::vector<QStringList>& rows)
{
    // Column widths start at the caption lengths and grow to the longest flattened cell. Cells
    // beyond the number of captions are dropped, and a shorter row simply has fewer cells.
    std::vector<int> widths;
    for (const QString& caption : captions)
        widths.push_back(int(caption.size()));
    std::vector<QStringList> cells;
    for (const QStringList& row : rows) {
        QStringList line;
        for (int i = 0; i < row.size() && i < int(widths.size()); ++i) {
            line << oneLine(row[i]);
            widths[size_t(i)] = qMax(widths[size_t(i)], int(line.last().size()));
        }
        cells.push_back(line);
    }
    auto formatRow = [&widths](const QStringList& row) {
        QString text;
        for (int i = 0; i < row.size(); ++i) {
            // Every cell but the last is padded to its column width and followed by two blanks.
            // Example: captions # and TITLE with the row 12 and Mail give widths 2 and 5, so the
            // lines read "#   TITLE" and "12  Mail".
            if (i + 1 == row.size())
                text += row[i];
            else
                text += row[i].leftJustified(widths[size_t(i)]) + QStringLiteral("  ");
        }
        // Trailing blanks of empty last cells serve no one.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text + QLatin1Char('\n');
    };
    QString out = formatRow(captions);
    for (const QStringList& row : cells)
        out += formatRow(row);
    return out;
}

QString FormatFields(const std::vector<std::pair<QString, QString>>& fields)
{
    int width = 0;
    // The +1 makes room for the colon each label gets. Example: captions Title and PIN give width
    // 6, so PIN: is padded to six signs; with the blank after it, each value starts at the eighth
    // sign, where the indented follow-up lines also start.
    for (const auto& field : fields)
        width = qMax(width, int(field.first.size()) + 1);
    QString out;
    for (const auto& [caption, value] : fields) {
        // A text of several lines (notes) keeps its lines, indented under the first one.
        QString normalised = value;
        normalised.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
        const QStringList lines = normalised.split(QLatin1Char('\n'));
        const QString label = caption + QLatin1Char(':');
        // An empty first line prints the bare label with no trailing blanks. An empty value splits
        // into one empty line, so it gives just the label.
        out += (lines.first().isEmpty()
                    ? label
                    : label.leftJustified(width) + QLatin1Char(' ') + VisibleText(lines.first(), true)) +
               QLatin1Char('\n');
        for (int i = 1; i < lines.size(); ++i)
            out += QString(width + 1, QLatin1Char(' ')) + VisibleText(lines[i], true) + QLatin1Char('\n');
    }
    return out;
}
