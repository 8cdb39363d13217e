#include "db/Connection.h"

#include "app/ChildDescriptors.h"
#include "db/DatabasePath.h"
#include "db/FbApi.h"
#include "db/StatementCache.h"

#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>

using namespace Firebird;

namespace {

// One transaction kind for everything: read committed, own changes visible, no waiting on locks (a
// conflict is an error at once, never a hang).
const unsigned char kTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                              isc_tpb_nowait};

QString unquote(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.startsWith(QLatin1Char('\'')) || text.startsWith(QLatin1Char('"'))) &&
        text.endsWith(text[0]))
        text = text.mid(1, text.size() - 2).replace(QString(2, text[0]), QString(text[0]));
    return text;
}

void addCreationParams(IXpbBuilder* dpb, fb::Status& st, const QStringList& lines)
{
    static const QRegularExpression user(QStringLiteral("^USER\\s+(.+)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression password(QStringLiteral("^PASSWORD\\s+(.+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pageSize(QStringLiteral("^PAGE_SIZE\\s*=?\\s*(\\d+)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression charset(QStringLiteral("^DEFAULT\\s+CHARACTER\\s+SET\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        QRegularExpressionMatch m;
        if ((m = user.match(line)).hasMatch())
            dpb->insertString(&st, isc_dpb_user_name, unquote(m.captured(1)).toUtf8().constData());
        else if ((m = password.match(line)).hasMatch())
            dpb->insertString(&st, isc_dpb_password, unquote(m.captured(1)).toUtf8().constData());
        else if ((m = pageSize.match(line)).hasMatch())
            dpb->insertInt(&st, isc_dpb_page_size, m.captured(1).toInt());
        else if ((m = charset.match(line)).hasMatch())
            dpb->insertString(&st, isc_dpb_set_db_charset, unquote(m.captured(1)).toUtf8().constData());
        else
            throw DbError(QStringLiteral("Unknown creation parameter: %1").arg(line));
    }
}

std::atomic<quint64> g_writeGeneration{0};

// Changes the generation before and after a change becomes visible, so that a reader on another thread
// that read the number in between reads again later.
struct GenerationBump
{
    explicit GenerationBump(bool on) : on(on)
    {
        if (on)
            ++g_writeGeneration;
    }
    ~GenerationBump()
    {
        if (on)
            ++g_writeGeneration;
    }
    GenerationBump(const GenerationBump&) = delete;
    GenerationBump& operator=(const GenerationBump&) = delete;
    bool on;
};

} // namespace

quint64 DbWriteGeneration()
{
    return g_writeGeneration.load();
}

void DbConnection::noteWrite()
{
    m_wrote = true;
    ++g_writeGeneration;
}

DbConnection::DbConnection() = default;

DbConnection::~DbConnection()
{
    disconnect();
}

QString DbConnection::connectString() const
{
    if (m_server.trimmed().isEmpty())
        return m_database;
    return m_server.trimmed() + QLatin1Char(':') + m_database;
}

bool DbConnection::isLocal() const
{
    return m_server.trimmed().isEmpty() && IsLocalDatabasePath(m_database);
}

void DbConnection::createDatabase()
{
    attach(true);
}

void DbConnection::connect()
{
    attach(false);
}

void DbConnection::attach(bool create)
{
    disconnect();
    const GenerationBump bump(true);
    if (m_database.trimmed().isEmpty())
        throw DbError(QStringLiteral("No database file name given."));
    const bool local = isLocal();
    const QByteArray target = connectString().toUtf8();

    fb::Status st;
    FB_TRY
    IUtil* util = fb::util();
    fb::Ref<IXpbBuilder> dpb(util->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    if (create)
        addCreationParams(dpb.get(), st, m_creationParams);
    else {
        dpb->insertString(&st, isc_dpb_user_name, m_user.toUtf8().constData());
        dpb->insertString(&st, isc_dpb_password, m_password.toUtf8().constData());
    }
    dpb->insertString(&st, isc_dpb_lc_ctype, m_charset.toUtf8().constData());
    // A local file goes to the embedded engine only: never on to a server that happens to listen here.
    // Its page cache is a quarter of the engine's default: the file is small and stays in the system's
    // cache anyway, and a large write (merge, import, upgrade) then writes its pages while it works
    // instead of all of them at the commit, with the window waiting.
    if (local)
        dpb->insertString(&st, isc_dpb_config, "Providers=Engine12\nDefaultDbCachePages=512");

    fb::Ref<IProvider> provider(fb::master()->getDispatcher());
    const unsigned length = dpb->getBufferLength(&st);
    const unsigned char* buffer = dpb->getBuffer(&st);
    m_attachment = create ? provider->createDatabase(&st, target.constData(), length, buffer)
                          : provider->attachDatabase(&st, target.constData(), length, buffer);
    FB_CATCH(QString())
    // The engine's descriptors of the file and its locks stay out of the programs we start.
    KeepDescriptorsFromChildren();

    if (create && local)
        QFile::setPermissions(m_database, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void DbConnection::disconnect()
{
    if (!m_attachment)
        return;
    const GenerationBump bump(true);
    // A hook may remove itself while it runs.
    const auto hooks = m_beforeDetach;
    for (const auto& hook : hooks)
        hook.second();
    // Prepared statements belong to the attachment: they go before it does.
    ReleaseStatements(*this);
    if (m_transaction) {
        fb::Status st;
        bool ended = false;
        if (m_autoCommit) {
            try {
                m_transaction->commit(&st);
                ended = true;
            } catch (const FbException&) {
            }
        }
        if (!ended) {
            try {
                m_transaction->rollback(&st);
            } catch (const FbException&) {
                m_transaction->release();
            }
        }
        m_transaction = nullptr;
    }
    m_wrote = false;
    fb::Status st;
    try {
        m_attachment->detach(&st);
    } catch (const FbException&) {
        // A broken link: drop it on our side all the same.
        m_attachment->release();
    }
    m_attachment = nullptr;
}

void DbConnection::ping()
{
    if (!m_attachment)
        throw DbError(QStringLiteral("Not connected."));
    fb::Status st;
    FB_TRY
    m_attachment->ping(&st);
    FB_CATCH(QString())
}

void DbConnection::addBeforeDetach(const void* owner, std::function<void()> hook)
{
    removeBeforeDetach(owner);
    m_beforeDetach.emplace_back(owner, std::move(hook));
}

void DbConnection::removeBeforeDetach(const void* owner)
{
    m_beforeDetach.erase(std::remove_if(m_beforeDetach.begin(), m_beforeDetach.end(),
                                        [owner](const auto& hook) { return hook.first == owner; }),
                         m_beforeDetach.end());
}

void DbConnection::startTransaction()
{
    startTransaction(sizeof kTpb, kTpb);
}

void DbConnection::startSnapshot()
{
    // One consistent view of the database for as long as the transaction lasts, whatever others change.
    static const unsigned char snapshot[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency,
                                             isc_tpb_nowait};
    startTransaction(sizeof snapshot, snapshot);
}

void DbConnection::startTransaction(unsigned length, const unsigned char* tpb)
{
    if (!m_attachment)
        throw DbError(QStringLiteral("The database is not connected."));
    if (m_transaction)
        throw DbError(QStringLiteral("A transaction is already active."));
    fb::Status st;
    FB_TRY
    m_transaction = m_attachment->startTransaction(&st, length, tpb);
    FB_CATCH(QString())
}

void DbConnection::endTransaction(bool commit)
{
    if (!m_transaction)
        throw DbError(QStringLiteral("No transaction is active."));
    fb::Status st;
    FB_TRY
    const GenerationBump bump(m_wrote);
    m_wrote = false;
    if (commit)
        m_transaction->commit(&st);
    else
        m_transaction->rollback(&st);
    // Success released the interface.
    m_transaction = nullptr;
    FB_CATCH(QString())
}

void DbConnection::commit()
{
    endTransaction(true);
}

void DbConnection::rollback()
{
    endTransaction(false);
}

void DbConnection::commitRetaining()
{
    if (!m_transaction)
        throw DbError(QStringLiteral("No transaction is active."));
    fb::Status st;
    const GenerationBump bump(m_wrote);
    m_wrote = false;
    FB_TRY
    m_transaction->commitRetaining(&st);
    FB_CATCH(QString())
}

ITransaction* DbConnection::transactionForStatement(bool* started)
{
    *started = false;
    if (!m_transaction) {
        startTransaction();
        *started = true;
    }
    return m_transaction;
}

void DbConnection::finishStatement(bool started, bool succeeded)
{
    if (!started || !m_autoCommit || !m_transaction)
        return;
    if (succeeded)
        commit();
    else {
        try {
            rollback();
        } catch (const DbError&) {
            // the statement's own error is the one to report
        }
    }
}
