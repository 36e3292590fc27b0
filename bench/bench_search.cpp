// The word list's and the searches' benchmark on a large dictionary (VYAZ_BENCH_FILE, or one made
// from seed 1 with VYAZ_BENCH_ENTRIES entries, 1,000,000): the prefix ranges that follow each
// keystroke, and the search in the meanings, whole and its first 50 matches, on a dictionary
// whose key order is made (the list shows it before a search starts).
#include "Dictionary.h"
#include "DictionaryGenerator.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

const Dictionary& loadedDictionary() {
    static QTemporaryDir folder;
    static const auto dictionary = [] {
        QString path;
        if (const char* given = std::getenv("VYAZ_BENCH_FILE")) {
            path = QString::fromLocal8Bit(given);
        } else {
            const char* entries = std::getenv("VYAZ_BENCH_ENTRIES");
            path = folder.filePath(QStringLiteral("bench.vzn"));
            QFile out(path);
            const QByteArray bytes =
                DictionaryGenerator(1).dictionary(entries ? std::strtoull(entries, nullptr, 10) : 1000000);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                std::abort();
        }
        auto loaded = std::make_unique<Dictionary>();
        loaded->Load(path);
        loaded->words.prepareKeyOrder();
        return loaded;
    }();
    return *dictionary;
}

// The texts searched for: common, less common and rare in the generated meanings.
const QString kTexts[] = {QStringLiteral("свет"), QStringLiteral("вода"), QStringLiteral("ладеписье")};

// Every keystroke of a word typed into the word field: the ranges of the keys it begins.
void PrefixFollow(benchmark::State& state) {
    const Dictionary& dictionary = loadedDictionary();
    const QString word = QStringLiteral("переселение");
    std::size_t shown = 0;
    for (auto _ : state) {
        for (qsizetype typed = 1; typed <= word.size(); ++typed)
            for (const auto& [first, last] : dictionary.words.prefixRangesAlike(word.first(typed)))
                shown += last - first;
        benchmark::DoNotOptimize(shown);
    }
    state.counters["per_keystroke_us"] =
        benchmark::Counter(static_cast<double>(word.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert,
                           benchmark::Counter::kIs1000);
}
BENCHMARK(PrefixFollow)->Unit(benchmark::kMicrosecond);

void SearchMeanings(benchmark::State& state) {
    const Dictionary& dictionary = loadedDictionary();
    const QString& text = kTexts[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state)
        found = dictionary.words.search(text, WordIndex::InMeanings).size();
    state.SetLabel(text.toStdString());
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(SearchMeanings)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// What the list shows at once: the first 50 matches among the first 16,384 words, as it asks.
void SearchFirst50(benchmark::State& state) {
    const Dictionary& dictionary = loadedDictionary();
    const QString& text = kTexts[state.range(0)];
    std::size_t found = 0;
    for (auto _ : state)
        found = dictionary.words.searchFirst(text, WordIndex::InMeanings, 50, 1 << 14).size();
    state.SetLabel(text.toStdString());
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(SearchFirst50)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
