// The upgrade of a version-5 database with 2,000 entries (each with one history row) to the current
// schema, against the floor of its cipher work measured in the same run: every legacy decryption (the
// three legacy ciphers keyed once) and every field encryption the conversion has to make, one after
// the other on one thread, and that work divided by the cores (the conversion spreads it over them).
// The floor holds cipher work only: no code-page lookups, no key schedules per value.
#include "BenchSupport.h"
#include "OldDatabaseFixture.h"
#include "app/CodePage.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/UpgradeCopy.h"
#include "security/FieldCipher.h"
#include "security/LegacyCipher.h"
#include "security/MasterKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kEntries = 2000;
const QString kPassword = QStringLiteral("bench master pässword");
QString g_folder;

QString templateDatabase()
{
    const QString path = g_folder + QStringLiteral("/version5.fdb");
    if (!QFile::exists(path))
        BuildOldDatabase(path, 5, kPassword, GeneratedOldContent(kEntries));
    return path;
}

// The values the conversion decrypts, as the old file holds them.
std::vector<QByteArray> legacyValues()
{
    const OldContent content = GeneratedOldContent(kEntries);
    const QString key = MakeLegacyDbKey(kPassword);
    std::vector<QByteArray> values;
    for (const OldEntry& e : content.entries)
        for (const QString& plain : {e.userName, e.password, e.comment})
            values.push_back(LegacyEncryptString(plain, key).toLatin1());
    for (const OldHistoryRow& h : content.history)
        values.push_back(LegacyEncryptString(h.password, key).toLatin1());
    return values;
}

void BM_CipherFloor(benchmark::State& state)
{
    const std::vector<QByteArray> values = legacyValues();
    const LegacyCipherKey legacyKey(ToLegacyBytes(MakeLegacyDbKey(kPassword)));
    const QString key = MakeDbKey(kPassword);
    const int codePage = LegacyCodePage();
    for (auto _ : state)
        for (const QByteArray& stored : values)
            benchmark::DoNotOptimize(EncryptText(FromLegacyBytes(legacyKey.decrypt(stored), codePage), key));
    state.counters["values"] = double(values.size());
}
BENCHMARK(BM_CipherFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_UpgradeVersion5(benchmark::State& state)
{
    const QString source = templateDatabase();
    const QString path = g_folder + QStringLiteral("/upgraded.fdb");
    for (auto _ : state) {
        state.PauseTiming();
        DataModuleCreate()->CloseDatabase();
        QFile::remove(path);
        QFile::remove(UpgradeCopyPath(path));
        if (!QFile::copy(source, path)) {
            state.SkipWithError("cannot copy the version-5 database");
            return;
        }
        state.ResumeTiming();
        if (!OpenDatabase(path, kPassword)) {
            state.SkipWithError("the upgrade failed");
            return;
        }
    }
}
BENCHMARK(BM_UpgradeVersion5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    g_folder = home.path();
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const std::string floorName = "BM_CipherFloor/iterations:3";
    const std::string upgradeName = "BM_UpgradeVersion5/iterations:3";
    const double floor = reporter.wall[floorName];
    const double upgrade = reporter.wall[upgradeName];
    const int cores = std::max(1, QThread::idealThreadCount());
    if (floor > 0 && upgrade > 0)
        std::printf("version 5, %d entries: upgraded in %.0f ms; cipher floor %.0f ms on one thread: %.2f x, "
                    "%.0f ms spread over %d cores: %.2f x\n",
                    kEntries, upgrade * 1e3, floor * 1e3, upgrade / floor, floor / cores * 1e3, cores,
                    upgrade / (floor / cores));
    DataModuleDestroy();
    return 0;
}
