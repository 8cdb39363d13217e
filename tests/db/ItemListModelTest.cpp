/*
 * Tests ItemListModel without a database. FakeEntries hands the model a RowSet through its loader
 * hook and keeps the SQL parts each load asked for. Cells hold text encrypted with kKey, and the
 * model is opened with the same key, so its _CALC columns show decrypted or masked values. The
 * tests cover opening, reopening, filtering, background decryption and its signal, and failures
 * inside the loader.
 */
#include "db/ItemListModel.h"
#include "TestEnv.h"
#include "app/Settings.h"
#include "security/FieldCipher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Any fixed text, used both by enc and by every open here.
const QString kKey = QStringLiteral("database key of the test");

QString enc(const QString& text)
{
    return EncryptText(text, kKey);
}

// Entries as the select returns them, with the SQL each load was asked for.
struct FakeEntries
{
    QStringList lastSql;
    RowSet rows;

    FakeEntries()
    {
        rows.columns = QStringList{QStringLiteral("PELLORAINDEX"), QStringLiteral("TITLE"),
                                   QStringLiteral("USERNAME"),     QStringLiteral("PASS"),
                                   QStringLiteral("GROUPNAME"),    QStringLiteral("COMMENT"),
                                   QStringLiteral("FAVICON_BLOB")};
        add(0, QStringLiteral("Bank"), QStringLiteral("ann"), QStringLiteral("s3cret"),
            QStringLiteral("long notes"));
        add(1, QStringLiteral("Mail"), QStringLiteral("bob"), QString(), QString());
        add(2, QStringLiteral("Shop"), QStringLiteral("cy"), QStringLiteral("s3cret"), QString());
        add(3, QStringLiteral("Wiki"), QString(), QStringLiteral("other"), QString());
    }
    void add(int key, const QString& title, const QString& user, const QString& pass, const QString& notes)
    {
        // Title and group stay plain; user name, password and notes are encrypted with kKey; the
        // icon is a null QVariant.
        rows.rows.push_back({key, title, enc(user), enc(pass), QStringLiteral("G"), enc(notes), QVariant()});
    }
    ItemListModel::Loader loader()
    {
        // Captures this, so the FakeEntries must live as long as the model may load.
        return [this](const QStringList& sql) {
            lastSql = sql;
            return rows;
        };
    }
};

// PASS_CALC shows eight bullets (U+2022) whatever the password's length, and empty passwords are
// masked too. The PassVisible setting takes effect only when the model reopens. After that,
// passwords show in plain text and an empty one stays empty.
TEST(ItemListModel, CalculatedColumnsDecryptAndMaskThePasswordUntilShown)
{
    FakeEntries fake;
    ItemListModel model(EntryListDefinition());
    model.setLoader(fake.loader());
    model.open(kKey);
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.text(0, QStringLiteral("USERNAME_CALC")), QStringLiteral("ann"));
    EXPECT_EQ(model.text(0, QStringLiteral("COMMENT_CALC")), QStringLiteral("long notes"));
    EXPECT_EQ(model.text(0, QStringLiteral("PASS_CALC")), QString(8, QChar(0x2022)));
    EXPECT_EQ(model.text(1, QStringLiteral("PASS_CALC")), QString(8, QChar(0x2022))); // empty is masked too
    EXPECT_EQ(model.key(2), 2);
    EXPECT_EQ(model.rowOfKey(3), 3);

    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    EXPECT_EQ(model.text(0, QStringLiteral("PASS_CALC")), QString(8, QChar(0x2022))); // until reopened
    model.reopen();
    EXPECT_EQ(model.text(0, QStringLiteral("PASS_CALC")), QStringLiteral("s3cret"));
    EXPECT_EQ(model.text(1, QStringLiteral("PASS_CALC")), QString());
    model.waitForDecryption();
    EXPECT_TRUE(model.isDecryptionFinished());
    EXPECT_EQ(model.text(3, QStringLiteral("PASS_CALC")), QStringLiteral("other"));
}

