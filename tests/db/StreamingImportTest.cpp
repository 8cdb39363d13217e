// The import reads its file a piece at a time and writes a batch at a time. With pieces of a few dozen
// bytes and batches of seven entries, a few hundred rows cross every edge: every row arrives once and in
// order, refused rows and duplicates are reported wherever they fall, and a fault late in the file
// undoes the batches already written.
#include "DbFixture.h"
#include "app/Language.h"
#include "db/DataModule.h"
#include "db/DbError.h"
#include "db/PelloraMain.h"
#include "db/Query.h"
#include "db/Statement.h"
#include "db/import/ImportError.h"
#include "db/import/Importer.h"
#include "sync/ImportSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

constexpr qsizetype kPiece = 61;
constexpr size_t kBatch = 7;
constexpr int kRows = 300;

// The rows of a browser export; `change` may replace the text of row i (0 = the first item).
QByteArray exportOf(int rows, const std::function<QByteArray(int)>& change = {})
{
    QByteArray data = "name,url,username,password,note\n";
    for (int i = 0; i < rows; ++i) {
        const QByteArray row = change ? change(i) : QByteArray();
        data += row.isEmpty()
                    ? QStringLiteral("Site %1,https://site%1.example,user%1,Pw-%1,note %1\n").arg(i).toUtf8()
                    : row;
    }
    return data;
}

