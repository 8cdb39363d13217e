// The entry editor in a database of 10,000 entries with 2,000 different user names: the time until it
// is shown and takes input, against 100 ms plus the floor of decrypting every stored user name spread
// over the cores (the single-thread cost is measured in this run); and one keystroke in the password
// box (strength meter and common-password test) against 1 ms.
#include "BenchSupport.h"
#include "app/Language.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/PelloraMain.h"
#include "db/Statement.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"
#include "ui/entry/LookupLists.h"
#include "ui/entry/NewPelloraForm.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

const QString kPassword = QStringLiteral("bench master password");
constexpr int kEntries = 10000;
constexpr int kUserNames = 2000;
bool g_ready = false;

bool PrepareDatabase(const QString& folder)
{
    const QString path = folder + QStringLiteral("/editor.fdb");
    if (!DataModuleCreate()->CreateNewDatabase(path, kPassword) || !OpenDatabase(path, kPassword))
        return false;
    const QString key = GetDbKey();
    DbStatement insert(dm1->MainConnection);
    insert.setSql(QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, "
                                 "DAYSVALID, SYNCVERSION, COMMENT) values (:K, :T, :U, :P, :G, 30, 0, :C)"));
    for (int i = 0; i < kEntries; ++i) {
        insert.params().setInteger(QStringLiteral("K"), i);
        insert.params().setText(QStringLiteral("T"), QStringLiteral("Entry %1").arg(i));
        insert.params().setText(QStringLiteral("U"),
                                EncryptText(QStringLiteral("user%1@example.org").arg(i % kUserNames), key));
        insert.params().setText(QStringLiteral("P"), EncryptText(QStringLiteral("Pass-%1-word").arg(i), key));
        insert.params().setText(QStringLiteral("G"), QStringLiteral("Group %1").arg(i % 20));
        insert.params().setMemo(QStringLiteral("C"),
                                EncryptText(QStringLiteral("Notes of entry %1").arg(i), key));
        insert.execute();
    }
    dm1->MainConnection.commitRetaining();
    // The edited entry has a history, as a real one would.
    TPellora_Main entry;
    return entry.LoadFromDatabase(4242) && entry.SaveToDatabase(true);
}

void BM_DecryptOneField(benchmark::State& state)
{
    MeasureOneFieldDecryption(state, GetDbKey());
}
BENCHMARK(BM_DecryptOneField);

// Created, filled and shown: the user can type. The user-name list is still being decrypted.
void BM_OpenEditorReady(benchmark::State& state)
{
    if (!g_ready) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    for (auto _ : state) {
        auto editor = std::make_unique<TNewPellora_frm>();
        editor->OpenEntry(4242);
        editor->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        editor->UserNameLookup()->WaitUntilReady();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorReady)->Unit(benchmark::kMillisecond)->Iterations(5);

// Until the user-name list has arrived as well.
void BM_OpenEditorWithUserNames(benchmark::State& state)
{
    if (!g_ready) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    for (auto _ : state) {
        auto editor = std::make_unique<TNewPellora_frm>();
        editor->OpenEntry(4242);
        editor->show();
        QCoreApplication::processEvents();
        editor->UserNameLookup()->WaitUntilReady();
        state.PauseTiming();
        editor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenEditorWithUserNames)->Unit(benchmark::kMillisecond)->Iterations(5);

// A key typed into the password box and taken back again: two keystrokes per iteration.
void BM_PasswordKeystroke(benchmark::State& state)
{
    TNewPellora_frm editor;
    editor.show();
    editor.bePassword->setText(QStringLiteral("Tr0ub4dor&3xample"));
    editor.bePassword->setFocus();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent type(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(editor.bePassword, &type);
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(editor.bePassword, &erase);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PasswordKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchHome home;
    // The editor's captions and messages come from the language file beside the program.
    LoadLanguageFile();
    g_ready = PrepareDatabase(home.path());
    benchmark::Initialize(&argc, argv);
    SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const int cores = std::max(1, QThread::idealThreadCount());
    const double floor = reporter.wall["BM_DecryptOneField"] * kEntries / cores;
    const double budget = 0.100 + floor;
    const double ready = reporter.wall["BM_OpenEditorReady/iterations:5"];
    const double full = reporter.wall["BM_OpenEditorWithUserNames/iterations:5"];
    if (ready > 0)
        std::printf(
            "editor ready for typing in %.1f ms; budget 100 ms + decryption floor %.1f ms (%d cores) = "
            "%.1f ms: %.2f x the budget\n",
            ready * 1e3, floor * 1e3, cores, budget * 1e3, ready / budget);
    if (full > 0)
        std::printf("with the user-name list arrived: %.1f ms: %.2f x the budget\n", full * 1e3,
                    full / budget);
    const double keystroke = reporter.wall["BM_PasswordKeystroke"] / 2;
    if (keystroke > 0)
        std::printf("one keystroke in the password box: %.3f ms: %.3f x the 1 ms budget\n", keystroke * 1e3,
                    keystroke / 1e-3);
    DataModuleDestroy();
    return 0;
}
