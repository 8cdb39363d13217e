/*
 * Holds the column tables of the password and card lists as function-local statics, built on first
 * call and returned by reference, and turns a column's caption number into text in the loaded
 * language.
 */
#include "ui/views/ViewColumns.h"

#include "app/Language.h"

const std::vector<ViewColumn>& PasswordViewColumns()
{
    // Each entry gives field, caption number, shown, width, image and whether the column chooser
    // offers it.
    static const std::vector<ViewColumn> columns{
        {"FAVICON_BLOB", 130, true, 26, true, true},   {"TITLE", 25, true, 150, false, true},
        {"USERNAME_CALC", 26, true, 150, false, true}, {"PASS_CALC", 27, true, 100, false, true},
        {"GROUPNAME", 28, true, 200, false, true},     {"URL", 30, false, 100, false, true},
        {"DAYSVALID", 29, false, 50, false, true},     {"COMMENT_CALC", 31, false, 200, false, true},
    };
    return columns;
}

const std::vector<ViewColumn>& CardViewColumns()
{
    static const std::vector<ViewColumn> columns{
        {"PELLORACARDINDEX", 0, false, 60, false, false},
        {"FAVICON_BLOB", 130, true, 26, true, true},
        {"NAME", 216, true, 150, false, true},
        {"PIN_CALC", 199, true, 70, false, true},
        {"BANK_CALC", 212, true, 150, false, true},
        {"BANKPHONE_CALC", 213, false, 110, false, true},
        {"BANKPHONECODE_CALC", 214, false, 90, false, true},
        {"CARDNUMBER_CALC", 201, false, 150, false, true},
        {"NAMEONCARD_CALC", 221, false, 150, false, true},
        {"SECURITYCODE_CALC", 202, true, 90, false, true},
        {"EXPIRATIONMONTH_CALC", 217, true, 110, false, true},
        {"EXPIRATIONYEAR_CALC", 218, true, 110, false, true},
        {"ADDRESS1_CALC", 219, false, 150, false, true},
        {"ADDRESS2_CALC", 220, false, 150, false, true},
        {"CITY_CALC", 206, false, 120, false, true},
        {"STATE_PROVINCE_CALC", 207, false, 120, false, true},
        {"ZIP_POSTALCODE_CALC", 208, false, 90, false, true},
        {"COUNTRY_CALC", 209, false, 120, false, true},
    };
    return columns;
}

QString ColumnCaption(const ViewColumn& column)
{
    // A caption number of zero or less gives an empty caption without looking anything up.
    return column.captionId > 0 ? GetLangText(column.captionId) : QString();
}
