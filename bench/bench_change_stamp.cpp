// What a window pays each second to learn about others' changes to a database on a server, at 10,000
// and 100,000 entries: a look for the triggers' events against the change stamp read from the rows,
// each beside a trivial select on the same server (one round trip) measured in the same run. Also how
// long an edit committed by another attachment takes to arrive.
//
// The server is one of scripts/server.sh in a temporary folder, stopped at the end.
#include "BenchSupport.h"
#include "app/Settings.h"
#include "db/ChangeEvents.h"
#include "db/ChangeStamp.h"
#include "db/Connection.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Query.h"
#include "db/Statement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <string>

namespace {

const QString kPassword = QStringLiteral("bench master password");
const QString kScript = QStringLiteral(TRELVANI_SOURCE_DIR "/scripts/server.sh");

struct Server
{
    QString folder;
    QString password;
    int port = 0;
    bool ready = false;
};
Server g_server;

QString readLine(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readLine()).trimmed() : QString();
}

bool runScript(const QStringList& arguments)
{
    QProcess script;
    script.start(kScript, arguments);
    return script.waitForFinished(120000) && script.exitCode() == 0;
}

// The connection text of the database with this many entries; made on first use: written through the
// embedded engine into the server's data folder, then served.
QString ServedDatabase(int entries)
{
    const QString data = g_server.folder + QStringLiteral("/data");
    const QString file = data + QStringLiteral("/list%1.fdb").arg(entries);
    if (!QFile::exists(file)) {
        if (EntryDatabase(data, entries, kPassword).isEmpty())
            return QString();
        dm1->CloseDatabase();
    }
    return QStringLiteral("127.0.0.1/%1:%2").arg(g_server.port).arg(file);
}

// Opens the database as the window does (which makes the triggers) and leaves it open in dm1.
bool OpenServed(int entries)
{
    if (!g_server.ready)
        return false;
    const QString path = ServedDatabase(entries);
    if (path.isEmpty())
        return false;
    if (dm1 && dm1->MainConnection.connected() && dm1->MainConnection.database() == path)
        return true;
    if (dm1)
        dm1->CloseDatabase();
    return OpenDatabase(path, kPassword);
}

std::unique_ptr<DbConnection> Other()
{
    auto other = std::make_unique<DbConnection>();
    other->setDatabase(dm1->MainConnection.database());
    other->setPassword(g_server.password);
    other->connect();
    return other;
}

void BM_TrivialSelect(benchmark::State& state)
{
    if (!OpenServed(int(state.range(0)))) {
        state.SkipWithError("no server or no database");
        return;
    }
    for (auto _ : state) {
        DbQuery query(dm1->MainConnection);
        query.setSql(QStringLiteral("select 1 from RDB$DATABASE"));
        query.open();
        benchmark::DoNotOptimize(query.firstField().asInteger());
    }
}
BENCHMARK(BM_TrivialSelect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(200);

void BM_RowStamp(benchmark::State& state)
{
    if (!OpenServed(int(state.range(0)))) {
        state.SkipWithError("no server or no database");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadChangeStamp(dm1->MainConnection));
}
BENCHMARK(BM_RowStamp)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(5);

// The look the window's timer makes when nothing changed: the events that arrived, and a ping that
// tells a server gone away.
void BM_EventLook(benchmark::State& state)
{
    if (!OpenServed(int(state.range(0))) || !ChangeTriggersPresent(dm1->MainConnection)) {
        state.SkipWithError("no server, database or triggers");
        return;
    }
    ChangeListener listener(dm1->MainConnection, [] {});
    for (auto _ : state) {
        benchmark::DoNotOptimize(listener.take());
        dm1->MainConnection.ping();
    }
}
BENCHMARK(BM_EventLook)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(200);

// Another attachment renames an entry and commits; measured until the window's listener has it.
void BM_EditArrives(benchmark::State& state)
{
    if (!OpenServed(int(state.range(0))) || !ChangeTriggersPresent(dm1->MainConnection)) {
        state.SkipWithError("no server, database or triggers");
        return;
    }
    std::atomic<int> wakes{0};
    ChangeListener listener(dm1->MainConnection, [&] { ++wakes; });
    const std::unique_ptr<DbConnection> other = Other();
    DbStatement edit(*other);
    edit.setSql(QStringLiteral("update PELLORA_MAIN set TITLE = :T where PELLORAINDEX = 1"));
    int round = 0;
    for (auto _ : state) {
        const int before = wakes.load();
        edit.params().setText(QStringLiteral("T"), QStringLiteral("Edited %1").arg(++round));
        edit.execute();
        while (wakes.load() == before)
            QThread::usleep(50);
        if (!listener.take().entries)
            state.SkipWithError("the event named no entry");
    }
}
BENCHMARK(BM_EditArrives)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(50);

// The same edit and commit with nobody waiting: the reference for the arrival.
void BM_EditAlone(benchmark::State& state)
{
    if (!OpenServed(int(state.range(0)))) {
        state.SkipWithError("no server or no database");
        return;
    }
    const std::unique_ptr<DbConnection> other = Other();
    DbStatement edit(*other);
    edit.setSql(QStringLiteral("update PELLORA_MAIN set TITLE = :T where PELLORAINDEX = 1"));
    int round = 0;
    for (auto _ : state) {
        edit.params().setText(QStringLiteral("T"), QStringLiteral("Alone %1").arg(++round));
        edit.execute();
    }
}
BENCHMARK(BM_EditAlone)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Iterations(50);

double wallOf(const SecondsReporter& reporter, const char* name, int entries, int iterations)
{
    const auto found = reporter.wall.find(std::string(name) + "/" + std::to_string(entries) +
                                          "/iterations:" + std::to_string(iterations));
    return found == reporter.wall.end() ? 0 : found->second;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BenchHome home;
    g_server.folder = home.path() + QStringLiteral("/server");
    g_server.ready = runScript({QStringLiteral("start"), g_server.folder});
    if (g_server.ready) {
        g_server.password = readLine(g_server.folder + QStringLiteral("/sysdba-password"));
        g_server.port = readLine(g_server.folder + QStringLiteral("/port")).toInt();
        WriteSettingStr(QStringLiteral("DB Password"), QStringLiteral("Options"), g_server.password);
    } else {
        std::printf("no Firebird server could be started with scripts/server.sh: nothing is measured\n");
    }
    PrintLoad("before");
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoad("after");
    for (int entries : {10000, 100000}) {
        const double select = wallOf(reporter, "BM_TrivialSelect", entries, 200);
        const double rows = wallOf(reporter, "BM_RowStamp", entries, 5);
        const double look = wallOf(reporter, "BM_EventLook", entries, 200);
        const double arrives = wallOf(reporter, "BM_EditArrives", entries, 50);
        const double alone = wallOf(reporter, "BM_EditAlone", entries, 50);
        if (select <= 0)
            continue;
        std::printf("%d entries: trivial select %.3f ms; look for events %.3f ms (%.2f x the select); "
                    "change stamp of the rows %.1f ms (%.0f x the select)\n",
                    entries, select * 1e3, look * 1e3, look / select, rows * 1e3, rows / select);
        if (alone > 0)
            std::printf("%d entries: another's edit and commit %.2f ms alone, %.2f ms until it arrived "
                        "(%.2f x)\n",
                        entries, alone * 1e3, arrives * 1e3, arrives / alone);
    }
    DataModuleDestroy();
    if (g_server.ready)
        runScript({QStringLiteral("stop"), g_server.folder});
    return 0;
}
