#include "db/DbValue.h"

#include "app/CodePage.h"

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

DbValue DbValue::integer(qint64 value)
{
    DbValue v;
    v.m_type = Type::Integer;
    v.m_value = value;
    return v;
}

DbValue DbValue::real(double value)
{
    DbValue v;
    v.m_type = Type::Real;
    v.m_value = value;
    return v;
}

DbValue DbValue::date(QDate value)
{
    DbValue v;
    v.m_type = Type::Date;
    v.m_value = value;
    return v;
}

DbValue DbValue::timestamp(QDateTime value)
{
    DbValue v;
    v.m_type = Type::Timestamp;
    v.m_value = value;
    return v;
}

DbValue DbValue::time(QTime value)
{
    DbValue v;
    v.m_type = Type::Time;
    v.m_value = value;
    return v;
}

DbValue DbValue::boolean(bool value)
{
    DbValue v;
    v.m_type = Type::Boolean;
    v.m_value = value;
    return v;
}

QString DbValue::asString() const
{
    switch (m_type) {
    case Type::Null:
        return QString();
    case Type::Text:
    case Type::Blob:
        return m_utf8 ? QString::fromUtf8(m_bytes) : FromLegacyBytes(m_bytes);
    case Type::Date:
        return m_value.toDate().toString(Qt::ISODate);
    case Type::Timestamp:
        return m_value.toDateTime().toString(Qt::ISODate);
    case Type::Time:
        return m_value.toTime().toString(Qt::ISODate);
    case Type::Boolean:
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
        return static_cast<qint64>(m_value.toDouble());
    case Type::Text:
    case Type::Blob:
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
        return QDate::fromString(asString().trimmed(), Qt::ISODate);
    default:
        return QDate();
    }
}

QByteArray DbValue::asBytes() const
{
    if (m_type == Type::Text || m_type == Type::Blob)
        return m_bytes;
    return asString().toUtf8();
}
