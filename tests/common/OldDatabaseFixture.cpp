/*
 * Builds Firebird database files shaped as schema versions 1 to 7 left them, filled with content
 * chosen to exercise the upgrade. widthsOf gives each version's column widths and schemaScript
 * turns them into table definitions. Writer decides, per version, whether a value is stored plain
 * or encrypted, under which key and in which byte form. BuildOldDatabase creates the file, commits
 * the schema in one transaction, then inserts the entries, the history rows and the single OPTIONS
 * row in a second. OldFixtureContent uses longestFitting to size its longest user name and
 * passwords so that their stored forms fill the narrow columns without overflowing them.
 */
#include "OldDatabaseFixture.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/DbSettings.h"
#include "db/Script.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/LegacyCipher.h"
#include "security/MasterKey.h"

#include <functional>

namespace {

// The last release of the legacy generation wrote schema 5; version 6 brought the current cipher.
bool isLegacy(int version)
{
    // Below this version, secrets use the legacy cipher and key, and plain texts go in as
    // code-page text. From this version on, secrets use the current cipher and plain texts go in
    // as UTF-8 bytes.
    return version < kFirstCurrentCipherVersion;
}

// VARCHAR widths, in order: USERNAME, PASS of PELLORA_MAIN, PASS of PELLORA_HISTORY, and DLLSTRING
// of OPTIONS.
struct Widths
{
    int userName;
    int password;
    int historyPassword;
    int dllString;
};

// Each width is what the step that changes the column leads back to. Titles are 150 wide in every
// old file (a 120-character title exists there); the verification record of version 6 needs 168.
Widths widthsOf(int version)
{
    // Tracing two versions: version 3 gives user name 130, password 200, history 150 and DLLSTRING
    // 150; version 7 gives 300, 600, 600 and 600.
    return {version <= 2   ? 60
            : version <= 6 ? 130
                           : 300,
            version <= 6 ? 200 : 600,
            version <= 4   ? 150
            : version <= 6 ? 200
                           : 600,
            version <= 5   ? 150
            : version == 6 ? 200
                           : 600};
}

QString schemaScript(int version)
{
    const Widths w = widthsOf(version);
    // TITLE (150), GROUPNAME (100) and URL (255) have the same width in every version. Only the
    // four widths from widthsOf vary.
    QString script =
        QStringLiteral("create table PELLORA_MAIN (PELLORAINDEX integer not null, TITLE varchar(150), "
                       "USERNAME varchar(%1), PASS varchar(%2), GROUPNAME varchar(100), "
                       "URL varchar(255), DAYSVALID integer, COMMENT blob sub_type 1, "
                       "FAVICON_BLOB blob sub_type -2);\n"
                       "alter table PELLORA_MAIN add constraint PK_PELLORA_MAIN primary key "
                       "(PELLORAINDEX);\n"
                       "create table PELLORA_HISTORY (PELLORAINDEX integer not null, LISTNR integer "
                       "not null, PASS varchar(%3), MODIFIEDDATE date);\n"
                       "alter table PELLORA_HISTORY add constraint PK_PELLORA_HISTORY primary key "
                       "(PELLORAINDEX, LISTNR);\n"
                       "create table OPTIONS (VERSIONNO integer, DLLSTRING varchar(%4));\n")
            .arg(w.userName)
            .arg(w.password)
            .arg(w.historyPassword)
            .arg(w.dllString);
    // What the step from 4 to 5 added, at the end of each table.
    if (version >= 5)
        script += QStringLiteral("alter table PELLORA_MAIN add SYNCVERSION integer;\n"
                                 "alter table OPTIONS add SYNCVERSION integer;\n"
                                 "alter table OPTIONS add NEEDSSYNC integer;\n");
    return script;
}

// The keys and the stored form of each kind of value in one version.
class Writer
{
public:
    // Both keys are derived up front from the master password, but each Writer uses only one of
    // them, chosen by isLegacy.
    Writer(int version, const QString& masterPassword)
        : m_version(version), m_legacyKey(MakeLegacyDbKey(masterPassword)), m_key(MakeDbKey(masterPassword))
    {
    }

