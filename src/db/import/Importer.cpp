#include "db/import/Importer.h"

#include "db/import/IdentityTable.h"
#include "db/import/ImportReader.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/Keys.h"
#include "db/NotesLimit.h"
#include "db/PelloraCard.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "db/SyncFlag.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"
#include "security/UnsharedText.h"

#include <QDate>
#include <limits>
#include <optional>

namespace {

// The entries in the database as the duplicate test compares them. Their user names are decrypted a
// batch at a time and not kept.
IdentityTable existingIdentities(size_t batchSize)
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select TITLE, USERNAME, URL from PELLORA_MAIN"));
    query.open();
    IdentityTable identities;
    std::vector<QString> titles, stored, urls;
    const QString key = GetDbKey();
    auto addBatch = [&] {
        std::vector<QString> userNames = DecryptTexts(stored, key);
        for (size_t i = 0; i < titles.size(); ++i)
            identities.findOrAdd(titles[i], userNames[i], urls[i], IdentityTable::kInDatabase);
        for (QString& userName : userNames)
            WipeUnsharedText(userName);
        titles.clear();
        stored.clear();
        urls.clear();
    };
    for (; !query.eof(); query.next()) {
        titles.push_back(query.field(0).asString());
        stored.push_back(query.field(1).asString());
        urls.push_back(query.field(2).asString());
        if (titles.size() >= batchSize)
            addBatch();
    }
    addBatch();
    return identities;
}

QString placedIn(const QString& group, const QString& base)
{
    if (base.isEmpty())
        return group;
    return group.trimmed().isEmpty() ? base : base + QLatin1Char('/') + group;
}

// The reason an item is refused, or empty when it may be written.
QString refusal(const ImportItem& item)
{
    if (item.title.trimmed().isEmpty())
        return GetLangText(437);
    for (const ImportLimit& limit : item.card ? CardImportLimits() : EntryImportLimits())
        if ((item.*limit.field).size() > limit.limit)
            return GetLangTextFmt(427, GetLangText(limit.captionId));
    if (NotesTooLong(item.notes))
        return NotesTooLongText();
    return {};
}

// The entries' secrets, encrypted on every core before the rows are written: four per entry (user name,
// password, notes, and the password again for its history row, each with its own random seed).
struct EncryptedEntries
{
    explicit EncryptedEntries(const std::vector<ImportItem>& entries)
    {
        std::vector<QString> plain;
        plain.reserve(entries.size() * 4);
        for (const ImportItem& item : entries)
            for (const QString* value : {&item.userName, &item.password, &item.notes, &item.password})
                plain.push_back(*value);
        stored = EncryptTexts(plain, GetDbKey());
    }
    const QString& userName(size_t i) const { return stored[i * 4]; }
    const QString& password(size_t i) const { return stored[i * 4 + 1]; }
    const QString& notes(size_t i) const { return stored[i * 4 + 2]; }
    const QString& history(size_t i) const { return stored[i * 4 + 3]; }
    std::vector<QString> stored;
};

// Writes new entries a batch at a time under keys max + 1, max + 2, ...: one writer holds the database,
// so the keys are read once instead of once a row.
class EntryWriter
{
public:
    explicit EntryWriter(DbConnection& connection)
        : m_connection(connection), m_insert(connection), m_history(connection)
    {
        m_insert.setSql(
            QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, DAYSVALID, "
                           "GROUPNAME, URL, COMMENT, SYNCVERSION) values (:PELLORAINDEX, :TITLE, :USERNAME, "
                           ":PASS, :DAYSVALID, :GROUPNAME, :URL, :COMMENT, 0)"));
        // The first password of a new entry is its history's row 0, as a save from the editor makes it.
        m_history.setSql(
            QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                           "values (:PELLORAINDEX, 0, :PASS, :MODIFIEDDATE)"));
    }

    void write(const std::vector<ImportItem>& entries)
    {
        if (entries.empty())
            return;
        if (m_next < 0)
            m_next = NextKey(m_connection, QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"));
        if (m_next + qint64(entries.size()) - 1 > std::numeric_limits<int>::max())
            throw DbError(GetLangText(455));
        const EncryptedEntries encrypted(entries);
        for (size_t i = 0; i < entries.size(); ++i) {
            const ImportItem& item = entries[i];
            const int key = int(m_next++);
            DbParams& p = m_insert.params();
            p.setInteger(QStringLiteral("PELLORAINDEX"), key);
            p.setText(QStringLiteral("TITLE"), item.title);
            p.setText(QStringLiteral("USERNAME"), encrypted.userName(i));
            p.setText(QStringLiteral("PASS"), encrypted.password(i));
            p.setInteger(QStringLiteral("DAYSVALID"), item.daysValid);
            p.setText(QStringLiteral("GROUPNAME"), item.group);
            p.setText(QStringLiteral("URL"), item.url);
            p.setMemo(QStringLiteral("COMMENT"), encrypted.notes(i));
            m_insert.execute();
            // A blank password has no history row, as in the editor.
            if (item.password.trimmed().isEmpty())
                continue;
            m_history.params().setInteger(QStringLiteral("PELLORAINDEX"), key);
            m_history.params().setText(QStringLiteral("PASS"), encrypted.history(i));
            m_history.params().setDate(QStringLiteral("MODIFIEDDATE"), m_today);
            m_history.execute();
        }
    }

private:
    DbConnection& m_connection;
    DbStatement m_insert;
    DbStatement m_history;
    qint64 m_next = -1;
    const QDate m_today = QDate::currentDate();
};

