// Import of other programs' CSV exports and of sync files, on real databases.
#include "DbFixture.h"
#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/PelloraCard.h"
#include "db/PelloraMain.h"
#include "db/SyncFlag.h"
#include "db/import/CsvReader.h"
#include "db/import/ImportError.h"
#include "db/import/Importer.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/ImportSource.h"
#include "sync/SyncFileWriter.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One reader case: the raw bytes and, for each record, the line the record starts on paired with
// its fields. Lines are counted from 1 in the input, so a record after a quoted line break starts
// more than one line below the one before it.
struct CsvCase
{
    // This is also the test's name in listings, so it holds only letters, digits and underscores.
    const char* name;
    QByteArray text;
    std::vector<std::pair<int, QStringList>> rows; // line, fields
};

// Test listings name the case, not its bytes.
void PrintTo(const CsvCase& c, std::ostream* os)
{
    *os << c.name;
}

class CsvReading : public testing::TestWithParam<CsvCase>
{
};

TEST_P(CsvReading, ReadsFieldsAndTheLineEachRecordStartsOn)
{
    // ReadCsv takes the whole text at once; the piecewise test below must give the same rows.
    const std::vector<CsvRow> rows = ReadCsv(GetParam().text);
    // Stops the case on a count mismatch, so the loop below never indexes past either list.
    ASSERT_EQ(rows.size(), GetParam().rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].line, GetParam().rows[i].first) << "record " << i;
        EXPECT_EQ(rows[i].fields, GetParam().rows[i].second) << "record " << i;
    }
}

