// trelvani-cli on real databases: the main flows step by step, the list filters, and what bad input
// gets (the right status, one clear message, nothing changed).
#include "CliRunner.h"
#include "TestEnv.h"

#include "app/Language.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The master password of the template and of the new databases; an input line written as {MASTER}
// is replaced by this text before a run.
const QString kMaster = QStringLiteral("Correct horse 1");
// Eight U+2022 bullets, the form a masked secret takes in both the table output and the JSON
// output.
const QString kBullets = QString(8, QChar(0x2022));

// The static loads the English file on the first call only; later calls look the id up in
// whichever language is active then, so a test that loads another file has to load English back.
QString languageText(int id)
{
    static const bool loaded = LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                                                    QStringLiteral("/data/language/english.dat"));
    // The check runs on every call, so a failed first load is reported in each test that compares
    // message texts.
    EXPECT_TRUE(loaded);
    return GetLangText(id);
}

// A database with four entries and one card, made once through the command line itself and copied
// for every test that needs it. Keys: 0 Mail, 1 Bank, 2 Forum, 3 Zeta; card 0 Visa.
// Bank and Forum share their password; Mail had "hunter2x" before "Mail-2nd" and has a note of two lines.
QString templateDatabase()
{
    // Both statics outlive the call, so the first caller builds the template and every later
    // caller gets the same path; the folder is removed only when the statics are destroyed at
    // program exit.
    static std::unique_ptr<QTemporaryDir> folder;
    static QString path;
    if (folder)
        return path;
    folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trelvani-cli-template-XXXXXX"));
    path = folder->path() + QStringLiteral("/template.fdb");
    // Each step lists a command and its input lines, the master password first. For add-card the
    // next lines are the card number, the PIN, the security code and one more secret. Mail is
    // edited with a second password so that its history holds two rows.
    const struct
    {
        QStringList arguments;
        QStringList input;
    } steps[] = {
        {{"create", path}, {kMaster}},
        {{"add", path, "--title", "Mail", "--username", "bob", "--group", "Work", "--days", "30", "--notes",
          "first line\nsecond line"},
         {kMaster, "hunter2x"}},
        {{"edit", path, "0", "--password"}, {kMaster, "Mail-2nd"}},
        {{"add", path, "--title", "Bank", "--username", "alice", "--group", "Money"}, {kMaster, "Shared#1"}},
        {{"add", path, "--title", "Forum", "--username", "alice", "--group", "work", "--url",
          "forum.example"},
         {kMaster, "Shared#1"}},
        {{"add", path, "--title", "Zeta"}, {kMaster, "Uniq-9!"}},
        {{"add-card", path, "--name", "Visa", "--bank", "My Bank", "--month", "12", "--year", "2030"},
         {kMaster, "4111111111111111", "1234", "999", "42"}},
    };
    // A failing step reports its arguments and error output, but the loop goes on, so a broken
    // template shows every step that failed.
    for (const auto& step : steps) {
        const CliResult result = RunCli(step.arguments, Lines(step.input));
        EXPECT_EQ(result.status, 0) << step.arguments.join(' ').toStdString() << ": "
                                    << result.err.toStdString();
    }
    return path;
}

QString copyOfTemplate()
{
    // Each test gets its own copy in a fresh folder, so changes never reach the template; the copy
    // is then limited to owner read and write.
    const QString path = MakeTestFolder(QStringLiteral("db")) + QStringLiteral("/vault.fdb");
    EXPECT_TRUE(QFile::copy(templateDatabase(), path));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}

// {DB} is the test's database, {DB2} a second one beside it, {DIR} their folder.
QStringList withDb(const QStringList& arguments, const QString& db)
{
    // The second database and the folder are derived from the test database's path. For example,
    // with /t/vault.fdb, "{DB2}" becomes /t/second.fdb and "{DIR}/back.xml" becomes /t/back.xml.
    const QString folder = QFileInfo(db).absolutePath();
    QStringList replaced;
    for (QString argument : arguments) {
        argument.replace(QLatin1String("{DB2}"), folder + QStringLiteral("/second.fdb"));
        argument.replace(QLatin1String("{DB}"), db);
        argument.replace(QLatin1String("{DIR}"), folder);
        replaced << argument;
    }
    return replaced;
}

// Everything a command could change, as the command line reads it back.
QString stateOf(const QString& db)
{
    // Joins the output of info, the entry list, the card list and entry 0 with its history, all
    // with secrets shown. Two equal states mean no value, count or history row changed. Each read
    // must succeed with the master password.
    QString state;
    for (const QStringList& arguments :
         {QStringList{"info", db}, QStringList{"ls", db, "--json", "--show-secrets"},
          QStringList{"ls", db, "--cards", "--json", "--show-secrets"},
          QStringList{"show", db, "0", "--history", "--json", "--show-secrets"}}) {
        const CliResult result = RunCli(arguments, Lines({kMaster}));
        EXPECT_EQ(result.status, 0) << result.err.toStdString();
        state += result.out;
    }
    return state;
}

