// Export and merge of the sync file with 10,000 entries, against the floor of the field cipher work
// they need, measured in the same run:
//  - the merge of a file from another machine in which every password changed writes the stored texts
//    as they are; it needs two decryptions per changed entry to tell a changed password (the file's
//    and the local one), spread over the cores. It also verifies the user name and notes it writes
//    (two more tag checks per entry): shown as a second floor;
//  - a merge in which nothing is newer;
//  - the export copies the stored secrets as they are and needs no cipher work at all.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "sync/SyncExport.h"
#include "sync/SyncFileName.h"
#include "sync/SyncFileWriter.h"
#include "sync/SyncMerge.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr int kEntries = 10000;
const QString kPassword = QStringLiteral("bench master password");
QString g_folder;

QString user(int i)
{
    return QStringLiteral("user%1@example.org").arg(i);
}
QString pass(int i)
{
    return QStringLiteral("Pass-%1-word").arg(i);
}
QString notes(int i)
{
    return QStringLiteral("Notes of entry %1").arg(i);
}

QString WorkPath()
{
    return g_folder + QStringLiteral("/Work.fdb");
}

// The entries as the last sync left them (every counter raised once by an export), kept as a file that
// each run starts from.
QString TemplatePath()
{
    return g_folder + QStringLiteral("/template.fdb");
}

bool PrepareTemplate()
{
    const QString path = TemplatePath();
    if (QFile::exists(path))
        return true;
    if (!DataModuleCreate()->CreateNewDatabase(path, kPassword) || !OpenDatabase(path, kPassword))
        return false;
    const QString key = GetDbKey();
    DbStatement insert(dm1->MainConnection);
    insert.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, "
                       "DAYSVALID, SYNCVERSION, COMMENT) values (:K, :T, :U, :P, :G, :L, 90, 1, :C)"));
    for (int i = 0; i < kEntries; ++i) {
        insert.params().setInteger(QStringLiteral("K"), i);
        insert.params().setText(QStringLiteral("T"), QStringLiteral("Entry %1").arg(i));
        insert.params().setText(QStringLiteral("U"), EncryptText(user(i), key));
        insert.params().setText(QStringLiteral("P"), EncryptText(pass(i), key));
        insert.params().setText(QStringLiteral("G"), QStringLiteral("Group %1").arg(i % 20));
        insert.params().setText(QStringLiteral("L"), QStringLiteral("https://site%1.example").arg(i));
        insert.params().setMemo(QStringLiteral("C"), EncryptText(notes(i), key));
        insert.execute();
    }
    return dm1->CloseDatabase();
}

// A fresh copy of the template, open.
bool PrepareDatabase()
{
    if (!PrepareTemplate())
        return false;
    if (dm1)
        dm1->CloseDatabase();
    QFile::remove(WorkPath());
    return QFile::copy(TemplatePath(), WorkPath()) && OpenDatabase(WorkPath(), kPassword);
}

// The file another machine would send: every entry changed there (new encryptions, a new password,
// a higher counter), or with counters no higher than the local ones.
QByteArray RemoteFile(bool newer)
{
    static QByteArray files[2];
    QByteArray& data = files[newer ? 1 : 0];
    if (!data.isEmpty())
        return data;
    const QString key = GetDbKey();
    const QString path = g_folder + QStringLiteral("/remote.xml");
    QSaveFile file(path);
    file.open(QIODevice::WriteOnly);
    SyncFileWriter writer(&file, SyncFileVersion());
    for (int i = 0; i < kEntries; ++i) {
        SyncItem item;
        item.id = QString::number(i);
        item.sections = {QStringLiteral("Entry %1 (changed)").arg(i),
                         EncryptText(user(i), key),
                         EncryptText(pass(i) + QStringLiteral("!"), key),
                         QStringLiteral("Group %1").arg(i % 20),
                         QStringLiteral("https://site%1.example").arg(i),
                         QStringLiteral("90"),
                         newer ? QStringLiteral("1000000") : QStringLiteral("1"),
                         EncryptText(notes(i), key)};
        writer.writeItem(item);
    }
    writer.finish();
    file.commit();
    QFile read(path);
    read.open(QIODevice::ReadOnly);
    data = read.readAll();
    return data;
}

void BM_EncryptOneField(benchmark::State& state)
{
    const QString key = MakeDbKey(kPassword);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptText(QStringLiteral("user42@example.org"), key));
}
BENCHMARK(BM_EncryptOneField);

void BM_DecryptOneField(benchmark::State& state)
{
    MeasureOneFieldDecryption(state, MakeDbKey(kPassword));
}
BENCHMARK(BM_DecryptOneField);

void BM_Export(benchmark::State& state)
{
    if (!(dm1 && dm1->MainConnection.connected()) && !PrepareDatabase()) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    for (auto _ : state) {
        QString error;
        if (!ExportSyncFile(&error))
            state.SkipWithError(error.toStdString().c_str());
        state.PauseTiming();
        QFile::remove(GetSyncFilePath());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->Iterations(3);

void Merge(benchmark::State& state, bool newer)
{
    if (!PrepareDatabase()) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    const QByteArray remote = RemoteFile(newer);
    for (auto _ : state) {
        state.PauseTiming();
        if (!PrepareDatabase()) {
            state.SkipWithError("cannot prepare the database");
            return;
        }
        QFile file(GetSyncFilePath());
        file.open(QIODevice::WriteOnly);
        file.write(remote);
        file.close();
        state.ResumeTiming();
        QString error;
        if (!MergeSyncFile(&error))
            state.SkipWithError(error.toStdString().c_str());
    }
}

void BM_Merge(benchmark::State& state)
{
    Merge(state, true);
}
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MergeNothingNewer(benchmark::State& state)
{
    Merge(state, false);
}
BENCHMARK(BM_MergeNothingNewer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PrintRatios(const char* clock, std::map<std::string, double>& seconds)
{
    const int cores = std::max(1, QThread::idealThreadCount());
    const double floor = kEntries * 2 * seconds["BM_DecryptOneField"] / cores;
    const double checkedFloor = kEntries * 4 * seconds["BM_DecryptOneField"] / cores;
    const double exportTime = seconds["BM_Export"];
    const double mergeTime = seconds["BM_Merge"];
    const double unchanged = seconds["BM_MergeNothingNewer"];
    if (floor <= 0 || exportTime <= 0 || mergeTime <= 0)
        return;
    std::printf("\n%s time, %d entries, %d cores\n", clock, kEntries, cores);
    std::printf("  merge, every password changed: %6.0f ms = %.2f x the floor of 2 decryptions per entry "
                "(%.0f ms), %.2f x the floor with the 2 tag checks of user name and notes (%.0f ms)\n",
                mergeTime * 1e3, mergeTime / floor, floor * 1e3, mergeTime / checkedFloor,
                checkedFloor * 1e3);
    std::printf("  merge, nothing newer:          %6.0f ms\n", unchanged * 1e3);
    std::printf("  export:                        %6.0f ms (needs no cipher work)\n", exportTime * 1e3);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    g_folder = home.path();
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatios("Wall", reporter.wall);
    PrintRatios("CPU", reporter.cpu);
    DataModuleDestroy();
    return 0;
}
