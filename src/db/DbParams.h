#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <map>

// Values of the named parameters of a statement (":NAME" in the SQL text). Names ignore letter case.
// Every value from outside the code reaches the server this way, never pasted into the SQL.
class DbParams
{
public:
    enum class Kind
    {
        Null,
        Text,
        Integer,
        Date,
        Binary
    };

    void setText(const QString& name, const QString& value);
    // A long text for a text blob column (a "memo"); the same as setText for this layer.
    void setMemo(const QString& name, const QString& value) { setText(name, value); }
    void setInteger(const QString& name, qint64 value);
    void setDate(const QString& name, const QDate& value);
    void setBytes(const QString& name, const QByteArray& data);
    // The bytes of a file as binary data; throws DbError when the file cannot be read.
    void loadFromFile(const QString& name, const QString& path);
    void setNull(const QString& name);
    void clear() { m_values.clear(); }

    struct Value
    {
        Kind kind = Kind::Null;
        QString text;
        qint64 integer = 0;
        QDate date;
        QByteArray bytes;
    };
    // Throws DbError when the statement names a parameter that was never given a value.
    const Value& value(const QString& name) const;
    bool contains(const QString& name) const;

private:
    std::map<QString, Value> m_values; // keys upper-cased
};

// The SQL text with every ":NAME" outside quotes and comments replaced by "?", and the names in order.
struct ParsedSql
{
    QString sql;
    QStringList names;
};
ParsedSql ParseNamedParameters(const QString& sql);