// A parse error or a document that is not an array fails the test, but the function still returns,
// with an empty array when the document holds no array.
QJsonArray jsonOf(const CliResult& result)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << result.out.toStdString();
    EXPECT_TRUE(document.isArray());
    return document.array();
}

// ---------------------------------------------------------------------------------------------------
// Flows: each step runs the binary with its arguments and input lines ({DB} is the flow's database,
// {MASTER} the master password) and checks the status and what was printed.

struct Step
{
    QStringList arguments;
    QStringList input;
    // The exit status the command must end with.
    int status;
    const char* out = ""; // regular expression that standard output must match somewhere
    // 0 leaves standard error unchecked.
    int errText = 0;      // language text that standard error must hold
};

struct Flow
{
    const char* name;
    bool fromTemplate; // start from the template database instead of none
    std::vector<Step> steps;
};

// Test listings name the case, not its bytes.
void PrintTo(const Flow& c, std::ostream* os)
{
    *os << c.name;
}

class Flows : public testing::TestWithParam<Flow>
{
};

// All steps share one database, so each step sees what the earlier ones left. A failing step is
// reported and the later steps still run, and the trace names the step number and its arguments.
TEST_P(Flows, RunStepByStep)
{
    const Flow& flow = GetParam();
    // A flow that does not start from the template gets a path that does not exist yet, so its
    // first step must be create.
    const QString db = flow.fromTemplate ? copyOfTemplate()
                                         : MakeTestFolder(QStringLiteral("db")) + QStringLiteral("/new.fdb");
    int number = 0;
    for (const Step& step : flow.steps) {
        ++number;
        QStringList input;
        // Only an input line that is exactly {MASTER} is replaced; every other line is passed
        // through as it is.
        for (const QString& line : step.input)
            input << (line == QLatin1String("{MASTER}") ? kMaster : line);
        const CliResult result = RunCli(withDb(step.arguments, db), Lines(input));
        SCOPED_TRACE(QStringLiteral("step %1: %2").arg(number).arg(step.arguments.join(' ')).toStdString());
        EXPECT_EQ(result.status, step.status) << result.err.toStdString();
        // An empty out string matches any output, so those steps check only the status; steps use
        // ^$ to demand no output.
        const QRegularExpression pattern(QString::fromUtf8(step.out));
        EXPECT_TRUE(pattern.match(result.out).hasMatch()) << result.out.toStdString();
        if (step.errText) {
            EXPECT_TRUE(result.err.contains(languageText(step.errText))) << result.err.toStdString();
        }
    }
}

