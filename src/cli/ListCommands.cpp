// ls and show: the two lists of the main window as text or JSON.
#include "app/Language.h"
#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/DatabaseSession.h"
#include "cli/ItemRecords.h"
#include "cli/Output.h"
#include "db/DataModule.h"
#include "db/ItemListModel.h"
#include "db/ItemReaders.h"
#include "db/ListDefinition.h"
#include "db/ListLoader.h"
#include "db/ListStream.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <memory>

namespace {

std::unique_ptr<ItemListModel> createList(bool cards)
{
    return std::unique_ptr<ItemListModel>(cards ? CreateCardListModel(nullptr)
                                                : CreateEntryListModel(nullptr));
}

const std::vector<ItemColumn>& columnsOf(bool cards)
{
    return cards ? CardColumns() : EntryColumns();
}

// The find panel's test: the search text, ignoring letter case, inside the text of a shown column.
bool matchesSearch(const OutRecord& record, const QStringList& shown, const QString& search)
{
    for (const QString& column : shown) {
        const OutValue* value = record.find(column);
        if (value && value->display().contains(search, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::vector<ItemColumn> pick(const std::vector<ItemColumn>& columns, const QStringList& names)
{
    std::vector<ItemColumn> picked;
    for (const ItemColumn& column : columns) {
        if (names.contains(column.name))
            picked.push_back(column);
    }
    return picked;
}

void printTable(const std::vector<OutRecord>& records, const std::vector<ItemColumn>& columns)
{
    QStringList captions;
    for (const ItemColumn& column : columns)
        captions << ColumnCaption(column);
    std::vector<QStringList> rows;
    for (const OutRecord& record : records) {
        QStringList cells;
        for (const ItemColumn& column : columns) {
            const OutValue* value = record.find(column.name);
            cells << (value ? value->display() : QString());
        }
        rows.push_back(cells);
    }
    PrintText(FormatTable(captions, rows));
}

OutRecord historyRecord(const HistoryRow& row, bool showSecrets)
{
    OutRecord record;
    record.add(QStringLiteral("LISTNR"), OutValue::number(row.listNr));
    record.add(QStringLiteral("PASS"), OutValue::text(showSecrets ? row.pass : MaskText()));
    record.add(QStringLiteral("MODIFIEDDATE"), OutValue::text(row.modifiedDate.toString(Qt::ISODate)));
    return record;
}

} // namespace

int RunList(const ParsedCommand& command)
{
    const bool cards = command.has(QStringLiteral("cards"));
    // The two Find All queries and the groups belong to the password entries only.
    for (const char* option : {"group", "expired", "not-unique"})
        command.exclusive(QStringLiteral("cards"), QString::fromLatin1(option));
    command.exclusive(QStringLiteral("expired"), QStringLiteral("not-unique"));
    const bool showSecrets = command.has(QStringLiteral("show-secrets"));

    DatabaseSession session(command.args[0]);
    const QStringList shown = cards ? ShownCardColumns() : ShownEntryColumns();
    const QString group = command.value(QStringLiteral("group"));
    const QString search = command.value(QStringLiteral("search"));
    const bool json = command.has(QStringLiteral("json"));
    const std::vector<ItemColumn>& columns = columnsOf(cards);
    // JSON is written as the rows come; a table needs every row for its column widths.
    std::unique_ptr<JsonArrayWriter> writer = json ? std::make_unique<JsonArrayWriter>() : nullptr;
    std::vector<OutRecord> records;
    auto take = [&](OutRecord&& record) {
        if (command.has(QStringLiteral("group")) &&
            record.find(QStringLiteral("GROUPNAME"))->textValue.compare(group, Qt::CaseInsensitive) != 0)
            return;
        if (!search.isEmpty() && !matchesSearch(record, shown, search))
            return;
        if (writer)
            writer->add(record);
        else
            records.push_back(std::move(record));
    };

    if (command.has(QStringLiteral("not-unique"))) {
        // Which entries share a password shows only once every password is decrypted: the whole list.
        std::unique_ptr<ItemListModel> model = createList(cards);
        model->setNotesInSelect(!cards);
        model->setDecryptMasked(showSecrets);
        model->setKey(GetDbKey());
        model->findNotUniquePasswords();
        for (int row = 0; row < model->rowCount(); ++row) {
            model->waitForRow(row);
            take(ItemRecord(*model, row, columns, showSecrets));
        }
    } else {
        // Each row is printed as soon as it is decrypted; the rows after it are decrypted meanwhile, and
        // no more than a window of them is held, whatever the length of the list.
        const ListDefinition& definition = cards ? CardListDefinition() : EntryListDefinition();
        const QStringList sql = command.has(QStringLiteral("expired"))
                                    ? ExpiredEntriesSelect(definition.orderLine)
                                    : QStringList{definition.selectLine, definition.orderLine};
        ListStreamOptions options;
        options.decrypt = DecryptedForRecord(definition, columns, showSecrets);
        // The notes are printed for entries only.
        options.withNotes = !cards;
        StreamList(dm1->MainConnection, sql, definition, GetDbKey(), options, [&](StreamedRow& row) {
            take(StreamedItemRecord(definition, row, columns, showSecrets));
        });
    }
    session.commitAndClose();

    if (writer)
        writer->finish();
    else
        printTable(records, pick(columns, QStringList{columns.front().name} + shown));
    return kExitOk;
}

int RunShow(const ParsedCommand& command)
{
    const bool cards = command.has(QStringLiteral("cards"));
    command.exclusive(QStringLiteral("cards"), QStringLiteral("history"));
    const bool showSecrets = command.has(QStringLiteral("show-secrets"));
    const int key = ParseItemKey(command.args[1]);

    DatabaseSession session(command.args[0]);
    // Only this item is read and decrypted, never the whole list.
    std::unique_ptr<ItemListModel> model = createList(cards);
    const ListDefinition& definition = model->definition();
    model->setSql({QStringLiteral("select * from %1 where %2 = %3")
                       .arg(definition.table, definition.keyColumn)
                       .arg(key),
                   definition.orderLine});
    model->open(GetDbKey());
    const int row = model->rowOfKey(key);
    if (row < 0) {
        throw CliError(GetLangTextFmt(cards ? 291 : 290, QString::number(key)));
    }
    OutRecord record = ItemRecord(*model, row, columnsOf(cards), showSecrets);
    std::vector<ItemColumn> columns = columnsOf(cards);
    if (cards) {
        // A card's web site and notes appear in no list column; show them here so that nothing the
        // card editor stores is out of reach.
        record.add(QStringLiteral("BANKWEBSITE"),
                   OutValue::text(model->value(row, QStringLiteral("BANKWEBSITE")).toString()));
        record.add(
            QStringLiteral("COMMENT_CALC"),
            OutValue::text(DecryptText(model->value(row, QStringLiteral("COMMENT")).toString(), GetDbKey())));
        columns.push_back({QStringLiteral("BANKWEBSITE"), 215});
        columns.push_back({QStringLiteral("COMMENT_CALC"), 31});
    }
    if (command.has(QStringLiteral("history"))) {
        record.hasList = true;
        record.listKey = QStringLiteral("HISTORY");
        for (const HistoryRow& history : ReadPasswordHistory(key))
            record.list.push_back(historyRecord(history, showSecrets));
    }
    model.reset();
    session.commitAndClose();

    if (command.has(QStringLiteral("json"))) {
        PrintText(ToJson({record}));
        return kExitOk;
    }
    std::vector<std::pair<QString, QString>> fields;
    for (const ItemColumn& column : columns)
        fields.emplace_back(ColumnCaption(column), record.find(column.name)->display());
    PrintText(FormatFields(fields));
    if (record.hasList) {
        PrintOut(QString());
        std::vector<QStringList> rows;
        for (const OutRecord& history : record.list) {
            QStringList cells;
            for (const auto& field : history.fields)
                cells << field.second.display();
            rows.push_back(cells);
        }
        PrintText(FormatTable(
            {QStringLiteral("LISTNR"), QStringLiteral("PASS"), QStringLiteral("MODIFIEDDATE")}, rows));
    }
    return kExitOk;
}
