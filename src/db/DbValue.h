#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

// One field value of a fetched row. Texts keep their bytes as the server sent them and are decoded
// on reading: UTF-8 on a UTF8 connection, the legacy code page on a NONE connection.
class DbValue
{
public:
    enum class Type
    {
        Null,
        Text,
        Integer,
        Real,
        Date,
        Time,
        Timestamp,
        Boolean,
        Blob
    };

    DbValue() = default;
    static DbValue null() { return {}; }
    static DbValue text(QByteArray bytes, bool utf8);
    static DbValue blob(QByteArray bytes, bool isText, bool utf8);
    static DbValue integer(qint64 value);
    static DbValue real(double value);
    static DbValue date(QDate value);
    static DbValue timestamp(QDateTime value);
    static DbValue time(QTime value);
    static DbValue boolean(bool value);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    // Text of the value; integers and dates as decimal and ISO text; null gives the empty text.
    QString asString() const;
    // Integers as they are, texts parsed; null and anything unreadable give 0.
    qint64 asInt64() const;
    int asInteger() const { return static_cast<int>(asInt64()); }
    QDate asDate() const;
    // The bytes of a text or blob as stored; other types give their text in UTF-8.
    QByteArray asBytes() const;
    bool isTextBlob() const { return m_type == Type::Blob && m_textBlob; }

private:
    static DbValue withValue(Type type, QVariant value);

    Type m_type = Type::Null;
    bool m_utf8 = true;
    bool m_textBlob = false;
    QByteArray m_bytes;
    QVariant m_value;
};
