// Change of the master password on 10,000 entries (each with two history passwords) and 1,000 cards,
// against the floor of its cipher work measured in the same run: one decryption and one encryption per
// stored secret, at the single-thread cost of this run, spread over the cores.
#include "BenchSupport.h"
#include "db/DataModule.h"
#include "db/OpenDatabase.h"
#include "db/Statement.h"
#include "db/ChangeDbPassword.h"
#include "security/FieldCipher.h"
#include "security/MasterKey.h"

#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// Stored secrets: each entry has user name, password and notes plus two history passwords, so
// 10,000 × 5 + 1,000 × 16 = 66,000 values.
constexpr int kEntries = 10000;
constexpr int kHistoryPerEntry = 2;
constexpr int kCards = 1000;
constexpr int kCardColumns = 16;
constexpr int kValues = kEntries * (3 + kHistoryPerEntry) + kCards * kCardColumns;
// The database alternates between these two passwords, so each run of the change has a known old
// password.
const QString kPasswords[2] = {QStringLiteral("bench master password"), QStringLiteral("another one")};
QString g_folder;
// Reset to 0 only when the database is made, then flipped after each successful change.
int g_current = 0; // which of the two passwords the database has now

// Encrypts on one thread, row by row; three secrets per entry and kHistoryPerEntry history rows,
// matching the count in kValues.
void insertEntries(const QString& key)
{
    DbStatement insert(dm1->MainConnection);
    insert.setSql(QStringLiteral("insert into PELLORA_MAIN (PELLORAINDEX, TITLE, USERNAME, PASS, GROUPNAME, "
                                 "URL, DAYSVALID, SYNCVERSION, COMMENT) values (:K, :T, :U, :P, 'Group', "
                                 "'https://example.org', 90, 0, :C)"));
    DbStatement history(dm1->MainConnection);
    history.setSql(QStringLiteral("insert into PELLORA_HISTORY (PELLORAINDEX, LISTNR, PASS, MODIFIEDDATE) "
                                  "values (:K, :N, :P, current_date)"));
    for (int i = 0; i < kEntries; ++i) {
        insert.params().setInteger(QStringLiteral("K"), i);
        insert.params().setText(QStringLiteral("T"), QStringLiteral("Entry %1").arg(i));
        insert.params().setText(QStringLiteral("U"),
                                EncryptText(QStringLiteral("user%1@example.org").arg(i), key));
        insert.params().setText(QStringLiteral("P"), EncryptText(QStringLiteral("Pass-%1-word").arg(i), key));
        insert.params().setMemo(QStringLiteral("C"),
                                EncryptText(QStringLiteral("Notes of entry %1").arg(i), key));
        insert.execute();
        for (int n = 0; n < kHistoryPerEntry; ++n) {
            history.params().setInteger(QStringLiteral("K"), i);
            history.params().setInteger(QStringLiteral("N"), n);
            history.params().setText(QStringLiteral("P"),
                                     EncryptText(QStringLiteral("Old-%1-pass-%2").arg(i).arg(n), key));
            history.execute();
        }
    }
}

void insertCards(const QString& key)
{
    // Exactly kCardColumns names, each stored encrypted; NAME is left in the clear.
    static const char* const columns[kCardColumns] = {"PIN",
                                                      "BANK",
                                                      "BANKPHONE",
                                                      "BANKPHONECODE",
                                                      "CARDNUMBER",
                                                      "SECURITYCODE",
                                                      "EXPIRATIONMONTH",
                                                      "NAMEONCARD",
                                                      "EXPIRATIONYEAR",
                                                      "ADDRESS1",
                                                      "ADDRESS2",
                                                      "CITY",
                                                      "STATE_PROVINCE",
                                                      "ZIP_POSTALCODE",
                                                      "COUNTRY",
                                                      "COMMENT"};
    // Column names and their :parameters come from the same array, so the insert lists them in the
    // same order.
    QStringList names, params;
    for (const char* column : columns) {
        names << QString::fromLatin1(column);
        params << QLatin1Char(':') + QString::fromLatin1(column);
    }
    DbStatement insert(dm1->MainConnection);
    insert.setSql(
        QStringLiteral("insert into PELLORA_CARD (PELLORACARDINDEX, NAME, %1) values (:K, :NAME, %2)")
            .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", "))));
    for (int i = 0; i < kCards; ++i) {
        insert.params().setInteger(QStringLiteral("K"), i);
        insert.params().setText(QStringLiteral("NAME"), QStringLiteral("Card %1").arg(i));
        for (const QString& column : names) {
            // Every column of a card gets the same value, encrypted once per column.
            const QString value = EncryptText(QString::number(1000 + i), key);
            // COMMENT is bound as a memo, all the other columns as text.
            if (column == QLatin1String("COMMENT"))
                insert.params().setMemo(column, value);
            else
                insert.params().setText(column, value);
        }
        insert.execute();
    }
}

