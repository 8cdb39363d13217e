#include "db/import/Importer.h"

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

#include <QDate>
#include <limits>
#include <map>
#include <set>
#include <tuple>

namespace {

using Identity = std::tuple<QString, QString, QString>;

// Title, user name and link as a duplicate test compares them: blanks at the ends and letter case
// do not make two entries different.
Identity identityOf(const QString& title, const QString& userName, const QString& url)
{
    return {title.trimmed().toCaseFolded(), userName.trimmed().toCaseFolded(), url.trimmed().toCaseFolded()};
}

std::set<Identity> existingIdentities()
{
    DbQuery query(ConnectedMainConnection());
    query.setSql(QStringLiteral("select TITLE, USERNAME, URL from PELLORA_MAIN"));
    query.open();
    std::vector<QString> titles, stored, urls;
    for (; !query.eof(); query.next()) {
        titles.push_back(query.field(0).asString());
        stored.push_back(query.field(1).asString());
        urls.push_back(query.field(2).asString());
    }
    const std::vector<QString> userNames = DecryptTexts(stored, GetDbKey());
    std::set<Identity> identities;
    for (size_t i = 0; i < titles.size(); ++i)
        identities.insert(identityOf(titles[i], userNames[i], urls[i]));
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
    explicit EncryptedEntries(const std::vector<const ImportItem*>& entries)
    {
        std::vector<QString> plain;
        plain.reserve(entries.size() * 4);
        for (const ImportItem* item : entries)
            for (const QString* value : {&item->userName, &item->password, &item->notes, &item->password})
                plain.push_back(*value);
        stored = EncryptTexts(plain, GetDbKey());
    }
    const QString& userName(size_t i) const { return stored[i * 4]; }
    const QString& password(size_t i) const { return stored[i * 4 + 1]; }
    const QString& notes(size_t i) const { return stored[i * 4 + 2]; }
    const QString& history(size_t i) const { return stored[i * 4 + 3]; }
    std::vector<QString> stored;
};

// Entries are encrypted and written this many at a time: the encrypted texts of a whole file (several
// times its size) are never held at once.
constexpr size_t kWriteBatch = 2000;

// New entries one after another under keys max + 1, max + 2, ...: one writer holds the database, so
// the keys are read once instead of once a row.
void writeEntries(const std::vector<const ImportItem*>& all)
{
    if (all.empty())
        return;
    DbConnection& connection = ConnectedMainConnection();
    const qint64 firstOfAll =
        NextKey(connection, QStringLiteral("PELLORA_MAIN"), QStringLiteral("PELLORAINDEX"));
    if (firstOfAll + qint64(all.size()) - 1 > std::numeric_limits<int>::max())
        throw DbError(GetLangText(455));
    DbStatement insert(connection);
    insert.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, DAYSVALID, "
                       "GROUPNAME, URL, COMMENT, SYNCVERSION) values (:PELLORAINDEX, :TITLE, :USERNAME, "
                       ":PASS, :DAYSVALID, :GROUPNAME, :URL, :COMMENT, 0)"));
    DbStatement history(connection);
    // The first password of a new entry is its history's row 0, as a save from the editor makes it.
    history.setSql(QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                                  "values (:PELLORAINDEX, 0, :PASS, :MODIFIEDDATE)"));
    const QDate today = QDate::currentDate();
    for (size_t batch = 0; batch < all.size(); batch += kWriteBatch) {
        const std::vector<const ImportItem*> entries(
            all.begin() + qsizetype(batch),
            all.begin() + qsizetype(std::min(all.size(), batch + kWriteBatch)));
        const EncryptedEntries encrypted(entries);
        const qint64 first = firstOfAll + qint64(batch);
        for (size_t i = 0; i < entries.size(); ++i) {
            const ImportItem& item = *entries[i];
            const int key = int(first + qint64(i));
            DbParams& p = insert.params();
            p.setInteger(QStringLiteral("PELLORAINDEX"), key);
            p.setText(QStringLiteral("TITLE"), item.title);
            p.setText(QStringLiteral("USERNAME"), encrypted.userName(i));
            p.setText(QStringLiteral("PASS"), encrypted.password(i));
            p.setInteger(QStringLiteral("DAYSVALID"), item.daysValid);
            p.setText(QStringLiteral("GROUPNAME"), item.group);
            p.setText(QStringLiteral("URL"), item.url);
            p.setMemo(QStringLiteral("COMMENT"), encrypted.notes(i));
            insert.execute();
            // A blank password has no history row, as in the editor.
            if (item.password.trimmed().isEmpty())
                continue;
            history.params().setInteger(QStringLiteral("PELLORAINDEX"), key);
            history.params().setText(QStringLiteral("PASS"), encrypted.history(i));
            history.params().setDate(QStringLiteral("MODIFIEDDATE"), today);
            history.execute();
        }
    }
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

ImportReport ImportItems(const ImportPlan& plan, const ImportOptions& options)
{
    ImportReport report;
    report.format = plan.format;
    report.skipped = plan.skipped;

    const std::set<Identity> stored = existingIdentities();
    // The first line of the file that holds each identity, for duplicates within the file.
    std::map<Identity, int> inFile;
    for (ImportItem item : plan.items) {
        if (!item.card)
            item.group = placedIn(item.group, options.group.trimmed());
        const QString reason = refusal(item);
        if (!reason.isEmpty()) {
            report.skipped.push_back({item.line, item.title, reason});
            continue;
        }
        if (!item.card) {
            const Identity identity = identityOf(item.title, item.userName, item.url);
            const auto earlier = inFile.emplace(identity, item.line);
            if (!options.keepDuplicates && stored.count(identity) > 0) {
                report.duplicates.push_back({item.line, item.title, GetLangText(428)});
                continue;
            }
            if (!options.keepDuplicates && !earlier.second) {
                const int line = earlier.first->second;
                report.duplicates.push_back(
                    {item.line, item.title,
                     line > 0 ? GetLangTextFmt(670, QString::number(line)) : GetLangText(671)});
                continue;
            }
            ++report.entries;
        } else {
            ++report.cards;
        }
        report.imported.push_back(std::move(item));
    }
    if (options.dryRun || report.imported.empty())
        return report;

    DbSavepoint savepoint(ConnectedMainConnection());
    std::vector<const ImportItem*> entries;
    for (const ImportItem& item : report.imported) {
        if (item.card)
            writeCard(item);
        else
            entries.push_back(&item);
    }
    writeEntries(entries);
    if (report.entries > 0)
        MarkNeedsSync();
    savepoint.release();
    return report;
}
