/*
 * Runs SQL through the Firebird interfaces for DbCommand, ForEachRow and DbRepeatedStatement. The
 * free execute parses the named parameters, takes the connection's transaction (starting one if
 * none is open) and a prepared statement from the connection's StatementCache. bindInput then
 * turns the parameter values into an input message, and the results go to decodeRow, which turns
 * each output message into DbValues. Texts travel as legacy code-page bytes when the connection's
 * character set is NONE and as UTF-8 otherwise. A transaction this code started is committed after
 * success and rolled back after failure, but only under auto-commit, through finishStatement.
 */
#include "db/Command.h"

#include "app/CodePage.h"
#include "db/FbApi.h"
#include "db/RowStream.h"
#include "db/StatementCache.h"

#include <QTime>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Firebird;

namespace {

// Character-set numbers put into the rewritten input metadata so that the server knows how to read
// the bytes bound.
constexpr unsigned kCharsetNone = 0;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
// The longest VARCHAR a message can carry.
constexpr qsizetype kMaxVarying = 32765;
// Size of each blob segment written, and of the buffer each segment is read into.
constexpr unsigned kSegment = 32768;

// Only NONE, in any letter case, means legacy bytes; every other character-set name is taken as
// UTF-8.
bool isUtf8(const DbConnection& connection)
{
    return connection.charset().compare(QLatin1String("NONE"), Qt::CaseInsensitive) != 0;
}

QByteArray encodeText(const QString& text, bool utf8)
{
    return utf8 ? text.toUtf8() : ToLegacyBytes(text);
}

// The blob is created in the statement's own transaction, and createBlob fills *id, which the
// caller copies into the message. The data goes in chunks of at most kSegment bytes: 70000 bytes
// become 32768, 32768 and 4464, and empty data gives a blob with no segments.
void writeBlob(IAttachment* attachment, ITransaction* transaction, const QByteArray& data, ISC_QUAD* id,
               fb::Status& st)
{
    fb::Ref<IBlob> blob(attachment->createBlob(&st, transaction, id, 0, nullptr));
    const char* p = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(left, kSegment));
        blob->putSegment(&st, chunk, p);
        p += chunk;
        left -= chunk;
    }
    blob->close(&st);
    // A successful close releases the interface, so the reference must not release it again.
    blob.forget();
}

QByteArray readBlob(IAttachment* attachment, ITransaction* transaction, ISC_QUAD* id, fb::Status& st)
{
    fb::Ref<IBlob> blob(attachment->openBlob(&st, transaction, id, 0, nullptr));
    QByteArray out;
    char buffer[kSegment];
    for (;;) {
        unsigned length = 0;
        // RESULT_SEGMENT means the segment was larger than the buffer and the rest comes with the
        // next call, so both results append; any other result, such as the end of the data, stops
        // the loop.
        const int result = blob->getSegment(&st, sizeof buffer, buffer, &length);
        if (result != IStatus::RESULT_OK && result != IStatus::RESULT_SEGMENT)
            break;
        out.append(buffer, static_cast<qsizetype>(length));
    }
    blob->close(&st);
    blob.forget();
    return out;
}

// The input message: meta describes its layout and buffer holds the bytes, left empty when the
// statement has no parameters.
struct Input
{
    fb::Ref<IMessageMetadata> meta;
    std::vector<unsigned char> buffer;
};