// Makes and fills the database only once; later calls return at once while dm1 stays connected. It
// is called before the timed loop, so filling is never timed.
bool PrepareDatabase()
{
    if (dm1 && dm1->MainConnection.connected())
        return true;
    const QString path = g_folder + QStringLiteral("/Change.fdb");
    if (!DataModuleCreate()->CreateNewDatabase(path, kPasswords[0]) || !OpenDatabase(path, kPasswords[0]))
        return false;
    const QString key = GetDbKey();
    insertEntries(key);
    insertCards(key);
    dm1->MainConnection.commitRetaining();
    g_current = 0;
    return true;
}

void BM_EncryptOneField(benchmark::State& state)
{
    // A key derived from the first password, standing for one stored value's cipher cost.
    const QString key = MakeDbKey(kPasswords[0]);
    for (auto _ : state)
        benchmark::DoNotOptimize(EncryptText(QStringLiteral("user42@example.org"), key));
}
BENCHMARK(BM_EncryptOneField);

void BM_DecryptOneField(benchmark::State& state)
{
    MeasureOneFieldDecryption(state, MakeDbKey(kPasswords[0]));
}
BENCHMARK(BM_DecryptOneField);

// Each run changes the password to the other of the two.
void BM_ChangePassword(benchmark::State& state)
{
    if (!PrepareDatabase()) {
        state.SkipWithError("cannot prepare the database");
        return;
    }
    for (auto _ : state) {
        const QString& from = kPasswords[g_current];
        const QString& to = kPasswords[1 - g_current];
        // On failure g_current is left alone, since the database may still hold the old password.
        if (!ChangeDbPassword(from, to, to)) {
            state.SkipWithError("the change failed");
            return;
        }
        // The next run starts from whichever password the database now has; after three runs it
        // ends on the second.
        g_current = 1 - g_current;
    }
}
// Process CPU time counts every thread the change uses, which the CPU ratio needs.
BENCHMARK(BM_ChangePassword)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

// The floor is one decryption plus one encryption per stored value, divided by the cores: for
// example, (20 µs + 20 µs) × 66,000 = 2.64 s, so about 330 ms on 8 cores.
void PrintRatios(const char* clock, std::map<std::string, double>& seconds, int cores)
{
    const double one = seconds["BM_DecryptOneField"] + seconds["BM_EncryptOneField"];
    const double measured = seconds["BM_ChangePassword"];
    // Processor time is that of every thread of the process, so its floor is not divided by the cores.
    const double floor = kValues * one / cores;
    // A filtered-out benchmark reads as 0 through operator[], and nothing is printed.
    if (floor <= 0 || measured <= 0)
        return;
    std::printf(
        "\n%s time, %d values (%d entries, %d history rows, %d cards), %d cores: cipher floor %.0f ms\n",
        clock, kValues, kEntries, kEntries * kHistoryPerEntry, kCards, cores, floor * 1e3);
    std::printf("  change of the master password: %.0f ms = %.2f x the floor\n", measured * 1e3,
                measured / floor);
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
    // idealThreadCount can report less than 1, so the wall floor is never divided by zero or a
    // negative count.
    const int cores = std::max(1, QThread::idealThreadCount());
    PrintRatios("Wall", reporter.wall, cores);
    // CPU time already adds up all threads, so this floor is not divided.
    PrintRatios("CPU", reporter.cpu, 1);
    DataModuleDestroy();
    return 0;
}
