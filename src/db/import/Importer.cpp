#include "db/import/Importer.h"

#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/Savepoint.h"
#include "db/SyncFlag.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"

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
    return {};
}

void writeEntry(const ImportItem& item)
{
    TPellora_Main entry;
    entry.SetPelloraIndex(-1);
    entry.SetTitle(item.title);
    entry.SetUserName(item.userName);
    entry.SetPass(item.password);
    entry.SetGroupName(item.group);
    entry.SetUrl(item.url);
    entry.SetComment(item.notes);
    entry.SetDaysValid(item.daysValid);
    // As a new entry made in the editor: its first password goes into the history unless blank.
    if (!entry.SaveToDatabase(!item.password.trimmed().isEmpty(), false))
        throw DbError(GetLangText(455));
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

    std::set<Identity> known = existingIdentities();
    for (ImportItem item : plan.items) {
        if (!item.card)
            item.group = placedIn(item.group, options.group.trimmed());
        const QString reason = refusal(item);
        if (!reason.isEmpty()) {
            report.skipped.push_back({item.line, item.title, reason});
            continue;
        }
        if (!item.card) {
            const bool fresh = known.insert(identityOf(item.title, item.userName, item.url)).second;
            if (!fresh && !options.keepDuplicates) {
                report.duplicates.push_back({item.line, item.title, GetLangText(428)});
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
    for (const ImportItem& item : report.imported) {
        if (item.card)
            writeCard(item);
        else
            writeEntry(item);
    }
    if (report.entries > 0)
        MarkNeedsSync();
    savepoint.release();
    return report;
}
