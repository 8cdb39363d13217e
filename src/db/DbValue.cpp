/*
 * Holds one field value either as raw bytes (text and blob) or in a QVariant (every other type),
 * chosen by the static factories that set m_type. The accessors convert on demand: asString
 * decodes text by the m_utf8 flag and formats dates as ISO, asInt64 and asDate parse text, and
 * asBytes returns stored bytes untouched. A Null value gives an empty text, 0, an invalid date and
 * empty bytes.
 */
#include "db/DbValue.h"

#include "app/CodePage.h"

// The bytes stay undecoded; asString decodes them on each call by the flag stored here.
DbValue DbValue::text(QByteArray bytes, bool utf8)
{
    DbValue v;
    v.m_type = Type::Text;
    v.m_bytes = std::move(bytes);
    v.m_utf8 = utf8;
    return v;
}

DbValue DbValue::blob(QByteArray bytes, bool isText, bool utf8)
{
    DbValue v;
    v.m_type = Type::Blob;
    v.m_bytes = std::move(bytes);
    v.m_textBlob = isText;
    v.m_utf8 = utf8;
    return v;
}

// Shared by the scalar factories; m_bytes stays empty and m_utf8 keeps its default.
DbValue DbValue::withValue(Type type, QVariant value)
{
    DbValue v;
    v.m_type = type;
    v.m_value = std::move(value);
    return v;
}

DbValue DbValue::integer(qint64 value)
{
    return withValue(Type::Integer, QVariant::fromValue(value));
}

DbValue DbValue::real(double value)
{
    return withValue(Type::Real, QVariant::fromValue(value));
}

DbValue DbValue::date(QDate value)
{
    return withValue(Type::Date, QVariant::fromValue(value));
}

DbValue DbValue::timestamp(QDateTime value)
{
    return withValue(Type::Timestamp, QVariant::fromValue(value));
}

DbValue DbValue::time(QTime value)
{
    return withValue(Type::Time, QVariant::fromValue(value));
}

DbValue DbValue::boolean(bool value)
{
    return withValue(Type::Boolean, QVariant::fromValue(value));
}

QString DbValue::asString() const
{
    switch (m_type) {
    case Type::Null:
        return QString();
    case Type::Text:
    case Type::Blob:
        // Blobs are decoded the same way as texts, whether or not they were flagged as text.
        return m_utf8 ? QString::fromUtf8(m_bytes) : FromLegacyBytes(m_bytes);
    case Type::Date:
        return m_value.toDate().toString(Qt::ISODate);
    case Type::Timestamp:
        return m_value.toDateTime().toString(Qt::ISODate);
    case Type::Time:
        return m_value.toTime().toString(Qt::ISODate);
    case Type::Boolean:
        // Booleans read as "True" or "False", not as 1 or 0.
        return m_value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Integer:
    case Type::Real:
        return m_value.toString();
    }
    return QString();
}

qint64 DbValue::asInt64() const
{
    switch (m_type) {
    case Type::Integer:
    case Type::Boolean:
        return m_value.toLongLong();
    case Type::Real:
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        return static_cast<qint64>(m_value.toDouble());
    case Type::Text:
    case Type::Blob:
        // Parsed after trimming; text that does not parse, such as "12a", gives 0.
        return asString().trimmed().toLongLong();
    default:
        return 0;
    }
}

QDate DbValue::asDate() const
{
    switch (m_type) {
    case Type::Date:
        return m_value.toDate();
    case Type::Timestamp:
        return m_value.toDateTime().date();
    case Type::Text:
        // Only Text is parsed, as ISO yyyy-MM-dd; unparsable text and a blob give an invalid
        // QDate.
        return QDate::fromString(asString().trimmed(), Qt::ISODate);
    default:
        return QDate();
    }
}

QByteArray DbValue::asBytes() const
{
    if (m_type == Type::Text || m_type == Type::Blob)
        return m_bytes;
    // Other types go through asString; Null gives empty bytes.
    return asString().toUtf8();
}