// Key numbers and counts follow the template. Lists come out ordered by title, so after the sync
// the copy lists Bank 1, Forum 2, Mail 0, Zeta 3. In RemoveSeveralWithTheirHistory, "rm 1 3 1"
// repeats a key and still succeeds. Of the five history rows (two for Mail and one each for the
// other entries), removing Bank and Zeta leaves 3. In PasswdBackupRestore the backup is taken
// before Zeta is removed, so the restore brings back 4 entries.
INSTANTIATE_TEST_SUITE_P(
    Table, Flows,
    testing::Values(
        Flow{
            "EntryLifeCycle",
            false,
            {
                {{"create", "{DB}"}, {"{MASTER}"}, 0},
                {{"info", "{DB}"},
                 {"{MASTER}"},
                 0,
                 "Schema version: +8\\n(.|\\n)*Entries: +0\\n(.|\\n)*NEEDSSYNC: +0"},
                // The first entry gets key 0, its password goes into the history.
                {{"add", "{DB}", "--title", "Mail", "--username", "bob", "--group", "Work"},
                 {"{MASTER}", "hunter2x"},
                 0,
                 "^0\\n$"},
                {{"ls", "{DB}"}, {"{MASTER}"}, 0, "\\n0 +Mail +bob +\u2022{8} +Work\\n"},
                {{"show", "{DB}", "0", "--show-secrets"}, {"{MASTER}"}, 0, "hunter2x"},
                {{"edit", "{DB}", "0", "--password", "--title", "Mail box"}, {"{MASTER}", "n3w-Secret"}, 0},
                // A password the entry had before is refused with text 87.
                {{"edit", "{DB}", "0", "--password"}, {"{MASTER}", "hunter2x"}, 1, "^$", 87},
                {{"show", "{DB}", "0", "--history", "--show-secrets", "--json"},
                 {"{MASTER}"},
                 0,
                 "\"TITLE\": \"Mail box\"(.|\\n)*\"PASS_CALC\": \"n3w-Secret\"(.|\\n)*\"LISTNR\": 1,\\n "
                 "+\"PASS\": "
                 "\"n3w-Secret\"(.|\\n)*\"LISTNR\": 0,\\n +\"PASS\": \"hunter2x\""},
                // Editing without a new password adds no history row.
                {{"edit", "{DB}", "0", "--days", "7"}, {"{MASTER}"}, 0},
                {{"info", "{DB}"}, {"{MASTER}"}, 0, "Entries: +1\\nHistory rows: +2\\n(.|\\n)*NEEDSSYNC: +1"},
                {{"rm", "{DB}", "0"}, {"{MASTER}"}, 0},
                {{"info", "{DB}"}, {"{MASTER}"}, 0, "Entries: +0\\nHistory rows: +0\\n"},
            }},
        Flow{"GeneratedPassword",
             false,
             {
                 {{"create", "{DB}"}, {"{MASTER}"}, 0},
                 // No password line is read: the generator makes it.
                 {{"add", "{DB}", "--title", "Gen", "--generate", "24"}, {"{MASTER}"}, 0, "^0\\n$"},
                 {{"ls", "{DB}", "--show-secrets", "--json"},
                  {"{MASTER}"},
                  0,
                  "\"PASS_CALC\": \"[A-Za-z0-9]{24}\""},
                 {{"edit", "{DB}", "0", "--generate", "5"}, {"{MASTER}"}, 0},
                 {{"show", "{DB}", "0", "--show-secrets", "--history"},
                  {"{MASTER}"},
                  0,
                  "\\n1 +[A-Za-z0-9]{5} +"},
             }},
        Flow{"CommonPasswordIsSavedWithAWarning",
             false,
             {
                 {{"create", "{DB}"}, {"{MASTER}"}, 0},
                 {{"add", "{DB}", "--title", "Weak"}, {"{MASTER}", "PassWord"}, 0, "^0\\n$", 192},
             }},
        Flow{"Cards",
             false,
             {
                 {{"create", "{DB}"}, {"{MASTER}"}, 0},
                 // Empty lines leave card secrets empty.
                 {{"add-card", "{DB}", "--name", "Visa", "--bank", "My Bank", "--month", "12", "--year",
                   "2030"},
                  {"{MASTER}", "4111111111111111", "1234", "999", "42"},
                  0,
                  "^0\\n$"},
                 {{"add-card", "{DB}", "--name", "Amex", "--name-on-card", "A. Smith", "--city", "Bern"},
                  {"{MASTER}", "378282246310005", "", "7777", ""},
                  0,
                  "^1\\n$"},
                 // Cards take no part in the sync: no upload is asked for.
                 {{"info", "{DB}"}, {"{MASTER}"}, 0, "Cards: +2\\nNEEDSSYNC: +0"},
                 {{"ls", "{DB}", "--cards"},
                  {"{MASTER}"},
                  0,
                  "\\n1 +Amex +\u2022{8} +\u2022{8}\\n0 +Visa +\u2022{8} +My Bank +\u2022{8} +12 +2030\\n$"},
                 {{"show", "{DB}", "1", "--cards", "--show-secrets", "--json"},
                  {"{MASTER}"},
                  0,
                  "\"PIN_CALC\": \"\"(.|\\n)*\"CARDNUMBER_CALC\": "
                  "\"378282246310005\"(.|\\n)*\"NAMEONCARD_CALC\": \"A. "
                  "Smith\"(.|\\n)*\"SECURITYCODE_CALC\": \"7777\"(.|\\n)*\"CITY_CALC\": \"Bern\""},
                 {{"show", "{DB}", "0", "--cards"},
                  {"{MASTER}"},
                  0,
                  "PIN: +\u2022{8}\\n(.|\\n)*Phone Code: +\u2022{8}\\n"},
                 {{"rm", "{DB}", "0", "1", "--cards"}, {"{MASTER}"}, 0},
                 {{"ls", "{DB}", "--cards"}, {"{MASTER}"}, 0, "^#[^\\n]*\\n$"},
             }},
        Flow{"SyncThroughAFolder",
             true,
             {
                 {{"sync", "export", "{DB}", "{DIR}/shared.xml"}, {"{MASTER}"}, 0},
                 {{"create", "{DB2}"}, {"{MASTER}"}, 0},
                 {{"sync", "merge", "{DB2}", "{DIR}/shared.xml"}, {"{MASTER}"}, 0},
                 {{"ls", "{DB2}", "--show-secrets"},
                  {"{MASTER}"},
                  0,
                  "\\n1 +Bank +alice +Shared#1 +Money\\n2 +Forum +alice +Shared#1 +work\\n0 +Mail +bob "
                  "+Mail-2nd "
                  "+Work\\n3 +Zeta +Uniq-9!\\n$"},
                 // Cards and icons stay home; a merge asks for no upload.
                 {{"info", "{DB2}"}, {"{MASTER}"}, 0, "Entries: +4\\n(.|\\n)*Cards: +0\\nNEEDSSYNC: +0"},
                 // The way back: an entry removed on the second machine goes on the first too.
                 {{"rm", "{DB2}", "3"}, {"{MASTER}"}, 0},
                 {{"sync", "export", "{DB2}", "{DIR}/back.xml"}, {"{MASTER}"}, 0},
                 {{"sync", "merge", "{DB}", "{DIR}/back.xml"}, {"{MASTER}"}, 0},
                 {{"ls", "{DB}"}, {"{MASTER}"}, 0, "^#.*\\n1 +Bank.*\\n2 +Forum.*\\n0 +Mail.*\\n$"},
                 {{"info", "{DB}"}, {"{MASTER}"}, 0, "Cards: +1\\n"},
             }},
        Flow{"SyncFileOfAnotherMasterPassword",
             true,
             {
                 {{"sync", "export", "{DB}", "{DIR}/shared.xml"}, {"{MASTER}"}, 0},
                 {{"create", "{DB2}"}, {"another one"}, 0},
                 {{"sync", "merge", "{DB2}", "{DIR}/shared.xml"}, {"another one"}, 1, "^$", 187},
                 {{"info", "{DB2}"}, {"another one"}, 0, "Entries: +0\\n"},
             }},
        Flow{"PasswdBackupRestore",
             true,
             {
                 {{"backup", "{DB}", "{DIR}/vault.bak"}, {"{MASTER}"}, 0, "^$", 59},
                 {{"passwd", "{DB}"}, {"{MASTER}", "New pass 2", "New pass 2"}, 0},
                 {{"ls", "{DB}"}, {"{MASTER}"}, 1, "^$", 77},
                 // Every value reads back under the new password, the history too.
                 {{"show", "{DB}", "0", "--history", "--show-secrets"},
                  {"New pass 2"},
                  0,
                  "Password: +Mail-2nd\\n(.|\\n)*hunter2x"},
                 {{"show", "{DB}", "0", "--cards", "--show-secrets"},
                  {"New pass 2"},
                  0,
                  "Card Number: +4111111111111111"},
                 {{"rm", "{DB}", "3"}, {"New pass 2"}, 0},
                 // Without --overwrite an existing backup stays as it is.
                 {{"backup", "{DB}", "{DIR}/vault.bak"}, {"New pass 2"}, 1, "^$"},
                 // The restore asks for the backup's master password, not the replaced database's.
                 {{"restore", "{DB}", "{DIR}/vault.bak"}, {"New pass 2"}, 1, "^$", 77},
                 {{"restore", "{DB}", "{DIR}/vault.bak"}, {"{MASTER}"}, 0, "^$", 65},
                 // The restored database has the master password and the entries of its backup.
                 {{"info", "{DB}"}, {"{MASTER}"}, 0, "Entries: +4\\n(.|\\n)*NEEDSSYNC: +1"},
                 {{"backup", "{DB}", "{DIR}/vault.bak", "--overwrite"}, {"{MASTER}"}, 0},
             }},
        Flow{"RemoveSeveralWithTheirHistory",
             true,
             {
                 {{"rm", "{DB}", "1", "3", "1"}, {"{MASTER}"}, 0},
                 {{"ls", "{DB}"}, {"{MASTER}"}, 0, "^#.*\\n2 +Forum.*\\n0 +Mail.*\\n$"},
                 {{"info", "{DB}"}, {"{MASTER}"}, 0, "Entries: +2\\nHistory rows: +3\\nCards: +1"},
             }}),
    ByName());