// The described input metadata, with the types changed to those of the values we bind: the server
// converts them to the column types, as it would convert literals.
Input bindInput(IStatement* statement, IAttachment* attachment, ITransaction* transaction,
                const QStringList& names, const DbParams& params, bool utf8, fb::Status& st)
{
    Input in;
    fb::Ref<IMessageMetadata> described(statement->getInputMetadata(&st));
    const unsigned count = described->getCount(&st);
    // Parameters are matched by position: the i-th name in the parsed SQL supplies the i-th
    // parameter, so a name used twice is bound twice.
    if (count != static_cast<unsigned>(names.size()))
        throw DbError(
            QStringLiteral("The statement has %1 parameters but names %2.").arg(count).arg(names.size()));
    if (count == 0) {
        in.meta = std::move(described);
        return in;
    }

    std::vector<QByteArray> payload(count);
    std::vector<const DbParams::Value*> values(count);
    fb::Ref<IMetadataBuilder> builder(described->getBuilder(&st));
    for (unsigned i = 0; i < count; ++i) {
        const DbParams::Value& v = params.value(names[static_cast<int>(i)]);
        values[i] = &v;
        // Clearing the low bit drops the nullable flag, leaving the bare SQL type.
        const unsigned type = described->getType(&st, i) & ~1u;
        switch (v.kind) {
        case DbParams::Kind::Null:
            break;
        case DbParams::Kind::Text:
        case DbParams::Kind::Integer:
            // An integer bound to a blob column goes in as its decimal text, so 42 becomes the
            // bytes "42".
            if (v.kind == DbParams::Kind::Text || type == SQL_BLOB) {
                payload[i] =
                    encodeText(v.kind == DbParams::Kind::Text ? v.text : QString::number(v.integer), utf8);
                // The described blob type stays in the metadata; the second loop writes the blob
                // and stores its id.
                if (type == SQL_BLOB)
                    break; // written as a blob below
                // The limit counts encoded bytes, not characters: 11000 characters of three UTF-8
                // bytes each make 33000 bytes and are refused.
                if (payload[i].size() > kMaxVarying)
                    throw DbError(
                        QStringLiteral("The text for the parameter %1 is too long.").arg(names[int(i)]));
                // The OR with 1 marks the field nullable, so the message carries a null flag for
                // it.
                builder->setType(&st, i, SQL_VARYING | 1);
                builder->setSubType(&st, i, 0);
                builder->setCharSet(&st, i, utf8 ? kCharsetUtf8 : kCharsetNone);
                // Declared length is at least 1, because an empty text still needs a field; its
                // actual length of 0 is written later.
                builder->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(1, payload[i].size())));
                builder->setScale(&st, i, 0);
            } else {
                // Any other integer is sent as a 64-bit value, and the server converts it to the
                // column type.
                builder->setType(&st, i, SQL_INT64 | 1);
                builder->setLength(&st, i, sizeof(ISC_INT64));
                builder->setScale(&st, i, 0);
                builder->setSubType(&st, i, 0);
            }
            break;
        case DbParams::Kind::Date:
            builder->setType(&st, i, SQL_TYPE_DATE | 1);
            builder->setLength(&st, i, sizeof(ISC_DATE));
            builder->setScale(&st, i, 0);
            builder->setSubType(&st, i, 0);
            break;
        // Binary data goes as OCTETS, so the server passes the bytes on without transliterating
        // them.
        case DbParams::Kind::Binary:
            payload[i] = v.bytes;
            if (type == SQL_BLOB)
                break;
            if (payload[i].size() > kMaxVarying)
                throw DbError(
                    QStringLiteral("The data for the parameter %1 is too long.").arg(names[int(i)]));
            builder->setType(&st, i, SQL_VARYING | 1);
            builder->setSubType(&st, i, 0);
            builder->setCharSet(&st, i, kCharsetOctets);
            builder->setLength(&st, i, static_cast<unsigned>(std::max<qsizetype>(1, payload[i].size())));
            builder->setScale(&st, i, 0);
            break;
        }
    }
    // Offsets and the message length exist only once every type is set, which is why the values
    // are placed in a second pass.
    in.meta.reset(builder->getMetadata(&st));
    in.buffer.assign(in.meta->getMessageLength(&st), 0);

    for (unsigned i = 0; i < count; ++i) {
        unsigned char* data = in.buffer.data() + in.meta->getOffset(&st, i);
        auto* nullFlag = reinterpret_cast<short*>(in.buffer.data() + in.meta->getNullOffset(&st, i));
        // A NULL value keeps its described type; only its null flag, -1, is set.
        if (values[i]->kind == DbParams::Kind::Null) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        switch (in.meta->getType(&st, i) & ~1u) {
        // VARCHAR layout: a two-byte length, then the bytes.
        case SQL_VARYING: {
            const auto length = static_cast<unsigned short>(payload[i].size());
            std::memcpy(data, &length, sizeof length);
            std::memcpy(data + sizeof length, payload[i].constData(), length);
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id = {};
            writeBlob(attachment, transaction, payload[i], &id, st);
            std::memcpy(data, &id, sizeof id);
            break;
        }
        case SQL_INT64: {
            const ISC_INT64 value = values[i]->integer;
            std::memcpy(data, &value, sizeof value);
            break;
        }
        case SQL_TYPE_DATE: {
            const QDate d = values[i]->date;
            const ISC_DATE value =
                fb::util()->encodeDate(static_cast<unsigned>(d.year()), static_cast<unsigned>(d.month()),
                                       static_cast<unsigned>(d.day()));
            std::memcpy(data, &value, sizeof value);
            break;
        }
        // Reached when a value's kind left the described type in place and that type is none of
        // the ones above.
        default:
            throw DbError(QStringLiteral("Unsupported parameter type for %1.").arg(names[int(i)]));
        }
    }
    return in;
}

