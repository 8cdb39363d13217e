// Speed of the field cipher, as ratios against references measured in the same run:
//  (a) Whirlpool-0 throughput against Botan's Whirlpool (same round structure) on the same inputs;
//  (b) DecryptText of a 20-character value under a 168-character key against its bare 32 Whirlpool-0
//      hashes (the key derivation), i.e. what the rest of the decryption adds;
//  (c) all of it on two threads against one.
// By default every benchmark runs 5 times in random order and the medians are compared.
#include "security/FieldCipher.h"
#include "security/Whirlpool0.h"

#include <benchmark/benchmark.h>
#include <botan/hash.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> Message(std::size_t size)
{
    std::vector<std::uint8_t> data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return data;
}

void BM_Whirlpool0(benchmark::State& state)
{
    const auto data = Message(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto digest = Whirlpool0::hash(data.data(), data.size());
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BotanWhirlpool(benchmark::State& state)
{
    const auto data = Message(static_cast<std::size_t>(state.range(0)));
    const auto hash = Botan::HashFunction::create_or_throw("Whirlpool");
    std::uint8_t digest[64];
    for (auto _ : state) {
        hash->update(data.data(), data.size());
        hash->final(digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A database key and a value of 20 characters stored under it.
const QString& DatabaseKey()
{
    static const QString key =
        EncryptText(QString::fromLatin1(kVerificationConstant), QStringLiteral("master"), false);
    return key;
}

void BM_DecryptText(benchmark::State& state)
{
    const QString key = DatabaseKey();
    const QString stored = EncryptText(QStringLiteral("twenty characters ok"), key);
    for (auto _ : state) {
        QString text = DecryptText(stored, key);
        benchmark::DoNotOptimize(text);
    }
    state.SetItemsProcessed(state.iterations());
}

// The hashes of that decryption's key derivation: the i-th over 32 + i + (key bytes) bytes.
void BM_KeyDerivationHashes(benchmark::State& state)
{
    const std::size_t keyBytes = 2 * static_cast<std::size_t>(DatabaseKey().size());
    std::vector<std::vector<std::uint8_t>> inputs;
    for (std::size_t i = 0; i < 32; ++i)
        inputs.push_back(Message(32 + i + keyBytes));
    for (auto _ : state) {
        for (const auto& input : inputs) {
            auto digest = Whirlpool0::hash(input.data(), input.size());
            benchmark::DoNotOptimize(digest);
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// (a) and (b) on CPU time, so that other load on the machine affects them least; (c) needs wall time.
BENCHMARK(BM_Whirlpool0)->Arg(400)->Arg(16384);
BENCHMARK(BM_BotanWhirlpool)->Arg(400)->Arg(16384);
BENCHMARK(BM_DecryptText);
BENCHMARK(BM_KeyDerivationHashes);
BENCHMARK(BM_Whirlpool0)->Arg(400)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(BM_DecryptText)->Threads(1)->Threads(2)->UseRealTime();

// Keeps the throughput (items per second, all threads together) of every benchmark: the median when
// the runs are repeated, the single run otherwise.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            const auto rate = run.counters.find("items_per_second");
            if ((median || single) && rate != run.counters.end())
                m_rates[key(run.run_name.function_name, run.run_name.args, run.run_name.time_type,
                            run.threads)] = rate->second.value;
        }
    }

    // `wall` selects the wall-time runs of several threads counts, otherwise the CPU-time runs.
    double rate(const std::string& function, const std::string& args, bool wall = false,
                int threads = 1) const
    {
        const auto it = m_rates.find(key(function, args, wall ? "real_time" : "", threads));
        return it == m_rates.end() ? 0.0 : it->second;
    }

private:
    static std::string key(const std::string& function, const std::string& args, const std::string& time,
                           std::int64_t threads)
    {
        return function + "|" + args + "|" + time + "|" + std::to_string(threads);
    }

    std::map<std::string, double> m_rates;
};

double Ratio(double a, double b)
{
    return b > 0.0 ? a / b : 0.0;
}

void PrintRatios(const RatioReporter& r)
{
    std::printf("\nRatios (medians of the same run):\n");
    for (const char* size : {"400", "16384"})
        std::printf("(a) Whirlpool-0 / Botan Whirlpool throughput, %5s bytes: %.2f (goal >= 1.00)\n", size,
                    Ratio(r.rate("BM_Whirlpool0", size), r.rate("BM_BotanWhirlpool", size)));
    std::printf("(b) DecryptText overhead over its 32 hashes: %+.1f %% (goal <= 10 %%)\n",
                100.0 * (Ratio(r.rate("BM_KeyDerivationHashes", ""), r.rate("BM_DecryptText", "")) - 1.0));
    std::printf("(c) two threads / one thread, wall-clock throughput: Whirlpool-0 %.2f, DecryptText %.2f "
                "(2.00 = perfect scaling on two idle cores)\n",
                Ratio(r.rate("BM_Whirlpool0", "400", true, 2), r.rate("BM_Whirlpool0", "400", true, 1)),
                Ratio(r.rate("BM_DecryptText", "", true, 2), r.rate("BM_DecryptText", "", true, 1)));
}

bool HasFlag(int argc, char** argv, const char* prefix)
{
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Repeated runs in random order: background load then hits both sides of a ratio alike.
    std::vector<char*> args(argv, argv + argc);
    static char repetitions[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!HasFlag(argc, argv, "--benchmark_repetitions")) {
        args.push_back(repetitions);
        args.push_back(interleave);
        args.push_back(aggregates);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatios(reporter);
    return 0;
}
