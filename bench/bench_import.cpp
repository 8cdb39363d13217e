// Import of 10,000 CSV rows and the health report of 10,000 entries, each as a ratio against the floor
// of its cipher work measured in the same run: encrypting the rows' secrets (user name, password, notes
// and the history's password) spread over the cores, and decrypting the 10,000 passwords likewise.
// Then the import's peak memory and time at 10,000 and 100,000 rows (add --million for 1,000,000), each
// size in a process of its own (a process's peak only grows), beside the same floor measured there.
#include "BenchSupport.h"
#include "db/DataModule.h"
#include "db/Statement.h"
#include "db/health/HealthReport.h"
#include "db/import/Importer.h"
#include "security/MasterKey.h"
#include "security/ParallelCipher.h"
#include "sync/ImportSource.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kRows = 10000;
QString g_csv;

QString rowText(int i)
{
    return QStringLiteral("Site %1,https://site%1.example/login,user%1@example.org,Pw-%2-secret,"
                          "\"A note, with a comma\"\n")
        .arg(i)
        .arg(i % 4000); // some passwords are shared, as in real lists
}

// Written a piece at a time, so that making a large file does not count in the peak of the import.
QString csvFile(const QString& folder, int rows)
{
    const QString path = folder + QStringLiteral("/import%1.csv").arg(rows);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write("name,url,username,password,note\n") < 0)
        return {};
    QByteArray piece;
    for (int i = 0; i < rows; ++i) {
        piece += rowText(i).toUtf8();
        if (piece.size() > (1 << 20) || i + 1 == rows) {
            if (file.write(piece) != piece.size())
                return {};
            piece.clear();
        }
    }
    return path;
}

// The secrets of the rows, encrypted as the import encrypts them (four per row, all cores), a piece
// at a time so that the floor holds no more memory than the import does.
double encryptFloorSeconds(int rows)
{
    QElapsedTimer timer;
    timer.start();
    constexpr int kPiece = 2500;
    for (int first = 0; first < rows; first += kPiece) {
        std::vector<QString> plain;
        for (int i = first; i < std::min(rows, first + kPiece); ++i)
            for (const QString& value :
                 {QStringLiteral("user%1@example.org").arg(i), QStringLiteral("Pw-%1-secret").arg(i % 4000),
                  QStringLiteral("A note, with a comma"), QStringLiteral("Pw-%1-secret").arg(i % 4000)})
                plain.push_back(value);
        benchmark::DoNotOptimize(EncryptTexts(plain, GetDbKey()));
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// Resident and peak resident memory of this process in MB, from /proc/self/status.
double statusMegabytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).simplified().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// One size in this process: "rows before peak import-seconds floor-seconds file-MB" on standard output.
int measurePeak(int rows)
{
    BenchHome home;
    const QString password = QStringLiteral("bench master");
    if (!DataModuleCreate()->CreateNewDatabase(home.path() + QStringLiteral("/peak.fdb"), password))
        return 1;
    FDbKeyStr = MakeDbKey(password);
    const QString csv = csvFile(home.path(), rows);
    if (csv.isEmpty())
        return 1;
    // The peak counts from here (writing 5 to clear_refs resets it).
    QFile reset(QStringLiteral("/proc/self/clear_refs"));
    if (reset.open(QIODevice::WriteOnly))
        reset.write("5");
    reset.close();
    const double before = statusMegabytes("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    const ImportReport report = ImportItems(*OpenImportFile(csv, ImportFormat::Auto, {}), {});
    dm1->MainConnection.commitRetaining();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const double peak = statusMegabytes("VmHWM:");
    if (report.entries != rows)
        return 1;
    const double floor = encryptFloorSeconds(rows);
    std::printf("%d %.1f %.1f %.2f %.2f %.1f\n", rows, before, peak, seconds, floor,
                double(QFile(csv).size()) / 1e6);
    DataModuleDestroy();
    return 0;
}

void printPeaks(const QString& program, const std::vector<int>& sizes)
{
    std::printf("\nimport peak memory and time, each size in a process of its own:\n");
    std::printf("%10s %8s %10s %10s %9s %9s %9s %7s\n", "rows", "file MB", "RSS before", "peak RSS", "growth",
                "import s", "floor s", "ratio");
    for (const int rows : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QStringLiteral("--peak"), QString::number(rows)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::printf("%10d failed\n", rows);
            continue;
        }
        const QList<QByteArray> f = child.readAllStandardOutput().simplified().split(' ');
        if (f.size() < 6)
            continue;
        const double before = f[1].toDouble(), peak = f[2].toDouble(), seconds = f[3].toDouble(),
                     floor = f[4].toDouble();
        std::printf("%10d %8.1f %10.1f %10.1f %9.1f %9.1f %9.1f %6.2fx\n", rows, f[5].toDouble(), before,
                    peak, peak - before, seconds, floor, floor > 0 ? seconds / floor : 0.0);
    }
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
    if (argc == 3 && qstrcmp(argv[1], "--peak") == 0)
        return measurePeak(QByteArray(argv[2]).toInt());
    std::vector<int> peakSizes = {10000, 100000};
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--million") == 0) {
            peakSizes.push_back(1000000);
            argv[i] = argv[argc - 1];
            --argc;
            break;
        }
    BenchHome home;
    const QString password = QStringLiteral("bench master");
    if (!DataModuleCreate()->CreateNewDatabase(home.path() + QStringLiteral("/bench.fdb"), password)) {
        std::fprintf(stderr, "cannot create the benchmark database\n");
        return 1;
    }
    FDbKeyStr = MakeDbKey(password);
    g_csv = csvFile(home.path(), kRows);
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
    printPeaks(QCoreApplication::applicationFilePath(), peakSizes);
    return 0;
}