// memcpy reads fields at any offset in the message buffer without relying on their alignment.
template <class T> T read(const unsigned char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A negative scale marks a fixed-point number: 12345 with scale -2 becomes 123.45. A scale of zero
// or above returns the stored integer unchanged.
DbValue scaled(qint64 value, int scale)
{
    if (scale >= 0)
        return DbValue::integer(value);
    return DbValue::real(static_cast<double>(value) / std::pow(10.0, -scale));
}

std::vector<DbValue> decodeRow(IMessageMetadata* meta, unsigned count, const unsigned char* buffer,
                               IAttachment* attachment, ITransaction* transaction, bool utf8, fb::Status& st)
{
    std::vector<DbValue> row;
    row.reserve(count);
    IUtil* util = fb::util();
    for (unsigned i = 0; i < count; ++i) {
        const unsigned char* p = buffer + meta->getOffset(&st, i);
        // A non-zero null indicator means NULL, whatever the field holds.
        if (read<short>(buffer + meta->getNullOffset(&st, i)) != 0) {
            row.push_back(DbValue::null());
            continue;
        }
        switch (meta->getType(&st, i) & ~1u) {
        case SQL_VARYING: {
            const auto length = read<unsigned short>(p);
            row.push_back(DbValue::text(QByteArray(reinterpret_cast<const char*>(p + 2), length), utf8));
            break;
        }
        case SQL_TEXT: {
            // Fixed-width texts come padded with blanks; the padding is no part of the value.
            QByteArray bytes(reinterpret_cast<const char*>(p), meta->getLength(&st, i));
            while (!bytes.isEmpty() && bytes.endsWith(' '))
                bytes.chop(1);
            row.push_back(DbValue::text(bytes, utf8));
            break;
        }
        case SQL_SHORT:
            row.push_back(scaled(read<short>(p), meta->getScale(&st, i)));
            break;
        case SQL_LONG:
            row.push_back(scaled(read<ISC_LONG>(p), meta->getScale(&st, i)));
            break;
        case SQL_INT64:
            row.push_back(scaled(read<ISC_INT64>(p), meta->getScale(&st, i)));
            break;
        case SQL_FLOAT:
            row.push_back(DbValue::real(read<float>(p)));
            break;
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            row.push_back(DbValue::real(read<double>(p)));
            break;
        case SQL_TYPE_DATE: {
            unsigned y = 0, m = 0, d = 0;
            util->decodeDate(read<ISC_DATE>(p), &y, &m, &d);
            row.push_back(DbValue::date(QDate(int(y), int(m), int(d))));
            break;
        }
        case SQL_TYPE_TIME: {
            unsigned h = 0, mi = 0, s = 0, frac = 0;
            util->decodeTime(read<ISC_TIME>(p), &h, &mi, &s, &frac);
            // The fraction is in ten-thousandths of a second, and dividing by 10 gives
            // milliseconds: 12345 becomes 1234 ms.
            row.push_back(DbValue::time(QTime(int(h), int(mi), int(s), int(frac / 10))));
            break;
        }
        case SQL_TIMESTAMP: {
            const auto ts = read<ISC_TIMESTAMP>(p);
            unsigned y = 0, m = 0, d = 0, h = 0, mi = 0, s = 0, frac = 0;
            util->decodeDate(ts.timestamp_date, &y, &m, &d);
            util->decodeTime(ts.timestamp_time, &h, &mi, &s, &frac);
            row.push_back(DbValue::timestamp(
                QDateTime(QDate(int(y), int(m), int(d)), QTime(int(h), int(mi), int(s), int(frac / 10)))));
            break;
        }
        case SQL_BOOLEAN:
            row.push_back(DbValue::boolean(read<unsigned char>(p) != 0));
            break;
        case SQL_BLOB: {
            ISC_QUAD id = read<ISC_QUAD>(p);
            // Subtype 1 marks a text blob, which is decoded with the connection's encoding; any
            // other subtype is kept as bytes.
            const bool text = meta->getSubType(&st, i) == 1;
            row.push_back(DbValue::blob(readBlob(attachment, transaction, &id, st), text, utf8));
            break;
        }
        case SQL_NULL:
            row.push_back(DbValue::null());
            break;
        default:
            throw DbError(QStringLiteral("Unsupported column type of %1.")
                              .arg(QString::fromUtf8(meta->getAlias(&st, i))));
        }
    }
    return row;
}

} // namespace