    QString secret(const QString& plain) const
    {
        return isLegacy(m_version) ? LegacyEncryptString(plain, m_legacyKey) : EncryptText(plain, m_key);
    }
    // Notes are plain only in version 1 and user names only in versions 1 and 2. Passwords are
    // always encrypted.
    bool commentIsPlain() const { return m_version < 2; }
    bool userNameIsPlain() const { return m_version < 3; }

    // Plain texts: legacy code-page bytes up to version 5, UTF-8 bytes (written by the Unicode
    // releases) from 6 on.
    void setPlain(DbParams& params, const QString& name, const QString& text) const
    {
        // Legacy versions bind the value as text. From version 6 the UTF-8 bytes are bound
        // directly, so the stored bytes are exactly that encoding.
        if (isLegacy(m_version))
            params.setText(name, text);
        else
            params.setBytes(name, text.toUtf8());
    }

private:
    int m_version;
    QString m_legacyKey;
    QString m_key;
};

void insertEntry(DbConnection& connection, int version, const Writer& writer, const OldEntry& e)
{
    DbStatement statement(connection);
    // The sync columns exist only from version 5, so both the column list and the parameter list
    // grow together.
    const bool sync = version >= 5;
    statement.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, "
                       "DAYSVALID, COMMENT%1) values (:PELLORAINDEX, :TITLE, :USERNAME, :PASS, "
                       ":GROUPNAME, :URL, :DAYSVALID, :COMMENT%2)")
            .arg(sync ? QStringLiteral(", SYNCVERSION") : QString(),
                 sync ? QStringLiteral(", :SYNCVERSION") : QString()));
    DbParams& p = statement.params();
    p.setInteger(QStringLiteral("PELLORAINDEX"), e.key);
    // The conversion to version 6 cut and trimmed the titles.
    writer.setPlain(p, QStringLiteral("TITLE"), isLegacy(version) ? e.title : UpgradedTitle(e.title));
    // An encrypted user name goes through setText rather than setPlain, because the ciphertext is
    // what is stored in every version.
    if (writer.userNameIsPlain())
        writer.setPlain(p, QStringLiteral("USERNAME"), e.userName);
    else
        p.setText(QStringLiteral("USERNAME"), writer.secret(e.userName));
    p.setText(QStringLiteral("PASS"), writer.secret(e.password));
    writer.setPlain(p, QStringLiteral("GROUPNAME"), e.group);
    writer.setPlain(p, QStringLiteral("URL"), e.url);
    p.setInteger(QStringLiteral("DAYSVALID"), e.daysValid);
    // nullComment takes precedence over the comment text, which lets entry 3 give the upgrade a
    // real null instead of an encrypted empty string.
    if (e.nullComment)
        p.setNull(QStringLiteral("COMMENT"));
    else if (writer.commentIsPlain())
        p.setMemo(QStringLiteral("COMMENT"), e.comment);
    else
        p.setMemo(QStringLiteral("COMMENT"), writer.secret(e.comment));
    if (sync) {
        // From version 6, SYNCVERSION is key % 3: keys 0 to 4 give 0, 1, 2, 0, 1.
        if (version == 5)
            p.setNull(QStringLiteral("SYNCVERSION")); // the step from 4 to 5 added it empty
        else
            p.setInteger(QStringLiteral("SYNCVERSION"), e.key % 3);
    }
    statement.execute();
}

void insertHistory(DbConnection& connection, const Writer& writer, const OldHistoryRow& h)
{
    DbStatement statement(connection);
    statement.setSql(QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                                    "values (:PELLORAINDEX, :LISTNR, :PASS, :MODIFIEDDATE)"));
    statement.params().setInteger(QStringLiteral("PELLORAINDEX"), h.key);
    statement.params().setInteger(QStringLiteral("LISTNR"), h.listNr);
    statement.params().setText(QStringLiteral("PASS"), writer.secret(h.password));
    statement.params().setDate(QStringLiteral("MODIFIEDDATE"), h.modified);
    statement.execute();
}

