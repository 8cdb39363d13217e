/*
 * Holds the schema as SQL text, with statements separated by semicolons so that a script runner
 * can split them. NewDatabaseScript joins four table definitions into the script for a new
 * database. UpgradeScript hands out the step from one version to the next. The card table's
 * definition serves both a new database and the step from version 7.
 */
#include "db/SchemaScripts.h"

namespace {

const char* const kMainTable =
    "create table PELLORA_MAIN (\n"
    "  PELLORAINDEX integer not null,\n"
    "  TITLE varchar(100),\n"
    "  USERNAME varchar(300),\n"
    "  PASS varchar(600),\n"
    "  GROUPNAME varchar(100),\n"
    "  URL varchar(255),\n"
    "  DAYSVALID integer,\n"
    "  SYNCVERSION integer,\n"
    "  COMMENT blob sub_type 1,\n"
    "  FAVICON_BLOB blob sub_type -2\n"
    ");\n"
    "alter table PELLORA_MAIN add constraint PK_PELLORA_MAIN primary key (PELLORAINDEX);\n";

const char* const kHistoryTable =
    "create table PELLORA_HISTORY (\n"
    "  PELLORAINDEX integer not null,\n"
    "  LISTNR integer not null,\n"
    "  PASS varchar(600),\n"
    "  MODIFIEDDATE date\n"
    ");\n"
    "alter table PELLORA_HISTORY add constraint PK_PELLORA_HISTORY primary key (PELLORAINDEX, LISTNR);\n";

const char* const kCardTable =
    "create table PELLORA_CARD (\n"
    "  PELLORACARDINDEX integer not null,\n"
    "  NAME varchar(600),\n"
    "  PIN varchar(100),\n"
    "  BANK varchar(600),\n"
    "  BANKPHONE varchar(200),\n"
    "  BANKPHONECODE varchar(100),\n"
    "  BANKWEBSITE varchar(255),\n"
    "  CARDNUMBER varchar(150),\n"
    "  NAMEONCARD varchar(300),\n"
    "  SECURITYCODE varchar(100),\n"
    "  EXPIRATIONMONTH varchar(100),\n"
    "  EXPIRATIONYEAR varchar(100),\n"
    "  ADDRESS1 varchar(600),\n"
    "  ADDRESS2 varchar(600),\n"
    "  CITY varchar(300),\n"
    "  STATE_PROVINCE varchar(200),\n"
    "  ZIP_POSTALCODE varchar(100),\n"
    "  COUNTRY varchar(300),\n"
    "  COMMENT blob sub_type 1,\n"
    "  FAVICON_BLOB blob sub_type -2\n"
    ");\n"
    "alter table PELLORA_CARD add constraint PK_PELLORA_CARD primary key (PELLORACARDINDEX);\n";

// OPTIONS has no key; the code reading VERSIONNO, DLLSTRING and NEEDSSYNC takes its first row.
const char* const kOptionsTable = "create table OPTIONS (\n"
                                  "  VERSIONNO integer,\n"
                                  "  DLLSTRING varchar(600),\n"
                                  "  NEEDSSYNC integer,\n"
                                  "  SYNCVERSION integer\n"
                                  ");\n";

} // namespace

QString NewDatabaseScript()
{
    return QString::fromLatin1(kMainTable) + QString::fromLatin1(kHistoryTable) +
           QString::fromLatin1(kCardTable) + QString::fromLatin1(kOptionsTable);
}

// Each case yields only the change to the next version, so a caller upgrading a file from version
// 4 needs the scripts of 4, 5, 6 and 7 in that order.
QString UpgradeScript(int from)
{
    switch (from) {
    // Versions 2 and 3 share one step, which widens USERNAME to 130 characters.
    case 2:
    case 3:
        return QStringLiteral("alter table PELLORA_MAIN alter USERNAME type varchar(130);");
    case 4:
        // Adds the sync columns and widens the history password, each statement run on its own
        // after splitting.
        return QStringLiteral("alter table PELLORA_MAIN add SYNCVERSION integer;\n"
                              "alter table PELLORA_HISTORY alter PASS type varchar(200);\n"
                              "alter table OPTIONS add SYNCVERSION integer;\n"
                              "alter table OPTIONS add NEEDSSYNC integer;");
    case 5:
        // Rows the conversion of the same step rewrote already hold 0.
        return QStringLiteral(
            "update PELLORA_MAIN set SYNCVERSION = 0 where SYNCVERSION is distinct from 0;\n"
            "update OPTIONS set NEEDSSYNC = 1;");
    // Widens the four text columns to the lengths of the new-database script (USERNAME 300, both
    // PASS columns and DLLSTRING 600), so an upgraded file and a new one end with equal lengths.
    case 6:
        return QStringLiteral("alter table PELLORA_MAIN alter USERNAME type varchar(300);\n"
                              "alter table PELLORA_MAIN alter PASS type varchar(600);\n"
                              "alter table PELLORA_HISTORY alter PASS type varchar(600);\n"
                              "alter table OPTIONS alter DLLSTRING type varchar(600);");
    // Version 7 gains the card table, with the same definition a new database gets.
    case 7:
        return QString::fromLatin1(kCardTable);
    // Version 1 and any number outside 2 to 7 get an empty script.
    default:
        return QString();
    }
}