namespace {

// The same few statements run over and over: their parsed form is kept, per thread, by their text.
ParsedSql parsedSql(const QString& sql)
{
    // When 256 texts are held, the whole map is cleared rather than one entry evicted. Being
    // thread_local, it needs no lock.
    constexpr qsizetype kKept = 256;
    thread_local QHash<QString, ParsedSql> kept;
    const auto found = kept.constFind(sql);
    if (found != kept.constEnd())
        return *found;
    if (kept.size() >= kKept)
        kept.clear();
    return *kept.insert(sql, ParseNamedParameters(sql));
}

// Prepares the SQL (or takes the connection's prepared statement of the same text), binds the
// parameters, runs it in the connection's transaction and hands each row to the handler as it is
// fetched. Returns the rows affected.
qint64 execute(DbConnection& connection, const QString& sql, const DbParams& params, QStringList* names,
               const RowHandler& handler)
{
    if (!connection.connected())
        throw DbError(QStringLiteral("The database is not connected."));
    const ParsedSql parsed = parsedSql(sql);
    const bool utf8 = isUtf8(connection);
    IAttachment* attachment = connection.attachment();
    StatementCache& cache = StatementsOf(connection);

    bool started = false;
    // started is true only if this call opened the transaction, so finishStatement never ends a
    // transaction the caller opened.
    ITransaction* transaction = connection.transactionForStatement(&started);
    IStatement* statement = nullptr;
    qint64 rowsAffected = 0;
    try {
        // May hand back a statement already prepared for the same text.
        statement = cache.take(attachment, transaction, parsed.sql);
        fb::Status st;
        FB_TRY
        Input in = bindInput(statement, attachment, transaction, parsed.names, params, utf8, st);
        // With no parameters, no message buffer is passed.
        unsigned char* inBuffer = in.buffer.empty() ? nullptr : in.buffer.data();

        fb::Ref<IMessageMetadata> out(statement->getOutputMetadata(&st));
        const unsigned outCount = out->getCount(&st);
        // Aliases are appended; run starts from an empty list, and the ForEachRow overload with a
        // column list clears it first.
        for (unsigned i = 0; i < outCount; ++i)
            *names << QString::fromUtf8(out->getAlias(&st, i));
        // The extra byte keeps the buffer non-empty when the output message has length 0, so
        // data() still points at storage.
        std::vector<unsigned char> outBuffer(out->getMessageLength(&st) + 1);

        const unsigned type = statement->getType(&st);
        // Only selects open a cursor; rows are decoded and handed over one by one while it stays
        // open, and rowsAffected stays 0 for them.
        if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
            fb::Ref<IResultSet> cursor(
                statement->openCursor(&st, transaction, in.meta.get(), inBuffer, out.get(), 0));
            while (cursor->fetchNext(&st, outBuffer.data()) == IStatus::RESULT_OK)
                handler(decodeRow(out.get(), outCount, outBuffer.data(), attachment, transaction, utf8, st));
            cursor->close(&st);
            cursor.forget();
        } else {
            // Marks the connection as written and moves the write generation on before the change
            // is made.
            connection.noteWrite();
            statement->execute(&st, transaction, in.meta.get(), inBuffer, outCount ? out.get() : nullptr,
                               outCount ? outBuffer.data() : nullptr);
            // A statement that is not a select can still return a single row, which is handed over
            // just like a fetched one.
            if (outCount)
                handler(decodeRow(out.get(), outCount, outBuffer.data(), attachment, transaction, utf8, st));
            rowsAffected = static_cast<qint64>(statement->getAffectedRecords(&st));
        }
        FB_CATCH(QString())
        cache.giveBack(parsed.sql, statement);
    } catch (...) {
        // A statement that failed part-way is not trusted for another run.
        if (statement)
            cache.discard(statement);
        // Rolls back only a transaction this call started under auto-commit, then rethrows the
        // original error.
        connection.finishStatement(started, false);
        throw;
    }
    connection.finishStatement(started, true);
    return rowsAffected;
}

} // namespace