// Three hundred rows keep the background decryption going for a while. wait() only sees a signal
// emitted after it starts, so an end that came first is accepted through count().
TEST(ItemListModel, BackgroundDecryptionAnnouncesItsEnd)
{
    FakeEntries fake;
    for (int i = 4; i < 300; ++i)
        fake.add(i, QStringLiteral("T%1").arg(i), QStringLiteral("u%1").arg(i), QStringLiteral("p"),
                 QString());
    ItemListModel model(EntryListDefinition());
    model.setLoader(fake.loader());
    QSignalSpy finished(&model, &ItemListModel::decryptionFinished);
    model.open(kKey);
    EXPECT_TRUE(finished.wait(30000) || finished.count() == 1);
    EXPECT_TRUE(model.isDecryptionFinished());
    EXPECT_EQ(model.text(299, QStringLiteral("USERNAME_CALC")), QStringLiteral("u299"));
    // close drops every row, and text on a row that is gone returns an empty string.
    model.close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.text(0, QStringLiteral("USERNAME_CALC")), QString());
}

// The security code is as secret as the PIN: masked too.
TEST(ItemListModel, CardsMaskPinPhoneCodeAndSecurityCode)
{
    RowSet cards;
    cards.columns =
        QStringList{QStringLiteral("PELLORACARDINDEX"), QStringLiteral("NAME"), QStringLiteral("PIN"),
                    QStringLiteral("BANKPHONECODE"), QStringLiteral("SECURITYCODE")};
    // Each secret is in its own column. decryptedValue takes the raw column name and returns plain
    // text even where the _CALC column is masked.
    cards.rows.push_back({0, QStringLiteral("Visa"), enc(QStringLiteral("1234")), enc(QStringLiteral("99")),
                          enc(QStringLiteral("321"))});
    ItemListModel model(CardListDefinition());
    model.setLoader([&](const QStringList&) { return cards; });
    model.open(kKey);
    EXPECT_EQ(model.text(0, QStringLiteral("PIN_CALC")), QString(8, QChar(0x2022)));
    EXPECT_EQ(model.text(0, QStringLiteral("BANKPHONECODE_CALC")), QString(8, QChar(0x2022)));
    EXPECT_EQ(model.text(0, QStringLiteral("SECURITYCODE_CALC")), QString(8, QChar(0x2022)));
    EXPECT_EQ(model.decryptedValue(0, QStringLiteral("SECURITYCODE")), QStringLiteral("321"));
    EXPECT_EQ(model.text(0, QStringLiteral("CITY_CALC")), QString()); // a column the select lacks
}

// open asks for two SQL parts, the select and its ordering. The quick filter leaves them as they
// were and picks rows inside the model: of the four titles only Bank starts with a or b, and none
// starts with a digit. findExpiredPasswords asks for four parts, still ending with the ordering,
// and showAll goes back to the first two.
TEST(ItemListModel, FiltersRebuildTheSelectAndKeepTheOrdering)
{
    FakeEntries fake;
    ItemListModel model(EntryListDefinition());
    model.setLoader(fake.loader());
    model.open(kKey);
    EXPECT_EQ(fake.lastSql,
              (QStringList{QStringLiteral("select * from PELLORA_MAIN"), QStringLiteral("order by TITLE")}));

    // The quick filter picks its rows after the select, which keeps the ordering.
    model.quickFilter(QStringLiteral("ab"), 0);
    EXPECT_EQ(fake.lastSql,
              (QStringList{QStringLiteral("select * from PELLORA_MAIN"), QStringLiteral("order by TITLE")}));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.text(0, QStringLiteral("TITLE")), QStringLiteral("Bank"));
    model.quickFilter(QStringLiteral("#"), 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(fake.lastSql.last(), QStringLiteral("order by TITLE"));

    model.findExpiredPasswords();
    EXPECT_EQ(fake.lastSql.size(), 4);
    EXPECT_EQ(fake.lastSql.last(), QStringLiteral("order by TITLE"));
    model.showAll();
    EXPECT_EQ(fake.lastSql,
              (QStringList{QStringLiteral("select * from PELLORA_MAIN"), QStringLiteral("order by TITLE")}));
}

