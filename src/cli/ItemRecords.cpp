/*
 * Turns rows of the entry and card lists into output records for the command line, column by
 * column. EntryColumns and CardColumns fix the columns and their order. buildRecord reads each
 * column either as a stored value or, when the list definition names it as a calculated column, as
 * decrypted text or the mask. ItemRecord reads from an open list model and StreamedItemRecord from
 * a streamed row. DecryptedForRecord tells the stream beforehand which calculated columns
 * buildRecord will ask for.
 */
#include "cli/ItemRecords.h"

#include "app/Language.h"
#include "db/ItemListModel.h"
#include "db/ListDefinition.h"
#include "db/ListStream.h"

#include <functional>

namespace {

// Linear search of the definition's calculated columns: the first one with the name wins, and null
// means the column is a stored one. The pointer points into definition.calc and is valid as long
// as the definition is.
const CalcColumn* findCalc(const ListDefinition& definition, const QString& name)
{
    for (const CalcColumn& calc : definition.calc) {
        if (calc.name == name)
            return &calc;
    }
    return nullptr;
}

// The window's list shows card number and security code; on a terminal, whose output may land in a
// scroll-back buffer or a log, every card secret is masked unless asked for.
bool maskedHere(const CalcColumn& calc)
{
    return calc.masked || calc.name == QLatin1String("CARDNUMBER_CALC") ||
           calc.name == QLatin1String("SECURITYCODE_CALC");
}

} // namespace

// Built once on the first call and kept for the rest of the run, so the reference may be held. The
// key column comes first with caption 0, which ColumnCaption turns into "#".
const std::vector<ItemColumn>& EntryColumns()
{
    static const std::vector<ItemColumn> columns = {
        {QStringLiteral("PELLORAINDEX"), 0},   {QStringLiteral("TITLE"), 25},
        {QStringLiteral("USERNAME_CALC"), 26}, {QStringLiteral("PASS_CALC"), 27},
        {QStringLiteral("GROUPNAME"), 28},     {QStringLiteral("URL"), 30},
        {QStringLiteral("DAYSVALID"), 29},     {QStringLiteral("COMMENT_CALC"), 31}};
    return columns;
}

// Built the same way as EntryColumns. CARDNUMBER_CALC and SECURITYCODE_CALC here are the two names
// maskedHere masks whatever the definition says.
const std::vector<ItemColumn>& CardColumns()
{
    static const std::vector<ItemColumn> columns = {{QStringLiteral("PELLORACARDINDEX"), 0},
                                                    {QStringLiteral("NAME"), 216},
                                                    {QStringLiteral("PIN_CALC"), 199},
                                                    {QStringLiteral("BANK_CALC"), 212},
                                                    {QStringLiteral("BANKPHONE_CALC"), 213},
                                                    {QStringLiteral("BANKPHONECODE_CALC"), 214},
                                                    {QStringLiteral("CARDNUMBER_CALC"), 201},
                                                    {QStringLiteral("NAMEONCARD_CALC"), 221},
                                                    {QStringLiteral("SECURITYCODE_CALC"), 202},
                                                    {QStringLiteral("EXPIRATIONMONTH_CALC"), 217},
                                                    {QStringLiteral("EXPIRATIONYEAR_CALC"), 218},
                                                    {QStringLiteral("ADDRESS1_CALC"), 219},
                                                    {QStringLiteral("ADDRESS2_CALC"), 220},
                                                    {QStringLiteral("CITY_CALC"), 206},
                                                    {QStringLiteral("STATE_PROVINCE_CALC"), 207},
                                                    {QStringLiteral("ZIP_POSTALCODE_CALC"), 208},
                                                    {QStringLiteral("COUNTRY_CALC"), 209}};
    return columns;
}

// A fresh list on each call. Its names must be spelled as in EntryColumns, since they are looked
// up in records built from those columns.
QStringList ShownEntryColumns()
{
    return {QStringLiteral("TITLE"), QStringLiteral("USERNAME_CALC"), QStringLiteral("PASS_CALC"),
            QStringLiteral("GROUPNAME")};
}

