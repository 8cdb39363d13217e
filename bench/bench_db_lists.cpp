// Opening the entry list until every calculated column is decrypted, against the floor of its cipher
// work: the same number of field decryptions at the single-thread cost measured in this run, divided by
// the number of cores. Also the time until the first screenful (40 rows) can be painted.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/ListLoader.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

const QString kPassword = QStringLiteral("bench master password");
QString g_folder;

QString DatabaseWith(int entries)
{
    return EntryDatabase(g_folder, entries, kPassword);
}

bool Open(const QString& path)
{
    dm1->CloseDatabase();
    return OpenDatabase(path, kPassword);
}

// One field decryption on one thread: the unit of the floor.
void BM_DecryptOneField(benchmark::State& state)
{
    MeasureOneFieldDecryption(state, MakeDbKey(kPassword));
}
BENCHMARK(BM_DecryptOneField);

void BM_OpenListFullyDecrypted(benchmark::State& state)
{
    const int entries = int(state.range(0));
    const QString path = DatabaseWith(entries);
    if (path.isEmpty() || !Open(path)) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    std::unique_ptr<ItemListModel> model(CreateEntryListModel(nullptr));
    // The notes too: without them in the select they are read and decrypted only when a row asks.
    model->setNotesInSelect(true);
    for (auto _ : state) {
        model->open(GetDbKey());
        model->waitForDecryption();
        state.PauseTiming();
        model->close();
        state.ResumeTiming();
    }
    state.counters["fields"] = entries * 3.0;
}
BENCHMARK(BM_OpenListFullyDecrypted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstScreenful(benchmark::State& state)
{
    const QString path = DatabaseWith(10000);
    if (path.isEmpty() || !Open(path)) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    std::unique_ptr<ItemListModel> model(CreateEntryListModel(nullptr));
    for (auto _ : state) {
        model->open(GetDbKey());
        for (int row = 0; row < 40; ++row) {
            for (const char* column : {"USERNAME_CALC", "PASS_CALC", "COMMENT_CALC"})
                benchmark::DoNotOptimize(model->text(row, QString::fromLatin1(column)));
        }
        state.PauseTiming();
        model->close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    g_folder = home.path();
    // Every calculated column, the password included, is decrypted.
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double one = reporter.wall["BM_DecryptOneField"];
    const int cores = std::max(1, QThread::idealThreadCount());
    for (int entries : {1000, 10000}) {
        const double measured =
            reporter.wall["BM_OpenListFullyDecrypted/" + std::to_string(entries) + "/iterations:3"];
        const double floor = one * entries * 3 / cores;
        if (measured > 0 && floor > 0)
            std::printf(
                "%d entries: fully decrypted in %.1f ms, floor %.1f ms (%d cores): %.2f x the floor\n",
                entries, measured * 1e3, floor * 1e3, cores, measured / floor);
    }
    const double first = reporter.wall["BM_FirstScreenful/iterations:3"];
    if (first > 0)
        std::printf("10000 entries: first 40 rows ready after %.1f ms\n", first * 1e3);
    DataModuleDestroy();
    return 0;
}
