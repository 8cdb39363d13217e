#pragma once

// Shared by the benchmark programs: folders of their own, and the times of every run for the ratios
// each program prints against a reference measured in the same run.
#include "app/Parallel.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QFile>

#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Settings and data folders of this run in a temporary folder, so a run never touches the user's own.
class BenchHome
{
public:
    BenchHome()
    {
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_dir.path() + QStringLiteral("/data")).toLocal8Bit());
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

// Prints as usual and keeps the wall and processor time of every run in seconds, by its full name
// ("BM_X/1000/iterations:3") and by its function name ("BM_X"). Wall time is what the user waits;
// processor time is steadier when other work loads the machine.
class SecondsReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const double unit = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const std::string& name : {run.benchmark_name(), run.run_name.function_name}) {
                wall[name] = run.GetAdjustedRealTime() * unit;
                cpu[name] = run.GetAdjustedCPUTime() * unit;
            }
        }
    }
    std::map<std::string, double> wall;
    std::map<std::string, double> cpu;
};

// The load of the machine, printed beside the figures: others share its cores.
inline void PrintLoad(const char* when)
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (load.open(QIODevice::ReadOnly))
        std::printf("load average %s: %s", when, load.readAll().constData());
}

// One field decryption of a typical user name on one thread: the unit of the cipher floors.
inline void MeasureOneFieldDecryption(benchmark::State& state, const QString& key)
{
    const QString stored = EncryptText(QStringLiteral("user42@example.org"), key);
    for (auto _ : state)
        benchmark::DoNotOptimize(DecryptText(stored, key));
}

// Fills an empty database with entries as a user's would look: scattered titles, 20 groups, user name,
// password and notes encrypted under the key. The secrets of each batch are encrypted on every core
// before the batch is written, so that 100,000 entries take well under a minute. No commit.
inline void InsertBenchEntries(DbConnection& connection, int entries, const QString& key)
{
    DbStatement insert(connection);
    insert.setSql(QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, "
                                 "DAYSVALID, SYNCVERSION, COMMENT) values (:K, :T, :U, :P, :G, 0, 0, :C)"));
    constexpr int kBatch = 5000;
    std::vector<QString> secrets;
    for (int first = 0; first < entries; first += kBatch) {
        const int count = std::min(kBatch, entries - first);
        secrets.assign(size_t(count) * 3, QString());
        ParallelFor(secrets.size(), [&](std::size_t cell) {
            const int i = first + int(cell / 3);
            const QString plain = cell % 3 == 0   ? QStringLiteral("user%1@example.org").arg(i)
                                  : cell % 3 == 1 ? QStringLiteral("Pass-%1-word").arg(i)
                                                  : QStringLiteral("Notes of entry %1").arg(i);
            secrets[cell] = EncryptText(plain, key);
        });
        for (int n = 0; n < count; ++n) {
            const int i = first + n;
            insert.params().setInteger(QStringLiteral("K"), i);
            insert.params().setText(QStringLiteral("T"),
                                    QStringLiteral("Entry %1").arg((i * 7919) % entries));
            insert.params().setText(QStringLiteral("U"), secrets[size_t(n) * 3]);
            insert.params().setText(QStringLiteral("P"), secrets[size_t(n) * 3 + 1]);
            insert.params().setText(QStringLiteral("G"), QStringLiteral("Group %1").arg(i % 20));
            insert.params().setMemo(QStringLiteral("C"), secrets[size_t(n) * 3 + 2]);
            insert.execute();
        }
    }
}

// A database in folder with the given number of entries (see InsertBenchEntries), made once per run
// and left open in dm1 when made.
inline QString EntryDatabase(const QString& folder, int entries, const QString& password)
{
    const QString path = folder + QStringLiteral("/list%1.fdb").arg(entries);
    if (QFile::exists(path))
        return path;
    if (!DataModuleCreate()->CreateNewDatabase(path, password) || !OpenDatabase(path, password))
        return QString();
    InsertBenchEntries(dm1->MainConnection, entries, GetDbKey());
    dm1->MainConnection.commitRetaining();
    return path;
}