// ---------------------------------------------------------------------------------------------------
// The list: filters, search and the JSON form.

struct ListCase
{
    const char* name;
    // Extra arguments appended after ls, the database and --json.
    QStringList options;
    std::vector<int> keys; // in output order
};

void PrintTo(const ListCase& c, std::ostream* os)
{
    *os << c.name;
}

class ListFilters : public testing::TestWithParam<ListCase>
{
};

// A row with a NAME field is a card and gives its card key; any other row gives its entry key.
// This lets one check serve both lists. All yields 1, 2, 0, 3 because the rows are ordered by
// title.
TEST_P(ListFilters, ListTheMatchingItemsByTitle)
{
    const QString db = copyOfTemplate();
    const CliResult result = RunCli(QStringList{"ls", db, "--json"} + GetParam().options, Lines({kMaster}));
    ASSERT_EQ(result.status, 0) << result.err.toStdString();
    std::vector<int> keys;
    for (const QJsonValue& item : jsonOf(result)) {
        const QJsonObject object = item.toObject();
        keys.push_back(object
                           .value(object.contains(QStringLiteral("NAME")) ? QStringLiteral("PELLORACARDINDEX")
                                                                          : QStringLiteral("PELLORAINDEX"))
                           .toInt());
    }
    EXPECT_EQ(keys, GetParam().keys);
}

