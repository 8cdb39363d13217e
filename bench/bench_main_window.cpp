// The main window's entry list with 10,000 and 100,000 entries and every secret shown, each figure
// beside its reference from the same run:
//  - logon: the list opened with the key of an accepted password until its first screenful is painted
//    (goal 150 ms beyond the key check) and the longest stall of the window's thread while the rows
//    load and are decrypted, seen by a timer that ticks every 5 ms (goal 50 ms);
//  - the find panel, once every row is decrypted: one typed character over all rows (goal 30 ms of
//    processor time) and a character that extends the text (goal 10 ms), beside a plain scan of the
//    same shown texts, the floor of any filter;
//  - sorting and grouping by the user name, once decrypted (goal 300 ms), beside sorting the same
//    texts in a plain array;
//  - the resident memory of the list at rest after its decryption, in a process of its own, beside
//    the same process with an empty list (goal 120 MB at 100,000 entries);
//  - at 10,000 entries, a quick filter until its first screenful against Show All (goal 1.25 x).
#include "BenchSupport.h"
#include "app/Language.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "db/ListLoader.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ViewColumns.h"

#include <QApplication>
#include <QCollator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench master password");
QString g_folder;
constexpr int kSizes[] = {10000, 100000};

bool OpenDatabaseWith(int entries)
{
    const QString path = EntryDatabase(g_folder, entries, kPassword);
    if (path.isEmpty())
        return false;
    if (dm1)
        dm1->CloseDatabase();
    return OpenDatabase(path, kPassword);
}

