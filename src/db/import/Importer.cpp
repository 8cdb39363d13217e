/*
 * Imports items into the open database. existingIdentities loads the stored entries' titles, user
 * names and links into an IdentityTable. ImportItems then pulls each item from a reader, places it
 * under the chosen group, and refuses it for a limit or a duplicate. Cards are saved one at a
 * time, while entries are gathered into batches for ImportEntryWriter, and every write shares one
 * savepoint that is released only after the last batch. A dry run opens neither the savepoint nor
 * the writer and only fills the report.
 */
#include "db/import/Importer.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/NotesLimit.h"
#include "db/PelloraCard.h"
#include "db/Savepoint.h"
#include "db/Statement.h"
#include "db/SyncFlag.h"
#include "db/import/IdentityTable.h"
#include "db/import/ImportEntryWriter.h"
#include "db/import/ImportReader.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"
#include "security/UnsharedText.h"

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
    // Each batch is decrypted in one call and added with kInDatabase as its line, and its clear
    // user names are wiped before the vectors are emptied for the next batch.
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
    // Picks up the rows past the last full batch: with a batch size of 2000 and 4500 rows, the
    // loop adds two batches and this call adds the last 500.
    addBatch();
    return identities;
}

QString placedIn(const QString& group, const QString& base)
{
    // Example with base "Imported": group "Mail" becomes "Imported/Mail", and a blank group
    // becomes "Imported"; with no base the group is kept as it is.
    if (base.isEmpty())
        return group;
    return group.trimmed().isEmpty() ? base : base + QLatin1Char('/') + group;
}

// The reason an item is refused, or empty when it may be written.
QString refusal(const ImportItem& item)
{
    if (item.title.trimmed().isEmpty())
        return GetLangText(437);
    // Limits are tested in table order, and the first field that is too long gives the reason;
    // sizes are QString lengths, that is UTF-16 code units.
    for (const ImportLimit& limit : item.card ? CardImportLimits() : EntryImportLimits())
        if ((item.*limit.field).size() > limit.limit)
            return GetLangTextFmt(427, GetLangText(limit.captionId));
    if (NotesTooLong(item.notes))
        return NotesTooLongText();
    return {};
}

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
    // The thrown DbError leaves ImportItems before its savepoint is released.
    if (!card.SaveToDatabase(false))
        throw DbError(GetLangText(455));
}

} // namespace

const std::vector<ImportLimit>& EntryImportLimits()
{
    // Each row holds a field of ImportItem, the text id of its caption for the refusal message,
    // and its longest length; the table is built once, on the first call.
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
    // Every refusal is counted, but only the first kListedLeftOut are kept with their reasons, so
    // a huge file cannot grow the lists without bound.
    ++count;
    if (list.size() < kListedLeftOut)
        list.push_back(std::move(item));
}

} // namespace

ImportReport ImportItems(ImportReader& reader, const ImportOptions& options)
{
    ImportReport report;
    report.format = reader.format();
    // A batch size of 0 is taken as 1, both for the decryption batches and for the entry batches
    // below.
    const size_t batchSize = std::max<size_t>(1, options.batchSize);

    IdentityTable identities = existingIdentities(batchSize);
    std::optional<DbSavepoint> savepoint;
    std::optional<ImportEntryWriter> writer;
    if (!options.dryRun) {
        savepoint.emplace(ConnectedMainConnection());
        writer.emplace(ConnectedMainConnection());
    }
    std::vector<ImportItem> batch;
    for (ImportItem item; reader.next(item);) {
        // Cards are not placed in a group, and below they also skip the duplicate test.
        if (!item.card)
            item.group = placedIn(item.group, options.group.trimmed());
        const QString reason = refusal(item);
        if (!reason.isEmpty()) {
            leaveOut(report.skipped, report.skippedCount, {item.line, item.title, reason});
            continue;
        }
        if (!item.card) {
            // findOrAdd records a new identity under this item's line, so a later item with the
            // same title, user name and link finds it; an earlier match returns the line it was
            // recorded under.
            const std::optional<int> earlier =
                identities.findOrAdd(item.title, item.userName, item.url, item.line);
            if (earlier && !options.keepDuplicates) {
                const int line = *earlier;
                // The earlier line picks the message: kInDatabase names an existing entry, a
                // positive line names that file line, and 0 (a file without lines) gives a message
                // with no line.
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
        // The preview also fills in a dry run, and it holds cards as well as entries.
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
            writer->add(std::move(batch));
            // Resets the moved-from vector to a known empty state before the next batch fills it.
            batch = {};
        }
    }
    // In a dry run the savepoint and writer were never made, so the code below must not run.
    if (options.dryRun)
        return report;
    // Writes the last, possibly partial or empty, batch before finish().
    writer->add(std::move(batch));
    writer->finish();
    // Cards alone do not mark the database for sync; only written entries do.
    if (report.entries > 0)
        MarkNeedsSync();
    savepoint->release();
    return report;
}