void insertOptions(DbConnection& connection, int version, const QString& masterPassword)
{
    DbStatement statement(connection);
    const bool sync = version >= 5;
    // Sync versions also get NEEDSSYNC 0 and SYNCVERSION 4 as literals in the SQL.
    statement.setSql(
        sync ? QStringLiteral("insert into OPTIONS (VERSIONNO, DLLSTRING, NEEDSSYNC, SYNCVERSION) "
                              "values (:VERSIONNO, :DLLSTRING, 0, 4)")
             : QStringLiteral("insert into OPTIONS (VERSIONNO, DLLSTRING) values (:VERSIONNO, :DLLSTRING)"));
    statement.params().setInteger(QStringLiteral("VERSIONNO"), version);
    // DLLSTRING stores the database key itself, legacy or current by version, as the master
    // password's verification record. Its width from widthsOf has to hold it.
    statement.params().setText(QStringLiteral("DLLSTRING"), isLegacy(version)
                                                                ? MakeLegacyDbKey(masterPassword)
                                                                : MakeDbKey(masterPassword));
    statement.execute();
}

// Text of exactly `length` characters, letters outside ASCII among them, all in Windows-1252.
QString filled(const QString& start, int length)
{
    // The filler cycles from its first character whatever the start is. filled("ab", 5) gives
    // "abäöü", and a start longer than the length is cut by left().
    static const QString filler = QStringLiteral("äöüßéèñøÆ€abcdefghij");
    QString text = start;
    for (int i = 0; text.size() < length; ++i)
        text += filler[i % filler.size()];
    return text.left(length);
}

// The longest text up to `cap` characters whose stored form fits `width`.
int longestFitting(int width, int cap, const std::function<int(int)>& storedLength)
{
    // The search counts down from cap, so a cap that already fits is returned at once. When even
    // one character is too wide, the result is 0. For a plain user name with width 60 and cap 60,
    // the result is 60.
    for (int n = cap; n > 0; --n)
        if (storedLength(n) <= width)
            return n;
    return 0;
}

std::function<int(int)> storedLengthOf(int version, bool plain)
{
    // Plain values in legacy versions take one byte per character, so the stored length equals the
    // character count.
    if (plain)
        return [](int n) { return n; };
    if (isLegacy(version))
        return
            [](int n) { return int(LegacyEncryptText(QByteArray(n, 'a'), QByteArrayLiteral("k")).size()); };
    // The length is measured by encrypting n ASCII letters under a one-character key; only the
    // size of the result is used.
    return [](int n) { return int(EncryptText(QString(n, QLatin1Char('a')), QStringLiteral("k")).size()); };
}

// The limits of the entry editor of every release: 60 characters for user names, 150 for passwords.
constexpr int kUserNameLimit = 60;
constexpr int kPasswordLimit = 150;

} // namespace

const std::vector<int>& OldFixtureVersions()
{
    // Version 4 is not in this list, although BuildOldDatabase accepts it.
    static const std::vector<int> versions{1, 2, 3, 5, 6, 7};
    return versions;
}

QString UpgradedTitle(const QString& title)
{
    // "  Trimmed  " becomes "Trimmed". The 120-character title of entry 1 keeps its first 100
    // characters, and trailing spaces are then trimmed.
    return title.left(100).trimmed();
}