// The entry list in a view of a screen's size.
struct OpenList
{
    explicit OpenList(int entries)
    {
        if (!OpenDatabaseWith(entries))
            return;
        list.reset(CreateEntryListModel(nullptr));
        // Read as the window reads it: the select in the background, handing its rows over in pages.
        LoadInBackground(*list);
        view = std::make_unique<ItemGridView>(QStringLiteral("bench"), PasswordViewColumns(),
                                              QStringLiteral("TITLE"));
        view->setListModel(list.get());
        view->resize(900, 800);
        view->show();
    }
    // Opens the list until every row is in and decrypted.
    void openWhole()
    {
        list->open(GetDbKey());
        while (list->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        list->waitForDecryption();
        QCoreApplication::processEvents();
    }
    bool ready() const { return list != nullptr; }
    // Paints what the user sees first.
    void paintFirstScreenful() { benchmark::DoNotOptimize(view->viewport()->grab()); }
    int column(const char* field) const { return view->columnOf(QString::fromLatin1(field)); }

    std::unique_ptr<ItemListModel> list;
    std::unique_ptr<ItemGridView> view;
};

// One list at a time: the other size's list is dropped before the next one opens.
std::unique_ptr<OpenList> g_open;
int g_openEntries = 0;

OpenList& List(int entries)
{
    if (!g_open || g_openEntries != entries) {
        g_open.reset();
        g_open = std::make_unique<OpenList>(entries);
        g_openEntries = entries;
        if (g_open->ready())
            g_open->openWhole();
    }
    return *g_open;
}

// The key check of a logon: the reference of the first screenful.
void BM_KeyCheck(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(MakeDbKey(kPassword));
}
BENCHMARK(BM_KeyCheck)->Unit(benchmark::kMillisecond);

double g_stall[2] = {0, 0};

void BM_LogonFirstScreenful(benchmark::State& state)
{
    const int entries = int(state.range(0));
    OpenList& open = List(entries);
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    double longest = 0;
    for (auto _ : state) {
        open.list->close();
        QCoreApplication::processEvents();
        // A timer that ticks every 5 ms: the longest gap between its ticks is the longest stall.
        QElapsedTimer sinceTick;
        qint64 gap = 0;
        QTimer ticker;
        ticker.setInterval(5);
        QObject::connect(&ticker, &QTimer::timeout, [&] { gap = std::max(gap, sinceTick.restart()); });
        QElapsedTimer clock;
        clock.start();
        sinceTick.start();
        ticker.start();
        open.list->open(GetDbKey());
        while (open.list->isLoading() && open.view->model()->rowCount() < 40)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        open.paintFirstScreenful();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        gap = std::max(gap, sinceTick.restart());
        while (open.list->isLoading() || !open.list->isDecryptionFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        gap = std::max(gap, sinceTick.restart());
        longest = std::max(longest, double(gap));
    }
    state.counters["stall_ms"] = longest;
    g_stall[entries == 10000 ? 0 : 1] = longest;
}
BENCHMARK(BM_LogonFirstScreenful)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();

void BM_FindOneCharacter(benchmark::State& state)
{
    OpenList& open = List(int(state.range(0)));
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.view->setFindText(QStringLiteral("9"));
        benchmark::DoNotOptimize(open.view->filteredCount());
        state.PauseTiming();
        open.view->setFindText(QString());
        state.ResumeTiming();
    }
    state.counters["rows"] = open.view->filteredCount();
}
BENCHMARK(BM_FindOneCharacter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// "1" leaves about a third of the rows; "12" is looked for only among them.
void BM_FindExtendedText(benchmark::State& state)
{
    OpenList& open = List(int(state.range(0)));
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        open.view->setFindText(QString());
        open.view->setFindText(QStringLiteral("1"));
        state.ResumeTiming();
        open.view->setFindText(QStringLiteral("12"));
        benchmark::DoNotOptimize(open.view->filteredCount());
    }
    state.counters["rows"] = open.view->filteredCount();
    open.view->setFindText(QString());
}
BENCHMARK(BM_FindExtendedText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: the same shown texts scanned for the character without any model in between.
void BM_PlainScanOfShownTexts(benchmark::State& state)
{
    OpenList& open = List(int(state.range(0)));
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    std::vector<QString> texts;
    for (int row = 0; row < open.list->rowCount(); ++row) {
        for (const char* column : {"TITLE", "USERNAME_CALC", "PASS_CALC", "GROUPNAME"})
            texts.push_back(open.list->text(row, QString::fromLatin1(column)));
    }
    for (auto _ : state) {
        int hits = 0;
        for (const QString& text : texts)
            hits += text.contains(QLatin1Char('9'), Qt::CaseInsensitive) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_PlainScanOfShownTexts)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_SortByUserName(benchmark::State& state)
{
    OpenList& open = List(int(state.range(0)));
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.view->sortByColumn(open.column("USERNAME_CALC"), Qt::AscendingOrder);
        open.paintFirstScreenful();
        state.PauseTiming();
        open.view->sortByColumn(open.column("TITLE"), Qt::AscendingOrder);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SortByUserName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GroupByUserName(benchmark::State& state)
{
    OpenList& open = List(int(state.range(0)));
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.view->setGroupBy(QStringLiteral("USERNAME_CALC"));
        open.paintFirstScreenful();
        state.PauseTiming();
        open.view->setGroupBy(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GroupByUserName)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The reference: the same user names sorted in a plain array by the same collation.
void BM_PlainSortOfUserNames(benchmark::State& state)
{
    OpenList& open = List(int(state.range(0)));
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(true);
    std::vector<QString> names;
    for (int row = 0; row < open.list->rowCount(); ++row)
        names.push_back(open.list->text(row, QStringLiteral("USERNAME_CALC")));
    for (auto _ : state) {
        std::vector<QString> sorted = names;
        std::sort(sorted.begin(), sorted.end(),
                  [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_PlainSortOfUserNames)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ShowAllFirstScreenful(benchmark::State& state)
{
    OpenList& open = List(10000);
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.list->showAll();
        while (open.list->isLoading() && open.view->model()->rowCount() < 40)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        open.paintFirstScreenful();
        state.PauseTiming();
        while (open.list->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShowAllFirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(5);

// "ef": every title begins with "Entry", so the filter keeps all rows, the worst case.
void BM_QuickFilterFirstScreenful(benchmark::State& state)
{
    OpenList& open = List(10000);
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.list->quickFilter(QStringLiteral("ef"), 0);
        while (open.list->isLoading() && open.view->model()->rowCount() < 40)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        open.paintFirstScreenful();
        state.PauseTiming();
        while (open.list->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.ResumeTiming();
    }
    state.counters["rows"] = open.list->rowCount();
}
BENCHMARK(BM_QuickFilterFirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(5);

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// In a process of its own: the list of this many entries (0: an empty list) opened, decrypted and
// painted; prints the resident memory in KiB.
int MeasureAtRest(int entries)
{
    OpenList open(entries);
    if (!open.ready())
        return 1;
    open.openWhole();
    open.paintFirstScreenful();
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    std::printf("%ld\n", ResidentKiB());
    open.view.reset();
    open.list.reset();
    DataModuleDestroy();
    return 0;
}

long RestingKiB(const char* program, int entries)
{
    QProcess child;
    child.start(QString::fromLocal8Bit(program),
                {QStringLiteral("--at-rest=%1").arg(entries), QStringLiteral("--folder=") + g_folder});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toLong();
}

double Ms(SecondsReporter& reporter, const std::string& name, bool cpu = false)
{
    return (cpu ? reporter.cpu : reporter.wall)[name] * 1e3;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::unique_ptr<BenchHome> home;
    int atRest = -1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--at-rest="))
            atRest = argument.mid(10).toInt();
        else if (argument.startsWith("--folder="))
            g_folder = QString::fromLocal8Bit(argument.mid(9));
    }
    if (atRest < 0) {
        home = std::make_unique<BenchHome>();
        g_folder = home->path();
    } else {
        qputenv("XDG_CONFIG_HOME", (g_folder + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (g_folder + QStringLiteral("/data")).toLocal8Bit());
    }
    QApplication app(argc, argv);
    // The group rows' captions are language texts.
    LoadLanguageFile();
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    if (atRest >= 0)
        return MeasureAtRest(atRest);

    // Both databases are made first, so no benchmark pays for them.
    for (int entries : kSizes) {
        QElapsedTimer built;
        built.start();
        if (!OpenDatabaseWith(entries)) {
            std::fprintf(stderr, "cannot prepare the database of %d entries\n", entries);
            return 1;
        }
        std::printf("database of %d entries built in %.1f s\n", entries, double(built.elapsed()) / 1e3);
    }
    dm1->CloseDatabase();
    PrintLoad("at the start");
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintLoad("at the end");
    // The window goes before the application object, and the database closes so that the processes
    // measuring the resting memory can open it (this process held the one of its last list).
    g_open.reset();
    if (dm1)
        dm1->CloseDatabase();

    const double keyCheck = Ms(reporter, "BM_KeyCheck");
    for (int entries : kSizes) {
        const std::string n = "/" + std::to_string(entries);
        const double first = Ms(reporter, "BM_LogonFirstScreenful" + n + "/iterations:3/manual_time");
        if (first > 0)
            std::printf(
                "%6d entries: first screenful %.1f ms after the key (goal 150 ms beyond the key check, "
                "which took %.1f ms); longest stall while loading %.0f ms (goal 50 ms, timer of 5 ms)\n",
                entries, first, keyCheck, g_stall[entries == 10000 ? 0 : 1]);
        const double find = Ms(reporter, "BM_FindOneCharacter" + n + "/iterations:10", true);
        const double extend = Ms(reporter, "BM_FindExtendedText" + n + "/iterations:10", true);
        const double scan = Ms(reporter, "BM_PlainScanOfShownTexts" + n + "/iterations:10", true);
        if (find > 0 && scan > 0)
            std::printf("%6d entries: find one character %.2f ms processor time (goal 30 ms), extended text "
                        "%.2f ms (goal 10 ms); plain scan of the shown texts %.2f ms: %.2f x and %.2f x\n",
                        entries, find, extend, scan, find / scan, extend / scan);
        const double sort = Ms(reporter, "BM_SortByUserName" + n + "/iterations:3");
        const double group = Ms(reporter, "BM_GroupByUserName" + n + "/iterations:3");
        const double plainSort = Ms(reporter, "BM_PlainSortOfUserNames" + n + "/iterations:3");
        if (sort > 0 && plainSort > 0)
            std::printf("%6d entries: sort by user name %.0f ms, group by user name %.0f ms (goal 300 ms); "
                        "a plain sort of the names %.0f ms: %.2f x and %.2f x\n",
                        entries, sort, group, plainSort, sort / plainSort, group / plainSort);
    }
    const double showAll = Ms(reporter, "BM_ShowAllFirstScreenful");
    const double quick = Ms(reporter, "BM_QuickFilterFirstScreenful");
    if (showAll > 0 && quick > 0)
        std::printf(
            " 10000 entries: quick filter, first screenful %.1f ms, Show All %.1f ms: %.2f x (goal at "
            "most 1.25 x)\n",
            quick, showAll, quick / showAll);
    const long empty = RestingKiB(argv[0], 0);
    for (int entries : kSizes) {
        const long rest = RestingKiB(argv[0], entries);
        if (empty > 0 && rest > 0)
            std::printf("%6d entries: at rest %.1f MB resident (goal 120 MB at 100000), empty list %.1f MB: "
                        "%.0f bytes per entry\n",
                        entries, double(rest) / 1024, double(empty) / 1024,
                        double(rest - empty) * 1024 / entries);
    }
    DataModuleDestroy();
    return 0;
}