// The file is read a piece at a time: a record, a quoted line break or a CR LF split between two pieces
// reads as in one.
TEST_P(CsvReading, ReadsTheSameInPiecesOfAnySize)
{
    // Pieces of one byte split every pair of neighbouring bytes, so each CR LF and each quoted
    // break is cut. The larger sizes move the cuts to other places.
    for (const qsizetype piece : {1, 2, 3, 5, 8, 13}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        // QBuffer needs a non-const QByteArray, so the parameter's text is copied.
        QByteArray text = GetParam().text;
        QBuffer buffer(&text);
        buffer.open(QIODevice::ReadOnly);
        CsvStream stream(buffer, ',', piece);
        std::vector<CsvRow> rows;
        for (CsvRow row; stream.next(row);)
            rows.push_back(row);
        ASSERT_EQ(rows.size(), GetParam().rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].line, GetParam().rows[i].first) << "record " << i;
            EXPECT_EQ(rows[i].fields, GetParam().rows[i].second) << "record " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvReading,
    testing::Values(
        CsvCase{"plain", "a,b\nc,d\n", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        CsvCase{"crlf_and_no_final_break", "a,b\r\nc,d", {{1, {"a", "b"}}, {2, {"c", "d"}}}},
        CsvCase{"bom", "\xEF\xBB\xBFtitle,x\n", {{1, {"title", "x"}}}},
        CsvCase{"quoted_delimiter_and_doubled_quotes",
                "\"a,b\",\"say \"\"hi\"\"\"\n",
                {{1, {"a,b", "say \"hi\""}}}},
        CsvCase{"line_break_inside_a_field",
                "h1,h2\n\"two\nlines\",x\nnext,y\n",
                {{1, {"h1", "h2"}}, {2, {"two\nlines", "x"}}, {4, {"next", "y"}}}},
        CsvCase{"blanks_belong_to_the_field", " a , b \n", {{1, {" a ", " b "}}}},
        CsvCase{"empty_fields_and_lines", "a,,c\n\n,,\n", {{1, {"a", "", "c"}}, {3, {"", "", ""}}}},
        CsvCase{"old_mac_line_ends",
                "a,b\rc,d\r\re,f\r\n\"g\rh\",i\rj,k",
                {{1, {"a", "b"}}, {2, {"c", "d"}}, {4, {"e", "f"}}, {5, {"g\rh", "i"}}, {7, {"j", "k"}}}},
        // Found by fuzz_csv: the record after a lone CR was numbered as the one after it.
        CsvCase{"fuzz_lone_cr_then_nul_bytes",
                QByteArray("url,te\x01\0\0\rpRe\x01\0\0\n\0url,", 22),
                {{1, {"url", QString::fromLatin1("te\x01\0\0", 5)}},
                 {2, {QString::fromLatin1("pRe\x01\0\0", 6)}},
                 {3, {QString::fromLatin1("\0url", 4), ""}}}},
        CsvCase{"non_latin",
                "\xC3\xA9t\xC3\xA9,\xE2\x9C\x93\n",
                {{1, {QString::fromUtf8("été"), QString::fromUtf8("✓")}}}}),
    [](const testing::TestParamInfo<CsvCase>& info) { return std::string(info.param.name); });

// A refused input: textId is the language text of the expected message, and line is the number
// that text is formatted with.
struct BadCsvCase
{
    const char* name;
    QByteArray text;
    int textId;
    int line;
};

// Test listings name the case, not its bytes.
void PrintTo(const BadCsvCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadCsv : public testing::TestWithParam<BadCsvCase>
{
protected:
    // The expected message is built with GetLangTextFmt, so the English texts must be loaded
    // before each case.
    void SetUp() override { LoadEnglishForTests(); }
};

TEST_P(BadCsv, IsRefusedNamingTheLine)
{
    try {
        ReadCsv(GetParam().text);
        FAIL() << "no error";
    } catch (const ImportError& error) {
        // The message must match exactly, so both the text and the line number it names are
        // checked.
        EXPECT_EQ(error.message(), GetLangTextFmt(GetParam().textId, QString::number(GetParam().line)));
    }
}

QByteArray manyFields(int count)
{
    QByteArray row;
    for (int i = 0; i < count; ++i)
        row += "x,";
    return "a,b\n" + row + "x\n";
}

TEST_P(BadCsv, IsRefusedNamingTheLineAlsoInSmallPieces)
{
    QByteArray text = GetParam().text;
    QBuffer buffer(&text);
    buffer.open(QIODevice::ReadOnly);
    // Pieces of 3 bytes put the fault and the line breaks before it in different pieces; the line
    // named must still be the one where the record starts.
    CsvStream stream(buffer, ',', 3);
    try {
        for (CsvRow row; stream.next(row);) {
        }
        FAIL() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), GetLangTextFmt(GetParam().textId, QString::number(GetParam().line)));
    }
}

// A record that never ends (an unclosed quote in a large file) stops at the record limit instead of
// taking the memory of the whole file.
QByteArray endlessQuote()
{
    return "a,b\nok,ok\nx,\"" + QByteArray(kMaxCsvRecordBytes + 1024, 'q');
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadCsv,
    testing::Values(BadCsvCase{"unclosed_quote", "a,b\nc,\"open\nmore\n", 422, 2},
                    BadCsvCase{"record_over_the_limit", endlessQuote(), 673, 3},
                    BadCsvCase{"quote_inside_a_field", "a,b\nc,d\"e\n", 422, 2},
                    BadCsvCase{"unclosed_quote_after_lone_crs", "a,b\rc,d\r\"open\rmore", 422, 3},
                    BadCsvCase{"invalid_utf8", "a,b\nok,ok\n\xFF\xFEx,y\n", 423, 3},
                    BadCsvCase{"ten_thousand_fields", manyFields(10000), 424, 2}),
    [](const testing::TestParamInfo<BadCsvCase>& info) { return std::string(info.param.name); });

// Writes a file into the test's folder.
QString writeFile(const QTemporaryDir& folder, const char* name, const QByteArray& data)
{
    const QString path = folder.filePath(QString::fromLatin1(name));
    // WriteOnly truncates, so a file left under the same name by an earlier call is replaced.
    QFile file(path);
    // ASSERT macros cannot be used in a function that returns a value, so a failed open is only
    // recorded and the path is returned anyway.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
    return path;
}