class StreamingImport : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        LoadEnglishForTests();
        ASSERT_TRUE(folder.isValid());
    }
    ImportReport import(const QByteArray& data, bool dryRun = false)
    {
        const QString path = folder.filePath(QStringLiteral("import.csv"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data);
        file.close();
        ImportOptions options;
        options.batchSize = kBatch;
        options.dryRun = dryRun;
        return ImportItems(*OpenImportFile(path, ImportFormat::Auto, {}, kPiece), options);
    }
    static int count(const char* sql)
    {
        DbQuery query(dm1->MainConnection);
        query.setSql(QString::fromLatin1(sql));
        query.open();
        return query.field(0).asInteger();
    }
    static QStringList titles()
    {
        DbQuery query(dm1->MainConnection);
        query.setSql(QStringLiteral("select TITLE from PELLORA_MAIN order by PELLORAINDEX"));
        query.open();
        QStringList result;
        for (; !query.eof(); query.next())
            result << query.field(0).asString();
        return result;
    }
    static void addEntry(const QString& title, const QString& userName, const QString& url)
    {
        TPellora_Main entry;
        entry.SetPelloraIndex(-1);
        entry.SetTitle(title);
        entry.SetUserName(userName);
        entry.SetUrl(url);
        ASSERT_TRUE(entry.SaveToDatabase(false));
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(StreamingImport, EveryRowArrivesOnceAndInOrderAcrossPiecesAndBatches)
{
    addEntry(QStringLiteral("Site 5"), QStringLiteral("user5"), QStringLiteral("https://site5.example"));
    // Row 100 holds a line break in its note, so the lines after it are one further down; row 150 has no
    // title and no link; row 250 repeats row 10; row 5 is in the database already.
    const QByteArray file = exportOf(kRows, [](int i) -> QByteArray {
        if (i == 100)
            return "Site 100,https://site100.example,user100,Pw-100,\"two\nlines\"\n";
        if (i == 150)
            return ",,nobody,Pw-150,\n";
        if (i == 250)
            return "SITE 10 ,https://site10.example,user10,other,\n";
        return {};
    });
    const auto lineOf = [](int i) { return i + 2 + (i > 100 ? 1 : 0); };

    for (const bool dryRun : {true, false}) {
        SCOPED_TRACE(dryRun ? "dry run" : "import");
        const ImportReport report = import(file, dryRun);
        EXPECT_EQ(report.entries, kRows - 3);
        EXPECT_EQ(report.skippedCount, 1);
        ASSERT_EQ(report.skipped.size(), 1u);
        EXPECT_EQ(report.skipped[0].line, lineOf(150));
        EXPECT_EQ(report.skipped[0].reason, GetLangText(437));
        EXPECT_EQ(report.duplicateCount, 2);
        ASSERT_EQ(report.duplicates.size(), 2u);
        EXPECT_EQ(report.duplicates[0].line, lineOf(5));
        EXPECT_EQ(report.duplicates[0].reason, GetLangText(428));
        EXPECT_EQ(report.duplicates[1].line, lineOf(250));
        EXPECT_EQ(report.duplicates[1].reason, GetLangTextFmt(670, QString::number(lineOf(10))));
        ASSERT_EQ(report.imported.size(), kPreviewItems);
        EXPECT_EQ(report.imported.front().title, QStringLiteral("Site 0"));
        EXPECT_EQ(report.imported.back().line, lineOf(int(kPreviewItems))); // row 5 was left out
    }
    dm1->MainConnection.commitRetaining();

    QStringList expected = {QStringLiteral("Site 5")};
    for (int i = 0; i < kRows; ++i)
        if (i != 5 && i != 150 && i != 250)
            expected << QStringLiteral("Site %1").arg(i);
    EXPECT_EQ(titles(), expected);
    EXPECT_EQ(count("select count(*) from PELLORA_HISTORY"), kRows - 3);
    // Each row's secrets went with its own row, whatever batch it was in.
    DbQuery keys(dm1->MainConnection);
    keys.setSql(QStringLiteral("select PELLORAINDEX, TITLE from PELLORA_MAIN order by PELLORAINDEX"));
    keys.open();
    for (keys.next(); !keys.eof(); keys.next()) {
        TPellora_Main entry;
        ASSERT_TRUE(entry.LoadFromDatabase(keys.field(0).asInteger()));
        const QString number = entry.Title().mid(5);
        EXPECT_EQ(entry.UserName(), QStringLiteral("user") + number);
        EXPECT_EQ(entry.Pass(), QStringLiteral("Pw-") + number);
        EXPECT_EQ(entry.Comment(), number == QLatin1String("100") ? QStringLiteral("two\nlines")
                                                                  : QStringLiteral("note ") + number);
    }
}

struct LateFault
{
    const char* name;
    QByteArray row; // in place of row 280, after forty batches were written
    bool database;  // the database refuses it (else the file is broken there)
};

void PrintTo(const LateFault& fault, std::ostream* os)
{
    *os << fault.name;
}

class StreamingImportFault : public StreamingImport, public testing::WithParamInterface<LateFault>
{
};

TEST_P(StreamingImportFault, LeavesTheDatabaseAsItWas)
{
    addEntry(QStringLiteral("Kept"), QStringLiteral("ann"), QString());
    dm1->MainConnection.commitRetaining();
    DbStatement constraint(dm1->MainConnection);
    constraint.setSql(
        QStringLiteral("alter table PELLORA_MAIN add constraint NO_BOOM check (TITLE <> 'boom')"));
    constraint.execute();
    dm1->MainConnection.commitRetaining();

    const QByteArray file = exportOf(kRows, [](int i) { return i == 280 ? GetParam().row : QByteArray(); });
    if (GetParam().database)
        EXPECT_THROW(import(file), DbError);
    else
        EXPECT_THROW(import(file), ImportError);
    EXPECT_EQ(titles(), QStringList{QStringLiteral("Kept")});
    EXPECT_EQ(count("select count(*) from PELLORA_HISTORY"), 0);
    // The next import of a sound file starts from the same keys, as if nothing had happened.
    EXPECT_EQ(import(exportOf(3)).entries, 3);
    EXPECT_EQ(titles(), (QStringList{"Kept", "Site 0", "Site 1", "Site 2"}));
}

INSTANTIATE_TEST_SUITE_P(Faults, StreamingImportFault,
                         testing::Values(LateFault{"field_count", "a,b,c\n", false},
                                         LateFault{"broken_quote", "a,\"b,c,d,e\n", false},
                                         LateFault{"not_utf8", "\xFF,b,c,d,e\n", false},
                                         LateFault{"refused_by_the_database", "boom,,u,p,\n", true}),
                         [](const testing::TestParamInfo<LateFault>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StreamingImport, TheReportCountsEveryLeftOutRowAndListsTheFirst)
{
    const int refused = int(kListedLeftOut) + 200;
    const QByteArray file =
        exportOf(refused + 60, [&](int i) { return i < refused ? ",,x,y,\n" : QByteArray(); });
    const ImportReport report = import(file, true);
    EXPECT_EQ(report.entries, 60);
    EXPECT_EQ(report.skippedCount, refused);
    EXPECT_EQ(report.skipped.size(), kListedLeftOut);
    EXPECT_EQ(report.skipped.back().line, int(kListedLeftOut) + 1);
    EXPECT_EQ(report.imported.size(), kPreviewItems);
}