// The group filter ignores case, so WORK finds both Work and work. The search "mo" matches only
// Bank's group Money. NotUnique finds the two entries that share one password, even though each is
// stored under its own seed.
INSTANTIATE_TEST_SUITE_P(
    Table, ListFilters,
    testing::Values(ListCase{"All", {}, {1, 2, 0, 3}},
                    ListCase{"GroupIgnoresCase", {"--group", "WORK"}, {2, 0}},
                    ListCase{"SearchUserName", {"--search", "ALI"}, {1, 2}},
                    ListCase{"SearchTitleAndGroup", {"--search", "mo"}, {1}},
                    // The link is not a shown column; a masked password only matches as bullets.
                    ListCase{"SearchSkipsHiddenColumns", {"--search", "forum.example"}, {}},
                    ListCase{"SearchMaskedPassword", {"--search", "hunter"}, {}},
                    ListCase{"SearchShownPassword", {"--search", "2ND", "--show-secrets"}, {0}},
                    ListCase{"GroupAndSearch", {"--group", "work", "--search", "bob"}, {0}},
                    // bank and Forum hold the same password, each stored under its own seed.
                    ListCase{"NotUnique", {"--not-unique"}, {1, 2}},
                    // Every validity period started today.
                    ListCase{"NoneExpired", {"--expired"}, {}}, ListCase{"Cards", {"--cards"}, {0}},
                    ListCase{"CardsSearch", {"--cards", "--search", "my bank"}, {0}}),
    ByName());

// Quotes, backslashes, tabs and control characters come out escaped, so the listing stays JSON that
// reads back as the values themselves.
TEST(CliList, JsonEscapesWhatJsonCannotHoldAsItIs)
{
    const QString db = copyOfTemplate();
    const QString title = QStringLiteral("Say \"hi\" \\ now \u00e9\u20ac");
    const QString notes = QStringLiteral("tab\there\u0001end\r\nlast");
    const CliResult added =
        RunCli({"add", db, "--title", title, "--notes", "-"}, Lines({kMaster, "pw", notes}));
    ASSERT_EQ(added.status, 0) << added.err.toStdString();
    const QString key = added.out.trimmed();
    const CliResult shown = RunCli({"show", db, key, "--json", "--show-secrets"}, Lines({kMaster}));
    ASSERT_EQ(shown.status, 0) << shown.err.toStdString();
    const QJsonObject entry = jsonOf(shown).at(0).toObject();
    EXPECT_EQ(entry.value("TITLE").toString(), title);
    EXPECT_EQ(entry.value("COMMENT_CALC").toString(), notes);
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\\u0001"))) << shown.out.toStdString();
}

TEST(CliList, JsonHasTheListColumnsInOrderWithSecretsMasked)
{
    const QString db = copyOfTemplate();
    const CliResult entries = RunCli({"ls", db, "--json"}, Lines({kMaster}));
    ASSERT_EQ(entries.status, 0);
    // Index 2 of the title-ordered list is Mail.
    const QJsonObject mail = jsonOf(entries).at(2).toObject();
    EXPECT_EQ(mail.value("TITLE").toString(), "Mail");
    EXPECT_EQ(mail.value("USERNAME_CALC").toString(), "bob");
    EXPECT_EQ(mail.value("PASS_CALC").toString(), kBullets);
    EXPECT_EQ(mail.value("DAYSVALID").toInt(), 30);
    EXPECT_EQ(mail.value("COMMENT_CALC").toString(), "first line\nsecond line");
    // Keys appear in the column order of the list query.
    const QRegularExpression order("\"PELLORAINDEX\".*\"TITLE\".*\"USERNAME_CALC\".*\"PASS_CALC\".*"
                                   "\"GROUPNAME\".*\"URL\".*\"DAYSVALID\".*"
                                   "\"COMMENT_CALC\"",
                                   QRegularExpression::DotMatchesEverythingOption);
    // The column order is checked on the raw text, because QJsonObject keeps its keys sorted by
    // name and loses the printed order.
    EXPECT_TRUE(order.match(entries.out).hasMatch());

    const CliResult cards = RunCli({"ls", db, "--cards", "--json"}, Lines({kMaster}));
    const QJsonObject visa = jsonOf(cards).at(0).toObject();
    const QStringList expectedKeys = {"PELLORACARDINDEX",
                                      "NAME",
                                      "PIN_CALC",
                                      "BANK_CALC",
                                      "BANKPHONE_CALC",
                                      "BANKPHONECODE_CALC",
                                      "CARDNUMBER_CALC",
                                      "NAMEONCARD_CALC",
                                      "SECURITYCODE_CALC",
                                      "EXPIRATIONMONTH_CALC",
                                      "EXPIRATIONYEAR_CALC",
                                      "ADDRESS1_CALC",
                                      "ADDRESS2_CALC",
                                      "CITY_CALC",
                                      "STATE_PROVINCE_CALC",
                                      "ZIP_POSTALCODE_CALC",
                                      "COUNTRY_CALC"};
    // Both sides are sorted, so this compares only the set of card fields, which must match
    // exactly, with none missing and none extra.
    QStringList keys = visa.keys();
    QStringList sortedExpected = expectedKeys;
    keys.sort();
    sortedExpected.sort();
    EXPECT_EQ(keys, sortedExpected);
    // Every card secret is masked: PIN, phone code, security code and card number.
    EXPECT_EQ(visa.value("PIN_CALC").toString(), kBullets);
    EXPECT_EQ(visa.value("BANKPHONECODE_CALC").toString(), kBullets);
    EXPECT_EQ(visa.value("SECURITYCODE_CALC").toString(), kBullets);
    EXPECT_EQ(visa.value("CARDNUMBER_CALC").toString(), kBullets);
}

