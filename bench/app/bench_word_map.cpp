// What the word map costs: laying out and painting a 30-letter word with every piece known, and
// a 20,000-letter word with thousands of bars, of which only the part on screen is painted.
// Goals: the short word laid out and painted in 2 ms; the long one laid out in 50 ms and each
// paint of what shows in 8 ms.

#include "Application.h"
#include "WordMap.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {
// Every piece of the word known, by start and then by length, as the analysis gives them.
std::vector<AnalysisLine> everyPiece(const QString& word, qsizetype longest) {
    std::vector<AnalysisLine> lines;
    lines.push_back({0, word.size(), word + QStringLiteral(" - целое")});
    for (qsizetype start = 0; start < word.size(); ++start) {
        for (qsizetype length = 1; length <= std::min(longest, word.size() - start); ++length) {
            if (length != word.size())
                lines.push_back({start, length, word.mid(start, length) + QStringLiteral(" - часть")});
        }
    }
    return lines;
}

QString letters(qsizetype count) {
    const QString alphabet = QStringLiteral("абвгдежзиклмнопрстуфхцчшщыэюя");
    QString word;
    for (qsizetype i = 0; i < count; ++i)
        word.append(alphabet[(i * 7 + i / 13) % alphabet.size()]);
    return word;
}

// A long word whose pieces are a few per letter, as a real dictionary's are, and the word itself.
std::vector<AnalysisLine> somePieces(const QString& word) {
    std::vector<AnalysisLine> lines;
    lines.push_back({0, word.size(), word + QStringLiteral(" - целое")});
    for (qsizetype start = 0; start < word.size(); ++start) {
        for (const qsizetype length : {1, 3, 6}) {
            if ((start + length) % 5 != 0 && start + length <= word.size())
                lines.push_back({start, length, word.mid(start, length) + QStringLiteral(" - часть")});
        }
    }
    return lines;
}

struct MapOnScreen {
    MapOnScreen() {
        map.resize(600, map.preferredHeight());
        map.setAttribute(Qt::WA_DontShowOnScreen);
        map.show();
    }
    void paint() {
        QPainter painter(&picture);
        map.viewport()->render(&painter);
    }
    WordMap map;
    QImage picture{600, 120, QImage::Format_ARGB32_Premultiplied};
};

void ShortWordLayoutAndPaint(benchmark::State& state) {
    MapOnScreen screen;
    const QString word = letters(30);
    const std::vector<AnalysisLine> lines = everyPiece(word, 30);
    for (auto _ : state) {
        screen.map.setAnalysis(word, lines);
        screen.paint();
    }
    state.counters["bars"] = static_cast<double>(lines.size());
    state.counters["rows"] = screen.map.layout().rowCount;
}
BENCHMARK(ShortWordLayoutAndPaint)->Unit(benchmark::kMillisecond);

void LongWordLayout(benchmark::State& state) {
    MapOnScreen screen;
    const QString word = letters(20000);
    const std::vector<AnalysisLine> lines = somePieces(word);
    for (auto _ : state)
        screen.map.setAnalysis(word, lines);
    state.counters["bars"] = static_cast<double>(lines.size());
    state.counters["rows"] = screen.map.layout().rowCount;
}
BENCHMARK(LongWordLayout)->Unit(benchmark::kMillisecond);

// Paints at the middle of the word: bars that start far to the left are never looked at.
void LongWordPaintVisible(benchmark::State& state) {
    MapOnScreen screen;
    const QString word = letters(20000);
    screen.map.setAnalysis(word, somePieces(word));
    screen.map.setCurrentBar(screen.map.barCount() / 2);
    for (auto _ : state)
        screen.paint();
}
BENCHMARK(LongWordPaintVisible)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv) {
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
