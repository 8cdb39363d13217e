#pragma once

#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

// What the commands print: plain text lines and tables on standard output, messages on standard
// error, and records as JSON. Everything is written as UTF-8. In all but JSON, control characters of
// the data (escape sequences in a title) are printed in a visible form, never as they are.

void PrintOut(const QString& line);
// Text that already ends its own lines.
void PrintText(const QString& text);
void PrintErr(const QString& line);

// A value of a record: a number or a text.
struct OutValue
{
    static OutValue number(qint64 value) { return {true, value, {}}; }
    static OutValue text(const QString& value) { return {false, 0, value}; }
    QString display() const { return isNumber ? QString::number(numberValue) : textValue; }

    bool isNumber = false;
    qint64 numberValue = 0;
    QString textValue;
};

// One object of the JSON output, its keys in the order they were added; an optional nested list
// (the password history of an entry).
struct OutRecord
{
    void add(const QString& key, const OutValue& value) { fields.emplace_back(key, value); }
    const OutValue* find(const QString& key) const;

    std::vector<std::pair<QString, OutValue>> fields;
    QString listKey;
    std::vector<OutRecord> list;
    bool hasList = false;
};

// A JSON array of the records, keys in record order, followed by a line end.
QString ToJson(const std::vector<OutRecord>& records);

// The same array built one record at a time, so that a long listing is written while its later rows
// are still being read.
class JsonArrayText
{
public:
    // expected: about how many records will come (the text grows in few steps).
    explicit JsonArrayText(std::size_t expected);
    void add(const OutRecord& record);
    QString finish();

private:
    QString m_text;
    bool m_empty = true;
};

// The same array written to standard output as the records come, in pieces of a bounded size, so that
// a listing of any length never stands whole in memory. finish() closes the array.
class JsonArrayWriter
{
public:
    JsonArrayWriter();
    ~JsonArrayWriter();
    JsonArrayWriter(const JsonArrayWriter&) = delete;
    JsonArrayWriter& operator=(const JsonArrayWriter&) = delete;
    void add(const OutRecord& record);
    void finish();

private:
    void flush();

    QString m_text;
    bool m_empty = true;
};

// Columns left-aligned under their captions, two blanks apart; a cell's line breaks become blanks.
QString FormatTable(const QStringList& captions, const std::vector<QStringList>& rows);
// "Caption: value" lines, the values aligned.
QString FormatFields(const std::vector<std::pair<QString, QString>>& fields);
