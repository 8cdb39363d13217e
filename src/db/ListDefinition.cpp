/*
 * Holds the fixed table descriptions of the entry and card lists and builds the select texts that
 * lists run. Each definition is a function-local static, built on the first call and shared by
 * every later caller. ListSelect narrows a "select * from <table>" to the definition's stored
 * columns, and ExpiredEntriesSelect produces one such select whose first line ListSelect can
 * narrow.
 */
#include "db/ListDefinition.h"

QString MaskText()
{
    // The text is the same for every secret, so the mask reveals nothing about a secret's length.
    return QString(8, QChar(0x2022));
}

const ListDefinition& EntryListDefinition()
{
    // Fields follow ListDefinition's order: table, key, select, ordering, filter column,
    // calculated columns, list columns, blob columns and notes column. The masked flag marks PASS
    // as the only secret among the calculated columns. FAVICON_BLOB is left out of the list
    // columns and is read per row.
    static const ListDefinition definition{
        QStringLiteral("PELLORA_MAIN"),
        QStringLiteral("PELLORAINDEX"),
        QStringLiteral("select * from PELLORA_MAIN"),
        QStringLiteral("order by TITLE"),
        QStringLiteral("TITLE"),
        {{QStringLiteral("PASS_CALC"), QStringLiteral("PASS"), true},
         {QStringLiteral("COMMENT_CALC"), QStringLiteral("COMMENT"), false},
         {QStringLiteral("USERNAME_CALC"), QStringLiteral("USERNAME"), false}},
        {QStringLiteral("PELLORAINDEX"), QStringLiteral("TITLE"), QStringLiteral("USERNAME"),
         QStringLiteral("PASS"), QStringLiteral("GROUPNAME"), QStringLiteral("URL"),
         QStringLiteral("DAYSVALID"), QStringLiteral("SYNCVERSION")},
        {QStringLiteral("COMMENT"), QStringLiteral("FAVICON_BLOB")},
        QStringLiteral("COMMENT")};
    return definition;
}

const ListDefinition& CardListDefinition()
{
    // Unlike the entry list, the card list masks PIN, BANKPHONECODE and SECURITYCODE. BANKWEBSITE
    // is read but has no calculated column.
    static const ListDefinition definition{
        QStringLiteral("PELLORA_CARD"),
        QStringLiteral("PELLORACARDINDEX"),
        QStringLiteral("select * from PELLORA_CARD"),
        QStringLiteral("order by NAME"),
        QStringLiteral("NAME"),
        {{QStringLiteral("PIN_CALC"), QStringLiteral("PIN"), true},
         {QStringLiteral("BANKPHONECODE_CALC"), QStringLiteral("BANKPHONECODE"), true},
         {QStringLiteral("BANK_CALC"), QStringLiteral("BANK"), false},
         {QStringLiteral("BANKPHONE_CALC"), QStringLiteral("BANKPHONE"), false},
         {QStringLiteral("CARDNUMBER_CALC"), QStringLiteral("CARDNUMBER"), false},
         {QStringLiteral("NAMEONCARD_CALC"), QStringLiteral("NAMEONCARD"), false},
         {QStringLiteral("SECURITYCODE_CALC"), QStringLiteral("SECURITYCODE"), true},
         {QStringLiteral("EXPIRATIONMONTH_CALC"), QStringLiteral("EXPIRATIONMONTH"), false},
         {QStringLiteral("EXPIRATIONYEAR_CALC"), QStringLiteral("EXPIRATIONYEAR"), false},
         {QStringLiteral("ADDRESS1_CALC"), QStringLiteral("ADDRESS1"), false},
         {QStringLiteral("ADDRESS2_CALC"), QStringLiteral("ADDRESS2"), false},
         {QStringLiteral("CITY_CALC"), QStringLiteral("CITY"), false},
         {QStringLiteral("STATE_PROVINCE_CALC"), QStringLiteral("STATE_PROVINCE"), false},
         {QStringLiteral("ZIP_POSTALCODE_CALC"), QStringLiteral("ZIP_POSTALCODE"), false},
         {QStringLiteral("COUNTRY_CALC"), QStringLiteral("COUNTRY"), false}},
        {QStringLiteral("PELLORACARDINDEX"), QStringLiteral("NAME"), QStringLiteral("PIN"),
         QStringLiteral("BANK"), QStringLiteral("BANKPHONE"), QStringLiteral("BANKPHONECODE"),
         QStringLiteral("BANKWEBSITE"), QStringLiteral("CARDNUMBER"), QStringLiteral("NAMEONCARD"),
         QStringLiteral("SECURITYCODE"), QStringLiteral("EXPIRATIONMONTH"), QStringLiteral("EXPIRATIONYEAR"),
         QStringLiteral("ADDRESS1"), QStringLiteral("ADDRESS2"), QStringLiteral("CITY"),
         QStringLiteral("STATE_PROVINCE"), QStringLiteral("ZIP_POSTALCODE"), QStringLiteral("COUNTRY")},
        {QStringLiteral("COMMENT"), QStringLiteral("FAVICON_BLOB")},
        QStringLiteral("COMMENT")};
    return definition;
}

// Example: "select * from PELLORA_MAIN where X" becomes "select PELLORAINDEX, TITLE, USERNAME,
// PASS, GROUPNAME, URL, DAYSVALID, SYNCVERSION from PELLORA_MAIN where X", with ", COMMENT" added
// to the column list when withNotes is set.
QStringList ListSelect(const QStringList& sql, const ListDefinition& definition, bool withNotes)
{
    QStringList lines = sql;
    const QString all = QStringLiteral("select * from ") + definition.table;
    // The prefix is matched without regard to case. An empty list, or a first line that selects
    // anything else, is returned unchanged. Only the first line is ever rewritten.
    if (lines.isEmpty() || !lines.first().startsWith(all, Qt::CaseInsensitive))
        return lines;
    const QString rest = lines.first().mid(all.size());
    // Only a whole table name counts ("select * from PELLORA_MAIN2" is another table).
    if (!rest.isEmpty() && (rest[0].isLetterOrNumber() || rest[0] == QLatin1Char('_')))
        return lines;
    // The notes column goes last, after the stored columns.
    const QStringList columns =
        withNotes ? definition.listColumns + QStringList{definition.notesColumn} : definition.listColumns;
    lines.first() = QStringLiteral("select ") + columns.join(QStringLiteral(", ")) +
                    QStringLiteral(" from ") + definition.table + rest;
    return lines;
}

// An entry is listed when DAYSVALID > 0 and its newest MODIFIEDDATE plus DAYSVALID days lies
// before now. For example, a newest row 10 days old with DAYSVALID 7 is listed. An entry without
// any history row is never in the subquery, so it is never listed.
QStringList ExpiredEntriesSelect(const QString& orderLine)
{
    // The first line is kept as "select * from PELLORA_MAIN" so that ListSelect narrows it like
    // any list select.
    return {QStringLiteral("select * from PELLORA_MAIN where DAYSVALID > 0"),
            QStringLiteral(" and PELLORAINDEX in"),
            QStringLiteral("(select PELLORAINDEX from PELLORA_HISTORY group by PELLORAINDEX having "
                           "max(MODIFIEDDATE) + PELLORA_MAIN.DAYSVALID < CURRENT_TIMESTAMP)"),
            orderLine};
}