// Rows 0 and 2 share s3cret. Rows 1 and 4 both have empty passwords and are not paired. showAll
// returns all five rows.
TEST(ItemListModel, NotUniqueComparesDecryptedPasswordsAndIgnoresEmptyOnes)
{
    FakeEntries fake;
    fake.add(4, QStringLiteral("Empty too"), QString(), QString(), QString());
    ItemListModel model(EntryListDefinition());
    model.setLoader(fake.loader());
    model.open(kKey);
    model.findNotUniquePasswords();
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.key(0), 0);
    EXPECT_EQ(model.key(1), 2);
    model.showAll();
    EXPECT_EQ(model.rowCount(), 5);
}

// Show, the details panel and the editors need one row: it is decrypted when asked for, whatever the
// rest of the list has reached (here no background thread decrypts anything).
TEST(ItemListModel, OneRowIsDecryptedAtOnceWithoutWaitingForTheRest)
{
    FakeEntries fake;
    for (int i = 4; i < 400; ++i)
        fake.add(i, QStringLiteral("T%1").arg(i), QStringLiteral("u%1").arg(i), QStringLiteral("p%1").arg(i),
                 QString());
    ItemListModel model(EntryListDefinition());
    model.setLoader(fake.loader());
    model.setDecryptionThreads(0);
    model.open(kKey);
    EXPECT_EQ(model.text(399, QStringLiteral("USERNAME_CALC")), QStringLiteral("u399"));
    EXPECT_EQ(model.text(399, QStringLiteral("PASS_CALC")), MaskText());
    EXPECT_EQ(model.plainText(399, QStringLiteral("PASS_CALC")), QStringLiteral("p399"));
    EXPECT_FALSE(model.isDecryptionFinished());
}

// A caller that prints every secret has the masked columns decrypted in the background too.
TEST(ItemListModel, MaskedColumnsAreDecryptedInTheBackgroundWhenAsked)
{
    FakeEntries fake;
    ItemListModel model(EntryListDefinition());
    model.setLoader(fake.loader());
    model.setDecryptMasked(true);
    model.setDecryptionThreads(0);
    model.open(kKey);
    model.waitForDecryption();
    EXPECT_TRUE(model.isDecryptionFinished());
    EXPECT_EQ(model.text(0, QStringLiteral("PASS_CALC")), MaskText());
    EXPECT_EQ(model.plainText(0, QStringLiteral("PASS_CALC")), QStringLiteral("s3cret"));
}

// The loader's exception passes out of open, and the model stays empty and closed.
TEST(ItemListModel, ALoadErrorLeavesAnEmptyListAndReachesTheCaller)
{
    ItemListModel model(EntryListDefinition());
    model.setLoader([](const QStringList&) -> RowSet { throw std::runtime_error("no such table"); });
    EXPECT_THROW(model.open(kKey), std::runtime_error);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isOpen());
}

// Rows reported as the select fetches them are decrypted meanwhile; a select failing part-way stops
// that work and leaves the list empty.
TEST(ItemListModel, RowsReportedWhileFetchedAreDecryptedAndAFailureHalfwayLeavesItEmpty)
{
    FakeEntries fake;
    ItemListModel model(EntryListDefinition());
    bool fail = false;
    // This loader reports the growing RowSet after each row. When fail is set, it throws once the
    // second row has been reported.
    model.setLoader([&](const QStringList&, const ItemListModel::RowAdded& rowAdded) {
        RowSet rows;
        rows.columns = fake.rows.columns;
        for (const QVariantList& row : fake.rows.rows) {
            rows.rows.push_back(row);
            rowAdded(rows);
            if (fail && rows.rows.size() == 2)
                throw std::runtime_error("connection lost");
        }
        return rows;
    });
    model.open(kKey);
    model.waitForDecryption();
    ASSERT_EQ(model.rowCount(), 4);
    EXPECT_EQ(model.text(0, QStringLiteral("COMMENT_CALC")), QStringLiteral("long notes"));
    EXPECT_EQ(model.text(2, QStringLiteral("USERNAME_CALC")), QStringLiteral("cy"));
    EXPECT_EQ(model.decryptedValue(3, QStringLiteral("PASS")), QStringLiteral("other"));

    // reopen fails half-way. The rows it reported and those of the earlier open are all gone.
    fail = true;
    EXPECT_THROW(model.reopen(), std::runtime_error);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_FALSE(model.isOpen());
}

} // namespace