void writeCard(const ImportItem& item)
{
    TPellora_Card card;
    card.SetPelloraCardIndex(-1);
    card.SetCardName(item.title);
    card.SetNameOnCard(item.nameOnCard);
    card.SetCardNumber(item.cardNumber);
    card.SetExpirationMonth(item.expirationMonth);
    card.SetExpirationYear(item.expirationYear);
    card.SetSecurityCode(item.securityCode);
    card.SetComment(item.notes);
    if (!card.SaveToDatabase(false))
        throw DbError(GetLangText(455));
}

} // namespace

const std::vector<ImportLimit>& EntryImportLimits()
{
    static const std::vector<ImportLimit> limits = {
        {&ImportItem::title, 25, 100}, {&ImportItem::userName, 26, 60}, {&ImportItem::password, 27, 150},
        {&ImportItem::group, 28, 100}, {&ImportItem::url, 30, 255},
    };
    return limits;
}

const std::vector<ImportLimit>& CardImportLimits()
{
    static const std::vector<ImportLimit> limits = {
        {&ImportItem::title, 216, 100},        {&ImportItem::nameOnCard, 221, 100},
        {&ImportItem::cardNumber, 201, 20},    {&ImportItem::expirationMonth, 217, 2},
        {&ImportItem::expirationYear, 218, 4}, {&ImportItem::securityCode, 202, 5},
    };
    return limits;
}

namespace {

void leaveOut(std::vector<SkippedItem>& list, int& count, SkippedItem item)
{
    ++count;
    if (list.size() < kListedLeftOut)
        list.push_back(std::move(item));
}

} // namespace

ImportReport ImportItems(ImportReader& reader, const ImportOptions& options)
{
    ImportReport report;
    report.format = reader.format();
    const size_t batchSize = std::max<size_t>(1, options.batchSize);

    IdentityTable identities = existingIdentities(batchSize);
    std::optional<DbSavepoint> savepoint;
    std::optional<EntryWriter> writer;
    if (!options.dryRun) {
        savepoint.emplace(ConnectedMainConnection());
        writer.emplace(ConnectedMainConnection());
    }
    std::vector<ImportItem> batch;
    for (ImportItem item; reader.next(item);) {
        if (!item.card)
            item.group = placedIn(item.group, options.group.trimmed());
        const QString reason = refusal(item);
        if (!reason.isEmpty()) {
            leaveOut(report.skipped, report.skippedCount, {item.line, item.title, reason});
            continue;
        }
        if (!item.card) {
            const std::optional<int> earlier =
                identities.findOrAdd(item.title, item.userName, item.url, item.line);
            if (earlier && !options.keepDuplicates) {
                const int line = *earlier;
                const QString why = line == IdentityTable::kInDatabase ? GetLangText(428)
                                    : line > 0 ? GetLangTextFmt(670, QString::number(line))
                                               : GetLangText(671);
                leaveOut(report.duplicates, report.duplicateCount, {item.line, item.title, why});
                continue;
            }
            ++report.entries;
        } else {
            ++report.cards;
        }
        if (report.imported.size() < kPreviewItems)
            report.imported.push_back(item);
        if (options.dryRun)
            continue;
        if (item.card) {
            writeCard(item);
            continue;
        }
        batch.push_back(std::move(item));
        if (batch.size() >= batchSize) {
            writer->write(batch);
            batch.clear();
        }
    }
    if (options.dryRun)
        return report;
    writer->write(batch);
    if (report.entries > 0)
        MarkNeedsSync();
    savepoint->release();
    return report;
}
