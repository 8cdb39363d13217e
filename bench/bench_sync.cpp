// Export and merge of the sync file with 10,000 entries, against the floor of the field cipher work
// they need, measured in the same run:
//  - the merge of a file from another machine decrypts user name, password and notes of every item
//    and encrypts them again (and the password once more for its history row): 3 decryptions and 4
//    encryptions per entry;
//  - the export copies the stored secrets as they are and needs no cipher work at all; it is shown
//    against the same floor, to say what it adds to a sync.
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

bool PrepareDatabase()
{
    const QString path = g_folder + QStringLiteral("/Work.fdb");
    if (dm1 && dm1->MainConnection.connected())
        return true;
    if (!DataModuleCreate()->CreateNewDatabase(path, kPassword) || !OpenDatabase(path, kPassword))
        return false;
    const QString key = GetDbKey();
    DbStatement insert(dm1->MainConnection);
    insert.setSql(
        QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, URL, "
                       "DAYSVALID, SYNCVERSION, COMMENT) values (:K, :T, :U, :P, :G, :L, 90, 0, :C)"));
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
    dm1->MainConnection.commitRetaining();
    return true;
}

// The file another machine would send: every entry changed there (new encryptions, higher counter).
QByteArray RemoteFile()
{
    static QByteArray data;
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
                         QStringLiteral("1000000"),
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
    if (!PrepareDatabase()) {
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

void BM_Merge(benchmark::State& state)
{
    if (!PrepareDatabase()) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    const QByteArray remote = RemoteFile();
    for (auto _ : state) {
        state.PauseTiming();
        // Every entry is older here than in the file, as after edits on the other machine.
        DbStatement reset(dm1->MainConnection);
        reset.setSql(QStringLiteral("update PELLORA_MAIN set SYNCVERSION = 0"));
        reset.execute();
        dm1->MainConnection.commitRetaining();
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
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->Iterations(3);

void PrintRatios(const char* clock, std::map<std::string, double>& seconds)
{
    const double floor = kEntries * (3 * seconds["BM_DecryptOneField"] + 4 * seconds["BM_EncryptOneField"]);
    const double exportTime = seconds["BM_Export"];
    const double mergeTime = seconds["BM_Merge"];
    if (floor <= 0 || exportTime <= 0 || mergeTime <= 0)
        return;
    std::printf(
        "\n%s time, %d entries; cipher floor of a merge (3 decryptions + 4 encryptions each): %.0f ms\n",
        clock, kEntries, floor * 1e3);
    std::printf("  merge:          %6.0f ms = %.2f x the floor\n", mergeTime * 1e3, mergeTime / floor);
    std::printf("  export:         %6.0f ms = %.2f x the floor (needs no cipher work)\n", exportTime * 1e3,
                exportTime / floor);
    std::printf("  export + merge: %6.0f ms = %.2f x the floor\n", (exportTime + mergeTime) * 1e3,
                (exportTime + mergeTime) / floor);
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
