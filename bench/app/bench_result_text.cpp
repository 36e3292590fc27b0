// What a screen reader's queries cost on the result area holding the listing of a large
// dictionary: a character, a word, a line, a range, the count, the caret moved far away, a
// character's place. The dictionary is made from seed 1 with VYAZ_BENCH_ENTRIES entries
// (1,000,000). "whole text" is what one query would cost if each copied the text.
// Runs on the offscreen platform.
#include "AccessibleInterfaces.h"
#include "Dictionary.h"
#include "DictionaryGenerator.h"
#include "ResultView.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// The listed result view, its accessible text interface, and the character count read once so that
// the benchmarks can use it as their range of offsets.
struct ListedArea {
    std::unique_ptr<ResultView> view;
    QAccessibleTextInterface* text = nullptr;
    int count = 0;
};

// Made on first use; let go in main() while the application object still exists.
std::unique_ptr<ListedArea> shownArea;

// Builds the area on the first call and hands back the same one afterwards, so generating and
// listing the dictionary is never timed.
ListedArea& listedArea() {
    if (shownArea)
        return *shownArea;
    shownArea = [] {
        const char* entries = std::getenv("VYAZ_BENCH_ENTRIES");
        // Without the variable, a million entries are generated.
        const std::size_t count = entries ? std::strtoull(entries, nullptr, 10) : 1000000;
        // The temporary folder and its file are removed when this lambda returns, after the
        // dictionary has already been loaded from it.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("bench.vzn"));
        QFile out(path);
        const QByteArray bytes = DictionaryGenerator(1).dictionary(count);
        // Aborts when the file cannot be opened or is only partly written.
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            std::abort();
        // Closing flushes the bytes before Load reads the file.
        out.close();
        Dictionary dictionary;
        dictionary.Load(path);

        // Runs before the query at the end of this lambda, so the interface asked for the view is
        // taken after the installation.
        installAccessibleInterfaces();
        auto made = std::make_unique<ListedArea>();
        made->view = std::make_unique<ResultView>();
        // Gives the view a size and shows it, so line and rectangle queries work on a laid-out
        // widget.
        made->view->resize(600, 400);
        made->view->show();
        dictionary.ListAll(made->view->Lines());
        made->text = QAccessible::queryAccessibleInterface(made->view.get())->textInterface();
        made->count = made->text->characterCount();
        return made;
    }();
    return *shownArea;
}

// Offsets spread over the whole text, the same on every run.
class Offsets {
  public:
    // The bounds are inclusive, so every character offset from 0 to count − 1 can be picked; the
    // fixed seed below gives the same sequence on every run.
    explicit Offsets(int count) : pick_(0, count - 1) {}
    int next() { return pick_(engine_); }

  private:
    std::mt19937 engine_{1};
    std::uniform_int_distribution<int> pick_;
};

// Shared by the character, word and line benchmarks; start and end receive the bounds of each
// answer and are not checked.
void textAt(benchmark::State& state, QAccessible::TextBoundaryType boundary) {
    ListedArea& area = listedArea();
    Offsets offsets(area.count);
    int start = 0;
    int end = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(area.text->textAtOffset(offsets.next(), boundary, &start, &end));
    state.counters["characters"] = area.count;
}

void BM_CharacterAtOffset(benchmark::State& state) {
    textAt(state, QAccessible::CharBoundary);
}
void BM_WordAtOffset(benchmark::State& state) {
    textAt(state, QAccessible::WordBoundary);
}
void BM_LineAtOffset(benchmark::State& state) {
    textAt(state, QAccessible::LineBoundary);
}

void BM_LineAfterOffset(benchmark::State& state) {
    ListedArea& area = listedArea();
    Offsets offsets(area.count);
    int start = 0;
    int end = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            area.text->textAfterOffset(offsets.next(), QAccessible::LineBoundary, &start, &end));
}

void BM_HundredCharacters(benchmark::State& state) {
    ListedArea& area = listedArea();
    // The largest `from` is count − 101, so `from + 100` stays inside the text: with 1,000
    // characters, `from` is at most 899 and the range ends at 999.
    Offsets offsets(area.count - 100);
    for (auto _ : state) {
        const int from = offsets.next();
        benchmark::DoNotOptimize(area.text->text(from, from + 100));
    }
}

void BM_CharacterCount(benchmark::State& state) {
    ListedArea& area = listedArea();
    for (auto _ : state)
        benchmark::DoNotOptimize(area.text->characterCount());
}

// Only the move is timed; there is no result to keep.
void BM_CaretMovedFarAway(benchmark::State& state) {
    ListedArea& area = listedArea();
    Offsets offsets(area.count);
    for (auto _ : state)
        area.text->setCursorPosition(offsets.next());
}

void BM_CharacterRectAtTheCaret(benchmark::State& state) {
    ListedArea& area = listedArea();
    // The caret is placed in the middle once, then the rectangle of the character under it is
    // queried on every iteration.
    area.text->setCursorPosition(area.count / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(area.text->characterRect(area.count / 2));
}

// Copies the full text on every iteration; this is reported in milliseconds because it is far
// slower than the other queries.
void BM_WholeText(benchmark::State& state) {
    ListedArea& area = listedArea();
    for (auto _ : state)
        benchmark::DoNotOptimize(area.text->text(0, area.count));
}

} // namespace

BENCHMARK(BM_CharacterAtOffset);
BENCHMARK(BM_WordAtOffset);
BENCHMARK(BM_LineAtOffset);
BENCHMARK(BM_LineAfterOffset);
BENCHMARK(BM_HundredCharacters);
BENCHMARK(BM_CharacterCount);
BENCHMARK(BM_CaretMovedFarAway);
BENCHMARK(BM_CharacterRectAtTheCaret);
BENCHMARK(BM_WholeText)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Set before QApplication is built, because the platform is chosen when it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Runs after Shutdown, so no benchmark can still reach the area.
    shownArea.reset();
    return 0;
}