// The tests ask for keys 0 and 1 for the first and second entry stored on the fresh database.
TPellora_Main loadEntry(int key)
{
    TPellora_Main entry;
    EXPECT_TRUE(entry.LoadFromDatabase(key));
    return entry;
}

// Runs one select on the main connection and returns its first field as an integer; it is used for
// count(*) queries.
int count(const char* sql)
{
    DbQuery query(dm1->MainConnection);
    query.setSql(QString::fromLatin1(sql));
    query.open();
    return query.firstField().asInteger();
}

// Each test starts on the database DbFixture prepares, plus a temporary folder for the files it
// imports.
class Import : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        LoadEnglishForTests();
    }
    // Writes data to import.csv, opens it with the given format (Auto detects it from the content)
    // and column map, then imports it with the options. Every call reuses the same file name.
    ImportReport importFile(const QByteArray& data, ImportOptions options = {},
                            ImportFormat format = ImportFormat::Auto, const GenericColumns& columns = {})
    {
        const QString path = writeFile(folder, "import.csv", data);
        return ImportItems(*OpenImportFile(path, format, columns), options);
    }
    // The folder is removed with the fixture, so files do not carry over between tests.
    QTemporaryDir folder;
};

// One file holding a single entry in one program's export format, together with the format
// detection must report and the fields the stored entry must read back.
struct FormatCase
{
    const char* name;
    QByteArray file;
    ImportFormat format;
    // The one entry the file holds, as it must read back.
    const char* title;
    const char* userName;
    const char* password;
    const char* url;
    const char* group;
    const char* notes;
};

// Test listings name the case, not its bytes.
void PrintTo(const FormatCase& c, std::ostream* os)
{
    *os << c.name;
}

class ImportFormats : public Import, public testing::WithParamInterface<FormatCase>
{
};

TEST_P(ImportFormats, RecognisesTheHeaderAndStoresTheEntry)
{
    const FormatCase& c = GetParam();
    // Default options and Auto format, so the header alone decides how the file is read.
    const ImportReport report = importFile(c.file);
    EXPECT_EQ(report.format, c.format);
    ASSERT_EQ(report.entries, 1);
    // Key 0 is the first entry stored on the fresh database.
    const TPellora_Main entry = loadEntry(0);
    EXPECT_EQ(entry.Title(), QString::fromUtf8(c.title));
    EXPECT_EQ(entry.UserName(), QString::fromUtf8(c.userName));
    EXPECT_EQ(entry.Pass(), QString::fromUtf8(c.password));
    EXPECT_EQ(entry.Url(), QString::fromUtf8(c.url));
    EXPECT_EQ(entry.GroupName(), QString::fromUtf8(c.group));
    EXPECT_EQ(entry.Comment(), QString::fromUtf8(c.notes));
    // The first password is in the history, as for an entry made in the editor; the sync uploads it.
    EXPECT_EQ(count("select count(*) from PELLORA_HISTORY"), 1);
    EXPECT_TRUE(ReadNeedsSync());
}

