/*
 * Tests changing the master password, which re-encrypts every encrypted column and the stored
 * record. Each test starts with three entries (each saved twice with different passwords) and one
 * card. readValues builds a map from "table key column" to the stored text or to its decryption,
 * so the maps from before and after a change can be compared in full. The tests cover the
 * successful change, the FTP and proxy passwords stored under the same key, refused input, and a
 * failure part-way, which must leave the stored values, the key and the sync flag unchanged.
 */
#include "DbFixture.h"
#include "app/Language.h"
#include "db/ChangeDbPassword.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/SyncFlag.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/ChangeMasterPassword.h"
#include "sync/FtpSettingsStore.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// The fixture database's password; the new one contains a non-ASCII character.
const QString kOld = QString::fromLatin1(kTestMasterPassword);
const QString kNew = QStringLiteral("neues Passwört");

// One table's encrypted columns. The key is an SQL expression that names each row; for the history
// table, index 2 with list number 3 gives 2003.
struct EncryptedColumns
{
    const char* table;
    const char* key;
    QStringList columns;
};

// Every encrypted column of the schema.
const EncryptedColumns kEncrypted[] = {
    {"PELLORA_MAIN", "PELLORAINDEX", {"USERNAME", "PASS", "COMMENT"}},
    {"PELLORA_HISTORY", "PELLORAINDEX * 1000 + LISTNR", {"PASS"}},
    {"PELLORA_CARD",
     "PELLORACARDINDEX",
     {"PIN", "BANK", "BANKPHONE", "BANKPHONECODE", "CARDNUMBER", "NAMEONCARD", "SECURITYCODE",
      "EXPIRATIONMONTH", "EXPIRATIONYEAR", "ADDRESS1", "ADDRESS2", "CITY", "STATE_PROVINCE", "ZIP_POSTALCODE",
      "COUNTRY", "COMMENT"}},
};

// "table key column" -> the stored text, or its decryption under the database key.
using Values = std::map<QString, QString>;

// With decrypt true, each value must also pass CheckDecryptText under the current database key
// before its decryption is stored.
Values readValues(bool decrypt)
{
    Values values;
    for (const EncryptedColumns& t : kEncrypted) {
        DbQuery query(dm1->MainConnection);
        query.setSql(QStringLiteral("select %1 as K, %2 from %3")
                         .arg(QString::fromLatin1(t.key), t.columns.join(QStringLiteral(", ")),
                              QString::fromLatin1(t.table)));
        query.open();
        for (; !query.eof(); query.next())
            for (const QString& column : t.columns) {
                const QString stored = query.fieldByName(column).asString();
                if (decrypt) {
                    EXPECT_TRUE(CheckDecryptText(stored, GetDbKey()))
                        << t.table << " " << column.toStdString();
                }
                values[QStringLiteral("%1 %2 %3")
                           .arg(QString::fromLatin1(t.table), query.fieldByName("K").asString(), column)] =
                    decrypt ? DecryptText(stored, GetDbKey()) : stored;
            }
    }
    return values;
}

// The OPTIONS record in the DLLSTRING column, which the tests compare with the key and decrypt
// with the password.
QString storedRecord()
{
    DbQuery query(dm1->MainConnection);
    query.setSql(QStringLiteral("select DLLSTRING from OPTIONS"));
    query.open();
    return query.firstField().asString();
}

class ChangePassword : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Each entry is saved, then saved again with a new password; entry 1 gets an empty
        // comment.
        for (int i = 0; i < 3; ++i) {
            TPellora_Main e;
            e.SetPelloraIndex(-1);
            e.SetTitle(QStringLiteral("Eintrag %1").arg(i));
            e.SetUserName(QStringLiteral("jürgen %1").arg(i));
            e.SetPass(QStringLiteral("pässwort %1").arg(i));
            e.SetComment(i == 1 ? QString() : QStringLiteral("Notiz\nüber %1").arg(i));
            ASSERT_TRUE(e.SaveToDatabase(true));
            e.SetPass(QStringLiteral("neuer %1").arg(i));
            ASSERT_TRUE(e.SaveToDatabase(true));
        }
        TPellora_Card card;
        card.SetPelloraCardIndex(-1);
        card.SetCardName(QStringLiteral("Karte"));
        card.SetPin(QStringLiteral("1234"));
        card.SetCardNumber(QStringLiteral("4111 1111 1111 1111"));
        card.SetCity(QStringLiteral("Köln"));
        card.SetComment(QStringLiteral("Kartennotiz"));
        ASSERT_TRUE(card.SaveToDatabase());
        messages.clear();
    }
};

