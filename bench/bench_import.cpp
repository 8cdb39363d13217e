// Import of 10,000 CSV rows and the health report of 10,000 entries, each as a ratio against the floor
// of its cipher work measured in the same run: encrypting the rows' secrets (user name, password, notes
// and the history's password) spread over the cores, and decrypting the 10,000 passwords likewise.
#include "BenchSupport.h"
#include "db/DataModule.h"
#include "db/Statement.h"
#include "db/health/HealthReport.h"
#include "db/import/Importer.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"
#include "sync/ImportSource.h"

#include <QCoreApplication>
#include <QFile>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
QString g_csv;

QString csvFile(const QString& folder)
{
    QByteArray data = "name,url,username,password,note\n";
    for (int i = 0; i < kRows; ++i)
        data += QStringLiteral("Site %1,https://site%1.example/login,user%1@example.org,Pw-%2-secret,"
                               "\"A note, with a comma\"\n")
                    .arg(i)
                    .arg(i % 4000) // some passwords are shared, as in real lists
                    .toUtf8();
    const QString path = folder + QStringLiteral("/import.csv");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        return {};
    return path;
}

void emptyDatabase()
{
    for (const char* sql : {"delete from PELLORA_HISTORY", "delete from PELLORA_MAIN"}) {
        DbStatement statement(dm1->MainConnection);
        statement.setSql(QString::fromLatin1(sql));
        statement.execute();
    }
    dm1->MainConnection.commitRetaining();
}

void BM_ImportCsv(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        emptyDatabase();
        state.ResumeTiming();
        const ImportReport report = ImportItems(*OpenImportFile(g_csv, ImportFormat::Auto, {}), {});
        dm1->MainConnection.commitRetaining();
        if (report.entries != kRows)
            state.SkipWithError("not every row was imported");
    }
}

void BM_EncryptFloor(benchmark::State& state)
{
    std::vector<QString> plain;
    for (int i = 0; i < kRows; ++i)
        for (const QString& value :
             {QStringLiteral("user%1@example.org").arg(i), QStringLiteral("Pw-%1-secret").arg(i),
              QStringLiteral("A note, with a comma"), QStringLiteral("Pw-%1-secret").arg(i)})
            plain.push_back(value);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptTexts(plain, GetDbKey()));
}

void BM_HealthReport(benchmark::State& state)
{
    for (auto _ : state) {
        const HealthReport report = MakeHealthReport({});
        if (report.entries != kRows)
            state.SkipWithError("wrong entry count");
    }
}

void BM_DecryptFloor(benchmark::State& state)
{
    std::vector<QString> stored;
    for (int i = 0; i < kRows; ++i)
        stored.push_back(EncryptText(QStringLiteral("Pw-%1-secret").arg(i), GetDbKey()));
    for (auto _ : state)
        benchmark::DoNotOptimize(DecryptTexts(stored, GetDbKey()));
}

BENCHMARK(BM_EncryptFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportCsv)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DecryptFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_HealthReport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    const QString password = QStringLiteral("bench master");
    if (!DataModuleCreate()->CreateNewDatabase(home.path() + QStringLiteral("/bench.fdb"), password)) {
        std::fprintf(stderr, "cannot create the benchmark database\n");
        return 1;
    }
    FDbKeyStr = MakeDbKey(password);
    g_csv = csvFile(home.path());
    if (g_csv.isEmpty())
        return 1;
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ratio = [&](const char* name, const char* floor, const char* what) {
        const double a = reporter.wall[name];
        const double b = reporter.wall[floor];
        if (a > 0 && b > 0)
            std::printf("%s: %.2f x its cipher floor (%.0f ms against %.0f ms)\n", what, a / b, a * 1e3,
                        b * 1e3);
    };
    std::printf("\n");
    ratio("BM_ImportCsv", "BM_EncryptFloor", "import of 10,000 CSV rows");
    ratio("BM_HealthReport", "BM_DecryptFloor", "health report of 10,000 entries");
    DataModuleDestroy();
    return 0;
}