// The header alone decides the format. KeePassXC groups lose their leading Root, so Root/Work/Mail
// reads Work/Mail and Root reads empty. Of Bitwarden's comma-separated login_uri, only the first
// address is kept. A one-time-code value is added to the notes as an otpauth line: a bare secret
// without spaces and in capitals, with title and user percent-encoded, and a value that is no
// secret percent-encoded as it stands. Chromium passwords keep their trailing blank, and a Firefox
// entry takes the host of its URL as its title.
INSTANTIATE_TEST_SUITE_P(
    Formats, ImportFormats,
    testing::Values(
        FormatCase{
            "keepassxc",
            "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\","
            "\"Last Modified\",\"Created\"\n"
            "\"Root/Work/Mail\",\"Mail\",\"ann\",\"p,\"\"q\",\"https://mail.example\",\"two\nlines\",\"\","
            "\"0\",\"2024-01-01T00:00:00Z\",\"2024-01-01T00:00:00Z\"\n",
            ImportFormat::KeePassXC, "Mail", "ann", "p,\"q", "https://mail.example", "Work/Mail",
            "two\nlines"},
        FormatCase{
            "bitwarden",
            "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
            "login_totp\r\n"
            "Social,1,login,Forum,note,,0,\"https://forum.example,https://m.forum.example\",bob,s3cret,\r\n",
            ImportFormat::Bitwarden, "Forum", "bob", "s3cret", "https://forum.example", "Social", "note"},
        // The one-time-code columns become the address line of the notes.
        FormatCase{"keepassxc_totp_address",
                   "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\"\n"
                   "\"Root\",\"Mail\",\"ann\",\"pw\",\"\",\"pin 1\",\"otpauth://totp/Mail:ann?secret="
                   "JBFHX9CSUMMI2IFV&period=30&digits=6&issuer=Mail\"\n",
                   ImportFormat::KeePassXC, "Mail", "ann", "pw", "", "",
                   "pin 1\notpauth://totp/Mail:ann?secret=JBFHX9CSUMMI2IFV&period=30&digits=6&issuer=Mail"},
        FormatCase{"bitwarden_totp_bare_secret",
                   "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                   "login_totp\n"
                   ",,login,Big Bank,,,0,,bob,pw,jbsw y3dp ehpk 3pxp\n",
                   ImportFormat::Bitwarden, "Big Bank", "bob", "pw", "", "",
                   "otpauth://totp/Big%20Bank:bob?secret=JBFHX9CSUMMI2IFV&issuer=Big%20Bank"},
        // A value that is no working code is kept, in a line the health report calls malformed.
        FormatCase{"bitwarden_totp_malformed",
                   "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,"
                   "login_totp\n"
                   ",,login,Game,note,,0,,eve,pw,steam://ABC\n",
                   ImportFormat::Bitwarden, "Game", "eve", "pw", "", "",
                   "note\notpauth://totp/Game:eve?secret=steam%3A%2F%2FABC"},
        FormatCase{"chromium",
                   "name,url,username,password,note\n"
                   "shop.example,https://shop.example/login,carl,Pa55 word ,\n",
                   ImportFormat::Chromium, "shop.example", "carl", "Pa55 word ", "https://shop.example/login",
                   "", ""},
        FormatCase{
            "firefox_title_from_the_host",
            "\"url\",\"username\",\"password\",\"httpRealm\",\"formActionOrigin\",\"guid\",\"timeCreated\","
            "\"timeLastUsed\",\"timePasswordChanged\"\n"
            "\"https://www.bank.example\",\"dora\",\"Ünïcødé✓\",,\"https://www.bank.example\","
            "\"{1}\",\"1\",\"2\",\"3\"\n",
            ImportFormat::Firefox, "www.bank.example", "dora", "Ünïcødé✓", "https://www.bank.example", "",
            ""}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST_F(Import, GenericColumnsMapInFileOrderAndSkipARepeatedHeader)
{
    GenericColumns columns;
    QString bad;
    ASSERT_TRUE(ParseGenericColumns(QStringLiteral("url,-,title,password,username"), columns, bad));
    const ImportReport report = importFile("url,x,title,password,username\n"
                                           "https://a.example,ignored,A,pa,ua\n"
                                           "http://b.example,ignored,,pb,ub\n",
                                           {}, ImportFormat::Generic, columns);
    ASSERT_EQ(report.entries, 2);
    EXPECT_EQ(loadEntry(0).Title(), QStringLiteral("A"));
    EXPECT_EQ(loadEntry(0).UserName(), QStringLiteral("ua"));
    EXPECT_EQ(loadEntry(1).Title(), QStringLiteral("b.example"));
    EXPECT_EQ(loadEntry(1).Pass(), QStringLiteral("pb"));
    EXPECT_FALSE(ParseGenericColumns(QStringLiteral("title,title"), columns, bad));
    EXPECT_FALSE(ParseGenericColumns(QStringLiteral("title,colour"), columns, bad));
    EXPECT_EQ(bad, QStringLiteral("colour"));
}

TEST_F(Import, RefusesLongValuesPerRowAndKeepsSecretFreeRows)
{
    const QByteArray longName(61, 'u');
    const ImportReport report = importFile("name,url,username,password\n"
                                           "Too long,https://a.example," +
                                           longName +
                                           ",x\n"
                                           "No secret,https://b.example,bea,\n"
                                           ",,,\n");
    EXPECT_EQ(report.entries, 1);
    ASSERT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.skipped[0].line, 2);
    EXPECT_EQ(report.skipped[0].reason, GetLangTextFmt(427, GetLangText(26)));
    EXPECT_EQ(report.skipped[1].reason, GetLangText(437));
    EXPECT_EQ(loadEntry(0).Title(), QStringLiteral("No secret"));
    EXPECT_EQ(count("select count(*) from PELLORA_HISTORY"), 0); // a blank password has no history row
}

TEST_F(Import, SkipsDuplicatesOfStoredAndEarlierEntriesUnlessAsked)
{
    TPellora_Main existing;
    existing.SetPelloraIndex(-1);
    existing.SetTitle(QStringLiteral("Mail"));
    existing.SetUserName(QStringLiteral("ann"));
    existing.SetUrl(QStringLiteral("https://mail.example"));
    ASSERT_TRUE(existing.SaveToDatabase(false));
    const QByteArray file = "name,url,username,password\n"
                            "mail ,https://mail.example,ANN,new\n"
                            "Shop,https://shop.example,ann,x\n"
                            "Shop,https://shop.example,ann,y\n";
    ImportOptions dryRun;
    dryRun.dryRun = true;
    const ImportReport preview = importFile(file, dryRun);
    EXPECT_EQ(preview.entries, 1);
    EXPECT_EQ(preview.duplicates.size(), 2u);
    EXPECT_EQ(count("select count(*) from PELLORA_MAIN"), 1); // a dry run writes nothing

    const ImportReport report = importFile(file);
    EXPECT_EQ(report.entries, 1);
    ASSERT_EQ(report.duplicates.size(), 2u);
    EXPECT_EQ(report.duplicates[0].line, 2);
    EXPECT_EQ(report.duplicates[1].line, 4);

    ImportOptions keep;
    keep.keepDuplicates = true;
    EXPECT_EQ(importFile(file, keep).entries, 3);
}

TEST_F(Import, ABrokenRowOrAFailedWriteLeavesTheDatabaseAsItWas)
{
    // A row one field short, a semicolon-separated header and a file of nothing but a UTF-8 byte
    // order mark are each refused, and none of them leaves a row behind.
    EXPECT_THROW(importFile("name,url,username,password\na,b,c,d\ne,f,g\n"), ImportError);
    EXPECT_THROW(importFile("title;user;pass\nx;y;z\n"), ImportError);
    EXPECT_THROW(importFile("\xEF\xBB\xBF"), ImportError);
    EXPECT_EQ(count("select count(*) from PELLORA_MAIN"), 0);

    // The database refuses the third row: the two before it are undone as well.
    DbStatement constraint(dm1->MainConnection);
    // The database itself refuses the row titled boom, which the importer cannot see beforehand.
    constraint.setSql(
        QStringLiteral("alter table PELLORA_MAIN add constraint NO_BOOM check (TITLE <> 'boom')"));
    constraint.execute();
    // Commits the new constraint so it holds for the import that follows.
    dm1->MainConnection.commitRetaining();
    // The database error reaches the caller as DbError, not ImportError.
    EXPECT_THROW(importFile("name,url,username,password\nfirst,,a,1\nsecond,,b,2\nboom,,c,3\n"), DbError);
    EXPECT_EQ(count("select count(*) from PELLORA_MAIN"), 0);
    EXPECT_EQ(count("select count(*) from PELLORA_HISTORY"), 0);
}

// A row of type card goes to the card table. It counts in cards, not entries, and its notes become
// the card's comment.
TEST_F(Import, BitwardenCardsBecomeCreditCards)
{
    const ImportReport report = importFile(
        "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\n"
        ",,card,Visa,PIN in the safe,,0,,,,\n");
    EXPECT_EQ(report.cards, 1);
    EXPECT_EQ(report.entries, 0);
    TPellora_Card card;
    ASSERT_TRUE(card.LoadFromDatabase(0));
    EXPECT_EQ(card.CardName(), QStringLiteral("Visa"));
    EXPECT_EQ(card.Comment(), QStringLiteral("PIN in the safe"));
}

// Writes a one-item sync file: title, group, URL, days valid and version are in the clear, while
// user name, password and notes are encrypted with key. The ID 7 lets the test show that the
// import picks its own key.
QByteArray syncFileOf(const QString& title, const QString& password, const QString& key)
{
    SyncItem item;
    item.id = QStringLiteral("7");
    item.sections[kSyncTitle] = title;
    item.sections[kSyncUserName] = EncryptText(QStringLiteral("zoe"), key);
    item.sections[kSyncPass] = EncryptText(password, key);
    item.sections[kSyncGroup] = QStringLiteral("Home");
    item.sections[kSyncUrl] = QStringLiteral("https://z.example");
    item.sections[kSyncDaysValid] = QStringLiteral("45");
    item.sections[kSyncVersion] = QStringLiteral("3");
    item.sections[kSyncComment] = EncryptText(QStringLiteral("n"), key);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SyncFileWriter writer(&buffer, SyncFileVersion());
    writer.writeItem(item);
    EXPECT_TRUE(writer.finish());
    return buffer.data();
}

// The existing entry takes key 0, so the imported one gets key 1 although the file says 7. The
// file's version is not kept, and the new entry starts at sync version 0. A file encrypted with
// another master password is refused when opened, with the message naming the item by its plain
// title.
TEST_F(Import, ASyncFileOfTheSameMasterPasswordComesInAsNewEntries)
{
    TPellora_Main existing;
    existing.SetPelloraIndex(-1);
    existing.SetTitle(QStringLiteral("Here"));
    ASSERT_TRUE(existing.SaveToDatabase(false));
    const QString path = writeFile(folder, "other_sync.xml",
                                   syncFileOf(QStringLiteral("Zed"), QStringLiteral("zpw"), GetDbKey()));
    const ImportReport report = ImportItems(*OpenImportFile(path, ImportFormat::Auto, {}), {});
    EXPECT_EQ(report.format, ImportFormat::SyncFile);
    ASSERT_EQ(report.entries, 1);
    const TPellora_Main entry = loadEntry(1); // a new key, whatever ID the file gave it
    EXPECT_EQ(entry.Title(), QStringLiteral("Zed"));
    EXPECT_EQ(entry.UserName(), QStringLiteral("zoe"));
    EXPECT_EQ(entry.Pass(), QStringLiteral("zpw"));
    EXPECT_EQ(entry.DaysValid(), 45);
    EXPECT_EQ(entry.SyncVersion(), 0);

    const QString other = writeFile(folder, "foreign_sync.xml",
                                    syncFileOf(QStringLiteral("Foreign"), QStringLiteral("x"),
                                               MakeDbKey(QStringLiteral("another master"))));
    try {
        OpenImportFile(other, ImportFormat::Auto, {});
        FAIL() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), GetLangTextFmt(432, QStringLiteral("Foreign")));
    }
}

} // namespace