OldContent OldFixtureContent(int version)
{
    const Widths w = widthsOf(version);
    // User names are plain below version 3, so their length there is simply the character count
    // against the width. In version 1 that is 60 of a 60-wide column.
    const int userLength = longestFitting(w.userName, kUserNameLimit, storedLengthOf(version, version < 3));
    const int passLength = longestFitting(w.password, kPasswordLimit, storedLengthOf(version, false));
    const int historyLength =
        longestFitting(w.historyPassword, kPasswordLimit, storedLengthOf(version, false));

    OldContent c;
    // Keys 0 to 4. Entry 1 has the 120-character title. Entry 2 has the longest fitting user name
    // and password and 1500 characters of notes. Entry 3 has empty texts and a null note. Entry 4
    // has spaces to trim.
    c.entries = {
        {0, QStringLiteral("Café Müller"), QStringLiteral("jürgen.groß"), QStringLiteral("Pässwörd€42"),
         QStringLiteral("Privat"), QStringLiteral("https://café.example/straße"), 30,
         QStringLiteral("Grüße aus Köln\r\nzweite Zeile – mit Strich"), false},
        {1, filled(QStringLiteral("Überweisungen der Bank für Ærø "), 120), QStringLiteral("bank-user"),
         QStringLiteral("s3cret"), QStringLiteral("Bank & Geld"), QStringLiteral("https://bank.example"), 0,
         QString(), false},
        {2, QStringLiteral("O'Brien's Æsir Shop"), filled(QStringLiteral("lång.användare@"), userLength),
         filled(QStringLiteral("Lång-Lösen"), passLength), QStringLiteral("Einkäufe"),
         QStringLiteral("http://shop.example/?q=ñ"), 90, filled(QStringLiteral("Notes "), 1500), false},
        {3, QStringLiteral("Leer"), QString(), QString(), QString(), QString(), 0, QString(), true},
        {4, QStringLiteral("  Trimmed  "), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("G"),
         QString(), 7, QStringLiteral("n"), false},
    };
    // History keys point at entries 0, 1 and 2. Entry 0 has two rows with list numbers 0 and 1,
    // which keeps the (PELLORAINDEX, LISTNR) primary key unique.
    c.history = {
        {0, 0, QStringLiteral("Früher€1"), QDate(2019, 1, 2)},
        {0, 1, QStringLiteral("Älter2"), QDate(2020, 3, 4)},
        {1, 0, QStringLiteral("old'one"), QDate(2021, 5, 6)},
        {2, 0, filled(QStringLiteral("Hist-"), historyLength), QDate(2022, 7, 8)},
    };
    return c;
}

OldContent GeneratedOldContent(int count)
{
    OldContent c;
    c.entries.reserve(static_cast<size_t>(count));
    c.history.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Groups repeat every 10 entries and DAYSVALID every 365. Each history date is 1 January
        // 2020 plus i % 700 days.
        c.entries.push_back({i, QStringLiteral("Eintrag %1 – Café").arg(i),
                             QStringLiteral("user.%1@exämple").arg(i), QStringLiteral("Pässwort-%1").arg(i),
                             QStringLiteral("Gruppe %1").arg(i % 10),
                             QStringLiteral("https://site-%1.example").arg(i), i % 365,
                             QStringLiteral("Notiz %1: Grüße").arg(i), false});
        c.history.push_back({i, 0, QStringLiteral("Früher-%1").arg(i), QDate(2020, 1, 1).addDays(i % 700)});
    }
    return c;
}

void BuildOldDatabase(const QString& path, int version, const QString& masterPassword,
                      const OldContent& content)
{
    // Only widths and writers for versions 1 to 7 are defined, so any other version is refused
    // before a file is created.
    if (version < 1 || version >= 8)
        throw DbError(QStringLiteral("The fixture builds versions 1 to 7."));
    DbConnection connection;
    connection.setDatabase(path);
    connection.setCharset(QStringLiteral("NONE"));
    connection.setPassword(DbPassword());
    // No default character set: the columns of the old releases count bytes and take any.
    connection.setCreationParams({QStringLiteral("USER 'SYSDBA'"),
                                  QStringLiteral("PASSWORD '%1'").arg(DbPassword()),
                                  QStringLiteral("PAGE_SIZE 4096")});
    connection.createDatabase();

    // Firebird needs the table definitions committed before rows can be inserted into them, so the
    // schema gets a transaction of its own.
    connection.startTransaction();
    DbScript schema(connection);
    schema.setSql(schemaScript(version));
    schema.execute();
    connection.commit();

    // A single Writer serves every row, so all secrets in a file share one key and one cipher.
    const Writer writer(version, masterPassword);
    connection.startTransaction();
    for (const OldEntry& entry : content.entries)
        insertEntry(connection, version, writer, entry);
    for (const OldHistoryRow& row : content.history)
        insertHistory(connection, writer, row);
    insertOptions(connection, version, masterPassword);
    connection.commit();
    connection.disconnect();
}
