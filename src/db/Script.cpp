/*
 * Runs a script of several statements through one DbCommand. split cuts the text at semicolons
 * that lie outside quotes and comments. execute runs the pieces in order and stops at the first
 * failure, adding the statement's text to the error.
 */
#include "db/Script.h"

#include "db/DbError.h"

DbScript::DbScript(DbConnection& connection) : m_command(connection) {}

QStringList DbScript::split(const QString& text)
{
    QStringList statements;
    QString current;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted part ends at the next single quote of its kind; doubled quotes stay inside.
            int j = i + 1;
            // Steps over doubled quotes two at a time: in 'it''s;' the pair is skipped, the
            // semicolon stays inside, and the last quote ends the part. An unclosed quote runs to
            // the end.
            while (j < n && !(text[j] == c && !(j + 1 < n && text[j + 1] == c)))
                j += (text[j] == c) ? 2 : 1;
            current += text.mid(i, j - i + 1);
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && text[i + 1] == QLatin1Char('-')) {
            // The comment and its newline become one newline, so the words on either side stay
            // apart.
            const int end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end;
            current += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && i + 1 < n && text[i + 1] == QLatin1Char('*')) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            current += QLatin1Char(' ');
        } else if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

void DbScript::execute()
{
    const QStringList statements = split(m_sql);
    for (const QString& statement : statements) {
        try {
            m_command.run(statement);
        } catch (const DbError& error) {
            throw DbError(error.message() + QStringLiteral("\nStatement: ") + statement, error.codes());
        }
    }
}