TEST_F(ChangePassword, NewPasswordOpensOldOneNoLongerAndEveryValueReadsTheSame)
{
    const Values plain = readValues(true);
    const Values stored = readValues(false);
    // 3 entries times 3 columns, plus 6 history values, plus 16 card columns gives 31.
    ASSERT_EQ(plain.size(), 3u * 3 + 6 + 16);

    // The arguments are the current password, the new password and its confirmation.
    ASSERT_TRUE(ChangeDbPassword(kOld, kNew, kNew)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(GetDbKey(), MakeDbKey(kNew));
    // The stored record decrypts under the new password, yet is not the new key in plain form.
    EXPECT_TRUE(CheckDecryptText(storedRecord(), kNew));
    EXPECT_NE(storedRecord(), MakeDbKey(kNew));
    EXPECT_TRUE(ReadNeedsSync());
    EXPECT_EQ(readValues(true), plain);
    // Every stored text changes, the empty comment included, while every decryption stays the
    // same.
    for (const auto& [name, text] : readValues(false))
        EXPECT_NE(text, stored.at(name)) << name.toStdString();

    ASSERT_TRUE(dm1->CloseDatabase());
    // After the change, the old password is refused with the message of 77.
    EXPECT_FALSE(OpenDatabase(databasePath, kOld));
    EXPECT_TRUE(messages.contains(GetLangText(77)));
    ASSERT_TRUE(OpenDatabase(databasePath, kNew));
    EXPECT_EQ(readValues(true), plain);
    EXPECT_TRUE(ReadNeedsSync());
}

// The stored FTP and proxy passwords are under the database key as well: after the change they
// still read back, so the next transfer can log on.
TEST_F(ChangePassword, StoredFtpPasswordsFollowTheNewKey)
{
    ASSERT_TRUE(StoreFtpPassword(QStringLiteral("ftp secret")));
    ASSERT_TRUE(StoreProxyPassword(QStringLiteral("proxy secret")));
    // The change goes through ChangeMasterPassword, which also carries the stored FTP and proxy
    // passwords over to the new key.
    ASSERT_TRUE(ChangeMasterPassword(kOld, kNew, kNew)) << messages.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(ReadFtpPassword(), QStringLiteral("ftp secret"));
    EXPECT_EQ(ReadProxyPassword(), QStringLiteral("proxy secret"));
}

TEST_F(ChangePassword, MismatchedConfirmationAndWrongCurrentPasswordWriteNothing)
{
    const Values stored = readValues(false);
    // A confirmation that does not match gives the message of 115, and a wrong current password
    // gives the message of 116, both as information.
    EXPECT_FALSE(ChangeDbPassword(kOld, kNew, kNew + QLatin1Char(' ')));
    EXPECT_FALSE(ChangeDbPassword(kOld + QLatin1Char(' '), kNew, kNew));
    ASSERT_EQ(messages.entries.size(), 2u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Information);
    EXPECT_EQ(messages.entries[0].text, GetLangText(115));
    EXPECT_EQ(messages.entries[1].kind, IMessages::Kind::Information);
    EXPECT_EQ(messages.entries[1].text, GetLangText(116));
    // Neither refusal rewrote a value, changed the key or set the sync flag.
    EXPECT_EQ(readValues(false), stored);
    EXPECT_EQ(GetDbKey(), MakeDbKey(kOld));
    EXPECT_FALSE(ReadNeedsSync());
}

TEST_F(ChangePassword, FailurePartWayLeavesEveryValueUnderTheOldPassword)
{
    // The cards come last: entries and history are rewritten by the time the card row refuses.
    DbStatement ddl(dm1->MainConnection);
    // The exception and trigger make any update of a card row fail.
    ddl.setSql(QStringLiteral("create exception E_REFUSED 'refused for the test'"));
    ddl.execute();
    ddl.setSql(QStringLiteral("create trigger T_REFUSE for PELLORA_CARD before update as begin "
                              "exception E_REFUSED; end"));
    ddl.execute();
    // The DDL is committed first, so that the trigger is in force during the change.
    dm1->MainConnection.commitRetaining();
    const Values stored = readValues(false);
    const QString record = storedRecord();

    EXPECT_FALSE(ChangeDbPassword(kOld, kNew, kNew));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, IMessages::Kind::Error);
    EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("refused for the test")));
    EXPECT_EQ(GetDbKey(), MakeDbKey(kOld));
    // The main connection is still in a transaction after the failure.
    EXPECT_TRUE(dm1->MainConnection.inTransaction());
    EXPECT_EQ(readValues(false), stored);
    EXPECT_EQ(storedRecord(), record);
    EXPECT_FALSE(ReadNeedsSync());

    // Nothing of it comes back with a later commit either.
    dm1->MainConnection.commitRetaining();
    ASSERT_TRUE(dm1->CloseDatabase());
    ASSERT_TRUE(OpenDatabase(databasePath, kOld));
    EXPECT_EQ(readValues(false), stored);
}

} // namespace