// The window's PassVisible setting must not unmask anything here. Without --show-secrets, Mail's
// current password and its two history rows give three bullet runs. With the option, Mail-2nd
// appears twice (current and history) and hunter2x once.
TEST(CliList, MasksWithoutTheOptionWhateverTheWindowSettingSays)
{
    const QString db = copyOfTemplate();
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    const CliResult hidden = RunCli({"show", db, "0", "--history"}, Lines({kMaster}));
    EXPECT_FALSE(hidden.out.contains("hunter2x") || hidden.out.contains("Mail-2nd"))
        << hidden.out.toStdString();
    EXPECT_EQ(hidden.out.count(kBullets), 3);
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 0);
    const CliResult shown = RunCli({"show", db, "0", "--history", "--show-secrets"}, Lines({kMaster}));
    EXPECT_EQ(shown.out.count("Mail-2nd"), 2) << shown.out.toStdString();
    EXPECT_EQ(shown.out.count("hunter2x"), 1);
}

// The block opens the database in this process and moves every history row's modified date into
// the past. It then closes the database and destroys the data module, because the command line
// refuses a database that is held open. Afterwards only Mail, the one entry with a 30-day period,
// counts as expired.
TEST(CliList, ExpiredListsEntriesWhosePeriodRanOut)
{
    const QString db = copyOfTemplate();
    // Age Mail's history from outside: its 30 days have run out, the others have no period.
    {
        ASSERT_TRUE(OpenDatabase(db, kMaster));
        dm1->sqlVarIBDAC.setSql(QStringLiteral("update PELLORA_HISTORY set MODIFIEDDATE = '2001-01-01'"));
        dm1->sqlVarIBDAC.execute();
        ASSERT_TRUE(dm1->CloseDatabase());
        DataModuleDestroy();
    }
    const CliResult result = RunCli({"ls", db, "--expired"}, Lines({kMaster}));
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(QRegularExpression("^#.*\\n0 +Mail +bob.*\\n$").match(result.out).hasMatch())
        << result.out.toStdString();
}

