// Cost of reading the entry list through the database layer, as a ratio against a reference in the
// same run: "select *" of 10,000 entries (with the notes blob of every row and an icon on every tenth)
// against the same rows without the two blob columns. The ratio shows what the blobs add to the time
// before a list can show its first rows.
#include "BenchSupport.h"
#include "db/DataModule.h"
#include "db/RowSetReader.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr int kEntries = 10000;
const QStringList kAll = {QStringLiteral("select * from PELLORA_MAIN"), QStringLiteral("order by TITLE")};
const QStringList kNoBlobs = {QStringLiteral("select PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, "
                                             "DAYSVALID, SYNCVERSION from PELLORA_MAIN"),
                              QStringLiteral("order by TITLE")};

bool FillDatabase(const QString& path)
{
    if (!DataModuleCreate()->CreateNewDatabase(path, QStringLiteral("bench")))
        return false;
    DbConnection& connection = dm1->MainConnection;
    const QString key = QStringLiteral("bench key");
    // Stored texts of realistic length; their content does not matter for reading.
    const QString user = EncryptText(QStringLiteral("someone@example.org"), key);
    const QString pass = EncryptText(QStringLiteral("Secret-Password-16"), key);
    const QString notes = EncryptText(QStringLiteral("A few words of notes about this entry."), key);
    const QByteArray icon(822, '\x42');
    DbStatement insert(connection);
    insert.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, "
                       "DAYSVALID, SYNCVERSION, COMMENT, FAVICON_BLOB) values (:K, :T, :U, :P, :G, :L, 0, 0, "
                       ":C, :I)"));
    for (int i = 0; i < kEntries; ++i) {
        insert.params().setInteger(QStringLiteral("K"), i);
        insert.params().setText(QStringLiteral("T"), QStringLiteral("Entry %1").arg((i * 7919) % kEntries));
        insert.params().setText(QStringLiteral("U"), user);
        insert.params().setText(QStringLiteral("P"), pass);
        insert.params().setText(QStringLiteral("G"), QStringLiteral("Group %1").arg(i % 20));
        insert.params().setText(QStringLiteral("L"), QStringLiteral("https://site%1.example").arg(i));
        insert.params().setMemo(QStringLiteral("C"), notes);
        if (i % 10 == 0)
            insert.params().setBytes(QStringLiteral("I"), icon);
        else
            insert.params().setNull(QStringLiteral("I"));
        insert.execute();
    }
    connection.commitRetaining();
    return true;
}

void Select(benchmark::State& state, const QStringList& sql)
{
    for (auto _ : state) {
        RowSet rows = SelectRows(dm1->MainConnection, sql);
        if (rows.rows.size() != kEntries)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SelectAll(benchmark::State& state)
{
    Select(state, kAll);
}
void BM_SelectWithoutBlobs(benchmark::State& state)
{
    Select(state, kNoBlobs);
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SelectWithoutBlobs)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    if (!folder.isValid() || !FillDatabase(folder.path() + QStringLiteral("/bench.fdb"))) {
        std::fprintf(stderr, "cannot create the benchmark database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double all = reporter.wall["BM_SelectAll"] * 1e3;
    const double plain = reporter.wall["BM_SelectWithoutBlobs"] * 1e3;
    if (all > 0 && plain > 0)
        std::printf(
            "\n10,000 entries: select * takes %.2f x the select without blobs (%.1f ms against %.1f ms)\n",
            all / plain, all, plain);
    DataModuleDestroy();
    return 0;
}
