/*
 * Keeps parameter values under normalised names and turns ":NAME" SQL into positional "?" text,
 * with the names in placeholder order. A statement can then fetch each placeholder's value by
 * position through value(). Both sides upper-case names, which is what lets them meet.
 */
#include "db/DbParams.h"

#include "app/Language.h"
#include "db/DbError.h"

#include <QFile>

namespace {

QString keyOf(const QString& name)
{
    // Both " :name " and "NAME" give the key "NAME", matching the names the parser returns without
    // the colon.
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return key.toUpper();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

void DbParams::setText(const QString& name, const QString& value)
{
    Value& v = m_values[keyOf(name)];
    // The whole value is reset so that fields of an earlier kind, such as bytes after setBytes, do
    // not linger.
    v = Value{};
    v.kind = Kind::Text;
    v.text = value;
}

void DbParams::setInteger(const QString& name, qint64 value)
{
    Value& v = m_values[keyOf(name)];
    v = Value{};
    v.kind = Kind::Integer;
    v.integer = value;
}

void DbParams::setDate(const QString& name, const QDate& value)
{
    Value& v = m_values[keyOf(name)];
    v = Value{};
    v.kind = value.isValid() ? Kind::Date : Kind::Null;
    v.date = value;
}

void DbParams::setBytes(const QString& name, const QByteArray& data)
{
    Value& v = m_values[keyOf(name)];
    v = Value{};
    v.kind = Kind::Binary;
    v.bytes = data;
}

void DbParams::loadFromFile(const QString& name, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(GetLangTextArgs(410, {path, file.errorString()}));
    const QByteArray data = file.readAll();
    // Checked after readAll so that a read failure is not stored as empty data.
    if (file.error() != QFileDevice::NoError)
        throw DbError(GetLangTextArgs(410, {path, file.errorString()}));
    setBytes(name, data);
}

void DbParams::setNull(const QString& name)
{
    m_values[keyOf(name)] = Value{};
}

const DbParams::Value& DbParams::value(const QString& name) const
{
    const auto it = m_values.find(keyOf(name));
    // A missing name throws rather than binding null; setNull is how a null is asked for.
    if (it == m_values.end())
        throw DbError(QStringLiteral("No value was given for the parameter %1.").arg(name));
    return it->second;
}

bool DbParams::contains(const QString& name) const
{
    return m_values.count(keyOf(name)) != 0;
}

ParsedSql ParseNamedParameters(const QString& sql)
{
    ParsedSql result;
    result.sql.reserve(sql.size());
    const int n = sql.size();
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        // Quoted literals and identifiers pass unchanged; a doubled quote stays inside.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql[j] == c) {
                    // A doubled quote stays inside the literal: in 'a''b' the scan skips both
                    // quotes and copies all six characters. An unclosed quote copies the rest of
                    // the text.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            result.sql += sql.mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            int j = sql.indexOf(QLatin1Char('\n'), i);
            j = j < 0 ? n : j;
            result.sql += sql.mid(i, j - i);
            i = j;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            int j = sql.indexOf(QLatin1String("*/"), i + 2);
            // An unclosed comment runs to the end of the text, so no parameter after it is found.
            j = j < 0 ? n : j + 2;
            result.sql += sql.mid(i, j - i);
            i = j;
            continue;
        }
        // Only a colon followed by a letter or underscore starts a name, so "::" and ":1" pass
        // unchanged. "ID = :id_1" becomes "ID = ?" with the name "ID_1".
        if (c == QLatin1Char(':') && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            int j = i + 1;
            while (j < n && isNameChar(sql[j]))
                ++j;
            result.names << sql.mid(i + 1, j - i - 1).toUpper();
            result.sql += QLatin1Char('?');
            i = j;
            continue;
        }
        result.sql += c;
        ++i;
    }
    return result;
}