// Collects every row in memory; the handler moves each row in rather than copying it.
DbCommand::Result DbCommand::run(const QString& sql)
{
    Result result;
    result.rowsAffected =
        execute(m_connection, sql, m_params, &result.names,
                [&result](std::vector<DbValue>&& row) { result.rows.push_back(std::move(row)); });
    return result;
}

QStringList ForEachRow(DbConnection& connection, const QString& sql, const DbParams& params,
                       const RowHandler& handler)
{
    QStringList names;
    execute(connection, sql, params, &names, handler);
    return names;
}

// Clears the list first, because execute appends the aliases.
void ForEachRow(DbConnection& connection, const QString& sql, const DbParams& params, QStringList* columns,
                const RowHandler& handler)
{
    columns->clear();
    execute(connection, sql, params, columns, handler);
}

// Keeps the Firebird reference type out of the header.
struct DbRepeatedStatement::Prepared
{
    fb::Ref<IStatement> statement;
};

// Prepares directly on the attachment, bypassing the cache, so the statement belongs to this
// object until it is destroyed. The preparation runs in a transaction handled like any
// statement's.
DbRepeatedStatement::DbRepeatedStatement(DbConnection& connection, const QString& sql)
    : m_connection(connection), m_prepared(std::make_unique<Prepared>())
{
    if (!m_connection.connected())
        throw DbError(QStringLiteral("The database is not connected."));
    // Only the names are kept; every run binds by them.
    const ParsedSql parsed = ParseNamedParameters(sql);
    m_names = parsed.names;
    bool started = false;
    ITransaction* transaction = m_connection.transactionForStatement(&started);
    try {
        fb::Status st;
        FB_TRY
        const QByteArray text = parsed.sql.toUtf8();
        m_prepared->statement.reset(m_connection.attachment()->prepare(
            &st, transaction, static_cast<unsigned>(text.size()), text.constData(), SQL_DIALECT_V6,
            IStatement::PREPARE_PREFETCH_METADATA));
        FB_CATCH(QString())
    } catch (...) {
        m_connection.finishStatement(started, false);
        throw;
    }
    m_connection.finishStatement(started, true);
}

// Releasing the statement frees it on the server; a connection that is gone already has freed it.
DbRepeatedStatement::~DbRepeatedStatement() = default;

// Binds the current params and executes with no output message; each run has its own transaction
// when none is open and auto-commit ends it.
qint64 DbRepeatedStatement::execute()
{
    if (!m_connection.connected())
        throw DbError(QStringLiteral("The database is not connected."));
    const bool utf8 = isUtf8(m_connection);
    IAttachment* attachment = m_connection.attachment();
    bool started = false;
    ITransaction* transaction = m_connection.transactionForStatement(&started);
    qint64 affected = 0;
    try {
        fb::Status st;
        FB_TRY
        IStatement* statement = m_prepared->statement.get();
        Input in = bindInput(statement, attachment, transaction, m_names, m_params, utf8, st);
        m_connection.noteWrite();
        statement->execute(&st, transaction, in.meta.get(), in.buffer.empty() ? nullptr : in.buffer.data(),
                           nullptr, nullptr);
        affected = static_cast<qint64>(statement->getAffectedRecords(&st));
        FB_CATCH(QString())
    } catch (...) {
        m_connection.finishStatement(started, false);
        throw;
    }
    m_connection.finishStatement(started, true);
    return affected;
}
