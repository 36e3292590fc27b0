// The engine's benchmark: loading a large dictionary, analysing long pasted texts and a typed
// word with all their pieces, and listing. The dictionary is VYAZ_BENCH_FILE, or one made from
// seed 1 with VYAZ_BENCH_ENTRIES entries (1,000,000) in a temporary folder.
// `vyaz_bench_dictionary --load-once FILE` loads FILE once and prints the time and the
// process's peak memory.
#include "Dictionary.h"
#include "DictionaryGenerator.h"
#include "ProcessIO.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace {

// Counts items and UTF-16 units instead of keeping the text, so listings measure the engine
// without the cost of storing a copy.
class CountingLineList final : public LineList {
  public:
    void Clear() override { items = units = 0; }
    void Add(const QString& item) override {
        ++items;
        units += item.size();
    }
    qsizetype items = 0;
    qsizetype units = 0;
};

const QString& dictionaryFile() {
    // The folder is static, so a generated file outlives the lambda and stays for the whole
    // process; it is created even when a file is given.
    static QTemporaryDir folder;
    static const QString path = [] {
        // A given file takes priority over generating one.
        if (const char* given = std::getenv("VYAZ_BENCH_FILE"))
            return QString::fromLocal8Bit(given);
        const char* entries = std::getenv("VYAZ_BENCH_ENTRIES");
        const std::size_t count = entries ? std::strtoull(entries, nullptr, 10) : 1000000;
        const QString made = folder.filePath(QStringLiteral("bench.vzn"));
        QFile out(made);
        const QByteArray bytes = DictionaryGenerator(1).dictionary(count);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            std::abort();
        // The file is flushed and closed when `out` goes out of scope on return.
        return made;
    }();
    return path;
}

// One dictionary, loaded on first use, is shared by the analysis and listing benchmarks, so they
// time only their own work.
const Dictionary& loadedDictionary() {
    static const auto dictionary = [] {
        auto loaded = std::make_unique<Dictionary>();
        loaded->Load(dictionaryFile());
        return loaded;
    }();
    return *dictionary;
}

void Load(benchmark::State& state) {
    const QString& file = dictionaryFile();
    std::size_t entries = 0;
    for (auto _ : state) {
        // A fresh dictionary for each iteration, so every load starts empty; its destruction falls
        // inside the timing as well.
        Dictionary dictionary;
        dictionary.Load(file);
        entries = dictionary.words.size();
        benchmark::DoNotOptimize(entries);
    }
    // Throughput is the file size times the iterations, for example 45 MB read three times counts
    // as 135 MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * QFile(file).size());
    state.counters["entries"] = static_cast<double>(entries);
    // The peak covers the whole process so far, including anything an earlier benchmark allocated.
    state.counters["peak_MB"] = peakMemoryMegabytes();
}
BENCHMARK(Load)->Unit(benchmark::kMillisecond);

void AnalysePastedText(benchmark::State& state) {
    const Dictionary& dictionary = loadedDictionary();
    // Seed 2 makes the text differ from the seed-1 dictionary; the argument is the length in
    // letters, 20,000 or 100,000.
    const QString text = DictionaryGenerator(2).pastedText(state.range(0));
    CountingLineList out;
    for (auto _ : state)
        dictionary.Translate(text, out, true);
    state.counters["lines"] = static_cast<double>(out.items);
}
BENCHMARK(AnalysePastedText)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

void AnalyseTypedWord(benchmark::State& state) {
    const Dictionary& dictionary = loadedDictionary();
    const QString word = QStringLiteral("перепереводчик");
    CountingLineList out;
    for (auto _ : state)
        dictionary.Translate(word, out, true);
    state.counters["lines"] = static_cast<double>(out.items);
}
BENCHMARK(AnalyseTypedWord)->Unit(benchmark::kMicrosecond);

// The first listing of a dictionary also sorts its keys; later ones reuse that order.
void FirstListing(benchmark::State& state) {
    CountingLineList out;
    for (auto _ : state) {
        // Loading and freeing are paused, so only ListAll is timed, each time on a dictionary that
        // has not been listed before.
        state.PauseTiming();
        auto dictionary = std::make_unique<Dictionary>();
        dictionary->Load(dictionaryFile());
        state.ResumeTiming();
        dictionary->ListAll(out);
        state.PauseTiming();
        dictionary.reset();
        state.ResumeTiming();
    }
    state.counters["units"] = static_cast<double>(out.units);
}
// Three iterations only, because every one reloads the whole file.
BENCHMARK(FirstListing)->Unit(benchmark::kMillisecond)->Iterations(3);

// Uses the shared dictionary, whose key order is reused once any listing has sorted it.
void Listing(benchmark::State& state) {
    const Dictionary& dictionary = loadedDictionary();
    CountingLineList out;
    for (auto _ : state)
        dictionary.ListAll(out);
    state.counters["units"] = static_cast<double>(out.units);
}
BENCHMARK(Listing)->Unit(benchmark::kMillisecond);

int loadOnce(const char* file) {
    QElapsedTimer timer;
    timer.start();
    Dictionary dictionary;
    dictionary.Load(QString::fromLocal8Bit(file));
    std::printf("load %.1f ms, %zu entries, peak memory %.1f MB\n",
                static_cast<double>(timer.nsecsElapsed()) / 1e6, dictionary.words.size(),
                peakMemoryMegabytes());
    return 0;
}

// The peak after a load and after the first key order (what opening the word list adds).
int orderOnce(const char* file) {
    Dictionary dictionary;
    dictionary.Load(QString::fromLocal8Bit(file));
    const double loaded = peakMemoryMegabytes();
    QElapsedTimer timer;
    timer.start();
    const std::clock_t processor = std::clock(); // on Linux, all threads: less swayed by other work
    dictionary.words.prepareKeyOrder();
    // Processor ticks turned into milliseconds: 250,000 ticks at 1,000,000 per second give 250 ms.
    const double used = static_cast<double>(std::clock() - processor) * 1000 / CLOCKS_PER_SEC;
    const double ordered = peakMemoryMegabytes();
    std::printf(
        "key order %.1f ms (processor %.1f ms); peak memory %.1f MB loaded, %.1f MB ordered (+%.1f %%)\n",
        static_cast<double>(timer.nsecsElapsed()) / 1e6, used, loaded, ordered, (ordered / loaded - 1) * 100);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Matches only exactly two arguments; anything else goes on to Google Benchmark's own parsing.
    if (argc == 3 && std::strcmp(argv[1], "--load-once") == 0)
        return loadOnce(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--order-once") == 0)
        return orderOnce(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