QStringList ShownCardColumns()
{
    return {QStringLiteral("NAME"),
            QStringLiteral("PIN_CALC"),
            QStringLiteral("BANK_CALC"),
            QStringLiteral("SECURITYCODE_CALC"),
            QStringLiteral("EXPIRATIONMONTH_CALC"),
            QStringLiteral("EXPIRATIONYEAR_CALC")};
}

QString ColumnCaption(const ItemColumn& column)
{
    return column.captionId == 0 ? QStringLiteral("#") : GetLangText(column.captionId);
}

namespace {

// A record of the columns: stored values through `stored`, calculated ones decrypted through `plain`.
OutRecord buildRecord(const ListDefinition& definition, const std::vector<ItemColumn>& columns,
                      bool showSecrets, const std::function<QVariant(const QString&)>& stored,
                      const std::function<QString(const QString&)>& plain)
{
    OutRecord record;
    for (const ItemColumn& column : columns) {
        // A name found among the calculated columns never reaches stored, so a calculated column
        // always comes out as text.
        const CalcColumn* calc = findCalc(definition, column.name);
        if (calc) {
            // The list's own masking follows the "PassVisible" setting; here the option decides.
            record.add(column.name,
                       OutValue::text(maskedHere(*calc) && !showSecrets ? MaskText() : plain(column.name)));
            continue;
        }
        // The key column and DAYSVALID go out as numbers, which JSON writes unquoted. A byte array
        // becomes empty text rather than raw bytes, and any other value goes through QVariant's
        // toString.
        const QVariant value = stored(column.name);
        if (column.name == definition.keyColumn || column.name == QLatin1String("DAYSVALID"))
            record.add(column.name, OutValue::number(value.toLongLong()));
        else
            record.add(
                column.name,
                OutValue::text(value.typeId() == QMetaType::QByteArray ? QString() : value.toString()));
    }
    return record;
}

} // namespace

OutRecord ItemRecord(const ItemListModel& model, int row, const std::vector<ItemColumn>& columns,
                     bool showSecrets)
{
    // The lambdas capture model and row by reference; buildRecord calls them before it returns, so
    // no reference outlives this call.
    return buildRecord(
        model.definition(), columns, showSecrets,
        [&](const QString& column) { return model.value(row, column); },
        [&](const QString& column) { return model.plainText(row, column); });
}

OutRecord StreamedItemRecord(const ListDefinition& definition, const StreamedRow& row,
                             const std::vector<ItemColumn>& columns, bool showSecrets)
{
    return buildRecord(
        definition, columns, showSecrets, [&](const QString& column) { return row.value(column); },
        [&](const QString& column) {
            // row.plain runs parallel to definition.calc, so the index of the calculated column
            // with this name is also the index of its text. A name that is not found gives empty
            // text.
            for (size_t i = 0; i < definition.calc.size(); ++i) {
                // A copy of its own: the stream wipes the row's buffers in place once the row is taken.
                if (definition.calc[i].name == column)
                    return QString(row.plain[i].constData(), row.plain[i].size());
            }
            return QString();
        });
}

std::vector<bool> DecryptedForRecord(const ListDefinition& definition, const std::vector<ItemColumn>& columns,
                                     bool showSecrets)
{
    // One flag per calculated column, in the definition's order. A column is flagged when it is
    // among the printed columns and either showSecrets is set or maskedHere does not mask it. That
    // is exactly when buildRecord calls plain, so passing the same columns and showSecrets to both
    // keeps the stream from decrypting anything that is not printed. Example: CARDNUMBER_CALC in
    // CardColumns without showSecrets gives false, and the record shows MaskText instead.
    std::vector<bool> decrypt;
    for (const CalcColumn& calc : definition.calc) {
        bool printed = false;
        for (const ItemColumn& column : columns)
            printed = printed || column.name == calc.name;
        decrypt.push_back(printed && (showSecrets || !maskedHere(calc)));
    }
    return decrypt;
}