// The German file is loaded so text 77 is known in German, and the child run must print that same
// text for a wrong master password. English is loaded back at the end so later languageText calls
// compare against English texts.
TEST(CliList, MessagesFollowTheLanguageSetting)
{
    const QString db = copyOfTemplate();
    WriteSettingStr(QStringLiteral("Language"), QString(), QStringLiteral("German"));
    ASSERT_TRUE(LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                                     QStringLiteral("/data/language/german.dat")));
    const QString german = GetLangText(77);
    const CliResult result = RunCli({"ls", db}, Lines({"wrong"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(german)) << result.err.toStdString();
    LoadLanguageFileFrom(QString::fromUtf8(TRELVANI_SOURCE_DIR) +
                         QStringLiteral("/data/language/english.dat"));
}

// ---------------------------------------------------------------------------------------------------
// Bad input: one clear message, the right status, nothing changed.

struct BadCase
{
    const char* name;
    QStringList arguments;
    QStringList input;
    int status;
    int errText;         // language text expected on standard error, or 0
    const char* errPart; // or a fixed part of the message
};

void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadInput : public testing::TestWithParam<BadCase>
{
};

// The state is read through the command line before and after the bad run; equality shows that
// entries, cards and history were left alone. Every case must also print something on standard
// error.
TEST_P(BadInput, ChangesNothing)
{
    const BadCase& c = GetParam();
    const QString db = copyOfTemplate();
    const QString before = stateOf(db);
    QStringList input;
    for (const QString& line : c.input)
        input << (line == QLatin1String("{MASTER}") ? kMaster : line);
    const CliResult result = RunCli(withDb(c.arguments, db), Lines(input));
    EXPECT_EQ(result.status, c.status);
    // A text with an argument is looked for piece by piece around the argument.
    if (c.errText) {
        // For example, a text "no entry %s here" gives the pieces "no entry " and " here", and
        // both must appear. SkipEmptyParts drops the empty piece when %s starts or ends the text.
        for (const QString& piece : languageText(c.errText).split(QStringLiteral("%s"), Qt::SkipEmptyParts))
            EXPECT_TRUE(result.err.contains(piece)) << result.err.toStdString();
    }
    // An empty errPart is contained in any text, so cases that rely on errText pass this check as
    // they stand.
    EXPECT_TRUE(result.err.contains(QString::fromUtf8(c.errPart))) << result.err.toStdString();
    EXPECT_FALSE(result.err.trimmed().isEmpty());
    EXPECT_EQ(stateOf(db), before);
}

// A list with one unknown key, such as "rm 1 9", must remove nothing, not even key 1. A
// 101-character title is rejected with status 2. The configure cases must refuse a host with a
// path and a directory with a line break before anything is stored.
INSTANTIATE_TEST_SUITE_P(
    Table, BadInput,
    testing::Values(
        BadCase{"WrongPassword", {"add", "{DB}", "--title", "X"}, {"wrong", "pw"}, 1, 77, ""},
        BadCase{
            "UnknownKeyShow", {"show", "{DB}", "9"}, {"{MASTER}"}, 1, 0, "no password entry with the key 9"},
        BadCase{"UnknownKeyEdit", {"edit", "{DB}", "9", "--title", "X"}, {"{MASTER}"}, 1, 0, "key 9"},
        BadCase{"OneUnknownKeyRemovesNothing", {"rm", "{DB}", "1", "9"}, {"{MASTER}"}, 1, 0, "key 9"},
        BadCase{
            "UnknownCardRemovesNothing", {"rm", "{DB}", "0", "1", "--cards"}, {"{MASTER}"}, 1, 0, "key 1"},
        BadCase{"EarlierPassword",
                {"edit", "{DB}", "0", "--password", "--title", "Y"},
                {"{MASTER}", "hunter2x"},
                1,
                87,
                ""},
        BadCase{"InputEndsBeforePassword",
                {"add", "{DB}", "--title", "X"},
                {"{MASTER}"},
                1,
                0,
                "Standard input ended"},
        BadCase{"InputEndsBeforeCardSecrets",
                {"add-card", "{DB}", "--name", "X"},
                {"{MASTER}", "4111", "12"},
                1,
                0,
                "Standard input ended"},
        BadCase{"NoInputAtAll", {"ls", "{DB}"}, {}, 1, 0, "Standard input ended"},
        BadCase{"BlankTitle", {"add", "{DB}", "--title", "  "}, {"{MASTER}", "pw"}, 1, 117, ""},
        BadCase{"BlankCardName", {"add-card", "{DB}", "--name", ""}, {"{MASTER}"}, 1, 117, ""},
        BadCase{"TitleTooLong",
                {"add", "{DB}", "--title", QString(101, 'x')},
                {"{MASTER}", "pw"},
                2,
                0,
                "--title"},
        BadCase{"PinTooLong",
                {"add-card", "{DB}", "--name", "X"},
                {"{MASTER}", "1", "123456", "", ""},
                1,
                199,
                ""},
        BadCase{"DaysOutOfRange", {"edit", "{DB}", "0", "--days", "1000"}, {"{MASTER}"}, 2, 0, "--days"},
        BadCase{"KeyNotANumber", {"show", "{DB}", "one"}, {"{MASTER}"}, 2, 0, "KEY"},
        BadCase{"ExpiredCards",
                {"ls", "{DB}", "--cards", "--expired"},
                {"{MASTER}"},
                2,
                0,
                "cannot be used together"},
        BadCase{"PasswordAndGenerate",
                {"edit", "{DB}", "0", "--password", "--generate", "9"},
                {"{MASTER}"},
                2,
                0,
                ""},
        BadCase{"EditWithoutChange", {"edit", "{DB}", "0"}, {"{MASTER}"}, 2, 0, "at least one option"},
        BadCase{"CreateOverExisting", {"create", "{DB}"}, {"{MASTER}"}, 1, 81, ""},
        BadCase{"PasswdConfirmationDiffers", {"passwd", "{DB}"}, {"{MASTER}", "one", "two"}, 1, 115, ""},
        BadCase{"PasswdBlank", {"passwd", "{DB}"}, {"{MASTER}", " ", " "}, 1, 0, "must not be empty"},
        BadCase{"PasswdInputEnds", {"passwd", "{DB}"}, {"{MASTER}", "one"}, 1, 0, "Standard input ended"},
        BadCase{"RestoreFromNoBackup", {"restore", "{DB}", "{DB}"}, {"{MASTER}"}, 1, 66, ""},
        BadCase{"RestoreMissingFile", {"restore", "{DB}", "{DIR}/none.bak"}, {"{MASTER}"}, 1, 0, "none.bak"},
        BadCase{"BackupOverTheDatabase", {"backup", "{DB}", "{DB}", "--overwrite"}, {"{MASTER}"}, 1, 530, ""},
        BadCase{
            "MergeMissingFile", {"sync", "merge", "{DB}", "{DIR}/none.xml"}, {"{MASTER}"}, 1, 0, "none.xml"},
        // The database file itself is no sync file.
        BadCase{"MergeNotASyncFile", {"sync", "merge", "{DB}", "{DB}"}, {"{MASTER}"}, 1, 187, "well-formed"},
        BadCase{"ExportOverTheDatabase",
                {"sync", "export", "{DB}", "{DB}"},
                {"{MASTER}"},
                2,
                0,
                "database itself"},
        BadCase{"ExportIntoMissingFolder",
                {"sync", "export", "{DB}", "{DIR}/no/such/x.xml"},
                {"{MASTER}"},
                1,
                0,
                "does not exist"},
        BadCase{"ConfigureWithoutHost",
                {"sync", "configure", "{DB}", "--user", "u"},
                {"{MASTER}", "pw"},
                2,
                0,
                "--host"},
        BadCase{"ConfigureHostNoHostName",
                {"sync", "configure", "{DB}", "--host", "ftp.example.org/evil path"},
                {"{MASTER}", "pw"},
                1,
                0,
                "\"Host\""},
        BadCase{"ConfigureDirectoryWithLineBreak",
                {"sync", "configure", "{DB}", "--host", "ftp.example.org", "--directory", "a\r\nDELE x"},
                {"{MASTER}", "pw"},
                1,
                0,
                "\"Directory\""},
        BadCase{"ProxyPortWithoutProxy",
                {"sync", "configure", "{DB}", "--host", "h", "--proxy-port", "8021"},
                {"{MASTER}", "pw"},
                2,
                0,
                "--proxy-host"}),
    ByName());

struct FileCase
{
    const char* name;
    const char* fileName; // inside the test folder
    // QByteArray() is null, so nothing is written and the file must stay missing. QByteArray("")
    // is empty but not null, so an empty file is written.
    QByteArray contents;  // written first unless null
    int errText;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadFiles : public testing::TestWithParam<FileCase>
{
};

// Info must fail with status 1 and the expected text. An existing file must keep its bytes, and a
// missing one must not be created by the attempt.
TEST_P(BadFiles, AreReportedAndLeftAlone)
{
    const QString folder = MakeTestFolder(QStringLiteral("files"));
    const QString path = folder + QLatin1Char('/') + QString::fromUtf8(GetParam().fileName);
    if (!GetParam().contents.isNull())
        WriteTextFile(path, GetParam().contents);
    const CliResult result = RunCli({"info", path}, Lines({kMaster}));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(languageText(GetParam().errText))) << result.err.toStdString();
    if (!GetParam().contents.isNull()) {
        EXPECT_EQ(ReadFileBytes(path), GetParam().contents);
    } else {
        EXPECT_FALSE(QFile::exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadFiles,
                         testing::Values(FileCase{"Missing", "missing.fdb", QByteArray(), 139},
                                         FileCase{"NotADatabase", "text.fdb", QByteArray("just some text\n"),
                                                  139},
                                         FileCase{"Empty", "empty.fdb", QByteArray(""), 139}),
                         ByName());

// Create in a folder that does not exist must fail with the expected text and leave no database
// file.
TEST(BadFiles, CreateNeedsAnExistingFolder)
{
    const QString path = MakeTestFolder(QStringLiteral("x")) + QStringLiteral("/no/such/folder/new.fdb");
    const CliResult result = RunCli({"create", path}, Lines({kMaster}));
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(languageText(129)));
    EXPECT_FALSE(QFile::exists(path));
}

// A master password of blanks only is refused, and no file is left behind.
TEST(BadFiles, CreateRefusesAnEmptyMasterPassword)
{
    const QString path = MakeTestFolder(QStringLiteral("x")) + QStringLiteral("/new.fdb");
    const CliResult result = RunCli({"create", path}, Lines({"   "}));
    EXPECT_EQ(result.status, 1);
    EXPECT_FALSE(QFile::exists(path));
}

// While this process holds the database open, the command line must refuse to add and report the
// same text as for an unreadable file. The database is closed and the data module destroyed before
// the second stateOf, so those reads can open it.
TEST(BadFiles, ADatabaseOpenElsewhereIsReportedAndUntouched)
{
    const QString db = copyOfTemplate();
    const QString before = stateOf(db);
    // This process holds the database open, as the window would.
    ASSERT_TRUE(OpenDatabase(db, kMaster));
    const CliResult result = RunCli({"add", db, "--title", "X"}, Lines({kMaster, "pw"}));
    dm1->CloseDatabase();
    DataModuleDestroy();
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(result.err.contains(languageText(139))) << result.err.toStdString();
    EXPECT_EQ(stateOf(db), before);
}

} // namespace
