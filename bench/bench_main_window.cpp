// The main window's list with 10,000 entries and every secret shown: typing one character into the
// find panel once the decryption has finished (goal: 50 ms; reported beside a plain scan of the same
// shown texts, the floor of any filter), and switching a quick filter until its first screenful is
// painted, against reopening the list with Show All in the same run (goal: at most 1.25 x).
#include "BenchSupport.h"
#include "app/Settings.h"
#include "db/ItemListModel.h"
#include "db/ListLoader.h"
#include "ui/views/ItemGridView.h"
#include "ui/views/ViewColumns.h"

#include <QApplication>
#include <QPixmap>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench master password");
QString g_folder;

// The entry list in a view of a screen's size, opened and fully decrypted.
struct OpenList
{
    OpenList()
    {
        path = EntryDatabase(g_folder, 10000, kPassword);
        if (path.isEmpty())
            return;
        dm1->CloseDatabase();
        if (!OpenDatabase(path, kPassword))
            return;
        list.reset(CreateEntryListModel(nullptr));
        view = std::make_unique<ItemGridView>(QStringLiteral("bench"), PasswordViewColumns(),
                                              QStringLiteral("TITLE"));
        view->setListModel(list.get());
        view->resize(900, 800);
        list->open(GetDbKey());
        list->waitForDecryption();
        QCoreApplication::processEvents();
    }
    bool ready() const { return list && list->isOpen(); }
    // Paints what the user sees first.
    void paintFirstScreenful() { benchmark::DoNotOptimize(view->viewport()->grab()); }

    QString path;
    std::unique_ptr<ItemListModel> list;
    std::unique_ptr<ItemGridView> view;
};

OpenList& List()
{
    static OpenList list;
    return list;
}

void BM_FindOneCharacter(benchmark::State& state)
{
    OpenList& open = List();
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
BENCHMARK(BM_FindOneCharacter)->Unit(benchmark::kMillisecond)->Iterations(10);

// The floor: the same shown texts scanned for the character without any model in between.
void BM_PlainScanOfShownTexts(benchmark::State& state)
{
    OpenList& open = List();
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
BENCHMARK(BM_PlainScanOfShownTexts)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ShowAllFirstScreenful(benchmark::State& state)
{
    OpenList& open = List();
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.list->showAll();
        open.paintFirstScreenful();
    }
}
BENCHMARK(BM_ShowAllFirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(5);

// "ef": every title begins with "Entry", so the filter keeps all rows, the worst case.
void BM_QuickFilterFirstScreenful(benchmark::State& state)
{
    OpenList& open = List();
    if (!open.ready()) {
        state.SkipWithError("cannot prepare the list");
        return;
    }
    for (auto _ : state) {
        open.list->quickFilter(QStringLiteral("ef"), 0);
        open.paintFirstScreenful();
    }
    state.counters["rows"] = open.list->rowCount();
}
BENCHMARK(BM_QuickFilterFirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchHome home;
    QApplication app(argc, argv);
    g_folder = home.path();
    WriteSettingInt(QStringLiteral("PassVisible"), QString(), 1);
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double find = reporter.wall["BM_FindOneCharacter"];
    const double scan = reporter.wall["BM_PlainScanOfShownTexts"];
    const double findCpu = reporter.cpu["BM_FindOneCharacter"];
    const double scanCpu = reporter.cpu["BM_PlainScanOfShownTexts"];
    if (findCpu > 0 && scanCpu > 0)
        std::printf("find one character, processor time: %.1f ms, %.1f x the plain scan (%.2f ms)\n",
                    findCpu * 1e3, findCpu / scanCpu, scanCpu * 1e3);
    if (find > 0 && scan > 0)
        std::printf(
            "find one character in 10000 entries: %.1f ms (goal 50 ms), %.1f x the plain scan (%.2f ms)\n",
            find * 1e3, find / scan, scan * 1e3);
    const double showAll = reporter.wall["BM_ShowAllFirstScreenful"];
    const double quick = reporter.wall["BM_QuickFilterFirstScreenful"];
    if (showAll > 0 && quick > 0)
        std::printf(
            "quick filter, first screenful: %.1f ms, Show All %.1f ms: %.2f x (goal at most 1.25 x)\n",
            quick * 1e3, showAll * 1e3, quick / showAll);
    List().view.reset();
    List().list.reset();
    DataModuleDestroy();
    return 0;
}
