// The command line on databases of 10,000 and 100,000 entries, each figure against its reference
// measured in the same run:
//  - `ls --show-secrets --json` against the floor of its decryptions (user name, password and notes of
//    every entry at the single-thread cost of one field decryption, divided by the cores; goal 1.2 x);
//  - its peak memory, which must not grow with the entries (goal 60 MB), beside that of a logon (`info`);
//  - `show KEY` of one entry against a logon (`info`).
#include "BenchSupport.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "security/MasterKey.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Prepares databases of 10,000 and 100,000 entries in a temporary home, then times trelvani-cli as
// a child process started with posix_spawn, with the master password fed on standard input. RunCli
// returns the child's peak resident memory from wait4. Run turns a failed run into a skipped
// benchmark and keeps the largest peak it sees. main prints each timing beside its reference from
// the same run. g_folder must be set and both databases built before RunSpecifiedBenchmarks, since
// every benchmark opens them by path. The children get this process's environment, HOME included,
// through environ.
extern char** environ;

namespace {

constexpr int kSizes[] = {10000, 100000};
const QString kPassword = QStringLiteral("bench master password");
QString g_folder;
// Keyed by entry count. The ls benchmark creates each slot with operator[], starting at zero.
std::map<int, long> g_peakKiB;
long g_infoPeakKiB = 0;

std::string DatabaseOf(int entries)
{
    return (g_folder + QStringLiteral("/cli%1.fdb").arg(entries)).toStdString();
}

bool MakeDatabase(const QString& path, int entries)
{
    if (!DataModuleCreate()->CreateNewDatabase(path, kPassword) || !OpenDatabase(path, kPassword))
        return false;
    InsertBenchEntries(dm1->MainConnection, entries, GetDbKey());
    // A failed close fails the preparation as well, and main then stops with exit code 1.
    const bool closed = dm1->CloseDatabase();
    DataModuleDestroy();
    return closed;
}

// Runs trelvani-cli with the master password on standard input and its output thrown away; the peak
// resident memory of the child in KiB. -1 when it failed.
long RunCli(const std::vector<std::string>& arguments)
{
    int input[2];
    if (pipe(input) != 0)
        return -1;
    const std::string program = TRELVANI_BIN_DIR "/trelvani-cli";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads the pipe as its standard input.
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    // The child must not hold the write end, or it would never see end of file after the parent
    // closes its copy.
    posix_spawn_file_actions_addclose(&actions, input[1]);
    // Only standard output is discarded; the child's standard error stays inherited.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent never reads, so its read end is closed whether or not the spawn succeeded.
    close(input[0]);
    if (spawned != 0) {
        close(input[1]);
        return -1;
    }
    const QByteArray line = kPassword.toUtf8() + '\n';
    // One line with its newline. The result is checked only after the child has been reaped.
    const ssize_t written = write(input[1], line.constData(), size_t(line.size()));
    close(input[1]);
    int status = 0;
    rusage usage{};
    // Gives -1 when the child was not reaped, the write was short, the child died by a signal or
    // it exited non-zero. On Linux ru_maxrss is in KiB.
    if (wait4(pid, &status, 0, &usage) != pid || written != line.size() || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return usage.ru_maxrss;
}

void Run(benchmark::State& state, const std::vector<std::string>& arguments, long* peak = nullptr)
{
    for (auto _ : state) {
        const long kib = RunCli(arguments);
        // The first failure ends the whole benchmark, not just that iteration.
        if (kib < 0) {
            state.SkipWithError("trelvani-cli failed");
            return;
        }
        // Keeps the largest peak over all iterations; a null peak records nothing.
        if (peak)
            *peak = std::max(*peak, kib);
    }
}

void BM_DecryptOneField(benchmark::State& state)
{
    MeasureOneFieldDecryption(state, MakeDbKey(kPassword));
}
BENCHMARK(BM_DecryptOneField);

void BM_Info(benchmark::State& state)
{
    Run(state, {"info", DatabaseOf(10000)}, &g_infoPeakKiB);
}
BENCHMARK(BM_Info)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ShowOneEntry(benchmark::State& state)
{
    // Entry key 5000 of the 10,000-entry database.
    Run(state, {"show", DatabaseOf(10000), "5000", "--show-secrets"});
}
BENCHMARK(BM_ShowOneEntry)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_ListShowSecretsJson(benchmark::State& state)
{
    const int entries = int(state.range(0));
    Run(state, {"ls", DatabaseOf(entries), "--show-secrets", "--json"}, &g_peakKiB[entries]);
}
BENCHMARK(BM_ListShowSecretsJson)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    // Set before any child is spawned, so each child inherits the temporary home.
    qputenv("HOME", home.path().toLocal8Bit());
    g_folder = home.path();
    for (int entries : kSizes) {
        if (!MakeDatabase(QString::fromStdString(DatabaseOf(entries)), entries)) {
            std::fprintf(stderr, "cannot prepare the database of %d entries\n", entries);
            return 1;
        }
    }
    PrintLoad("at the start");
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoad("at the end");
    // idealThreadCount can report less than one, so the divisor is clamped to at least 1.
    const int cores = std::max(1, QThread::idealThreadCount());
    for (int entries : kSizes) {
        // Three fields per entry. For example, 2 µs per field, 10,000 entries and 8 cores give
        // 2e-6 × 30,000 / 8 = 7.5 ms.
        const double floor = reporter.wall["BM_DecryptOneField"] * entries * 3 / cores;
        const double ls =
            reporter.wall["BM_ListShowSecretsJson/" + std::to_string(entries) + "/iterations:3/real_time"];
        // Skipped when either figure is not positive, such as when a benchmark was skipped or
        // filtered out.
        if (floor > 0 && ls > 0)
            std::printf(
                "ls --show-secrets --json, %6d entries: %.0f ms, floor %.0f ms (%d decryptions / %d cores): "
                "%.2f x the floor (goal 1.2 x); peak memory %.1f MiB (goal 60 MB), a logon (info) %.1f MiB\n",
                entries, ls * 1e3, floor * 1e3, entries * 3, cores, ls / floor,
                double(g_peakKiB[entries]) / 1024, double(g_infoPeakKiB) / 1024);
    }
    const double info = reporter.wall["BM_Info"];
    const double show = reporter.wall["BM_ShowOneEntry"];
    // Both runs use the 10,000-entry database, so the ratio sets one lookup against a logon alone.
    if (info > 0 && show > 0)
        std::printf("show of one entry in 10000: %.0f ms, a logon (info) %.0f ms: %.2f x a logon\n",
                    show * 1e3, info * 1e3, show / info);
    return 0;
}
