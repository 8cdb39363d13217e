/*
 * Saves and loads one credit-card row, both driven by the static column table. Each entry names a
 * column, the member that holds its text and whether that text is encrypted. SaveToDatabase builds
 * one insert or update over all of these columns, encrypting under the database key, and repeats
 * it when another writer takes the key first. LoadFromDatabase reads the row back and decrypts the
 * same columns. Both turn any DbError into false.
 */
#include "db/PelloraCard.h"

#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/KeyRace.h"
#include "db/Keys.h"
#include "db/Savepoint.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QStringList>

const std::vector<TPellora_Card::Column>& TPellora_Card::Columns()
{
    // A function-local static built once on the first call; the insert's name list and value list
    // are both filled from this table in one loop, so they always pair up.
    static const std::vector<Column> columns = {
        {"NAME", &TPellora_Card::FCardName, false},
        {"PIN", &TPellora_Card::FPin, true},
        {"BANK", &TPellora_Card::FBank, true},
        {"BANKPHONE", &TPellora_Card::FBankPhone, true},
        {"BANKPHONECODE", &TPellora_Card::FBankPhoneCode, true},
        {"BANKWEBSITE", &TPellora_Card::FBankWebsite, false},
        {"CARDNUMBER", &TPellora_Card::FCardNumber, true},
        {"NAMEONCARD", &TPellora_Card::FNameOnCard, true},
        {"SECURITYCODE", &TPellora_Card::FSecurityCode, true},
        {"EXPIRATIONMONTH", &TPellora_Card::FExpirationMonth, true},
        {"EXPIRATIONYEAR", &TPellora_Card::FExpirationYear, true},
        {"ADDRESS1", &TPellora_Card::FAddress1, true},
        {"ADDRESS2", &TPellora_Card::FAddress2, true},
        {"CITY", &TPellora_Card::FCity, true},
        {"STATE_PROVINCE", &TPellora_Card::FState_Province, true},
        {"ZIP_POSTALCODE", &TPellora_Card::FZip_PostalCode, true},
        {"COUNTRY", &TPellora_Card::FCountry, true},
        {"COMMENT", &TPellora_Card::FComment, true},
    };
    return columns;
}

bool TPellora_Card::SaveToDatabase()
{
    return SaveToDatabase(true);
}

bool TPellora_Card::SaveToDatabase(bool Commit)
{
    try {
        DbConnection& connection = ConnectedMainConnection();
        const QString dbKey = GetDbKey();
        // -1 marks a card not yet stored; any other value is taken as the key of an existing row
        // to update.
        const bool isNew = FPelloraCardIndex == -1;
        int key = FPelloraCardIndex;
        bool stored = true;
        QStringList names;
        QStringList values;
        QStringList assignments;
        DbStatement statement(connection);
        for (const Column& column : Columns()) {
            const QString name = QLatin1String(column.name);
            names << name;
            values << QLatin1Char(':') + name;
            assignments << name + QStringLiteral(" = :") + name;
            // A pointer to member: it reads the field this column names from this card.
            const QString& value = this->*column.field;
            // Parameters are bound once, outside the retry; only the key parameter changes between
            // tries.
            statement.params().setText(name, column.encrypted ? EncryptText(value, dbKey) : value);
        }
        if (isNew)
            statement.setSql(
                QStringLiteral(
                    "insert into PELLORA_CARD (PELLORACARDINDEX, %1) values (:PELLORACARDINDEX, %2)")
                    .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        else
            statement.setSql(
                QStringLiteral("update PELLORA_CARD set %1 where PELLORACARDINDEX = :PELLORACARDINDEX")
                    .arg(assignments.join(QStringLiteral(", "))));
        // Tried again with a fresh key when another writer took this one first.
        RetryOnKeyRace(connection, [&] {
            // A new key is drawn on every try, so a retry after a race asks for the next free one.
            if (isNew)
                key = NextKey(connection, QStringLiteral("PELLORA_CARD"), QStringLiteral("PELLORACARDINDEX"));
            statement.params().setInteger(QStringLiteral("PELLORACARDINDEX"), key);
            statement.execute();
            // An update that matched no row leaves stored false; an insert counts as stored once
            // it has run.
            stored = isNew || statement.rowsAffected() > 0;
        });
        if (!stored)
            return false;
        if (Commit)
            connection.commitRetaining();
        // The key is kept only after success, so a failed insert leaves the card still marked as
        // new.
        FPelloraCardIndex = key;
        return true;
    } catch (const DbError&) {
        return false;
    }
}

bool TPellora_Card::LoadFromDatabase(int key)
{
    try {
        DbQuery query(ConnectedMainConnection());
        query.setSql(QStringLiteral("select * from PELLORA_CARD where PELLORACARDINDEX = :KEY"));
        query.params().setInteger(QStringLiteral("KEY"), key);
        query.open();
        if (query.eof())
            return false;
        const QString dbKey = GetDbKey();
        // The key is set before the columns are read, so a DbError part way through leaves this
        // key with a mix of new and old field values.
        FPelloraCardIndex = key;
        for (const Column& column : Columns()) {
            const QString stored = query.fieldByName(QLatin1String(column.name)).asString();
            this->*column.field = column.encrypted ? DecryptText(stored, dbKey) : stored;
        }
        return true;
    } catch (const DbError&) {
        return false;
    }
}
