// Times the main window on a large dictionary: listing it into the result area, how soon the
// window answers again, scrolling the listing, and analysing a word as it is typed.
//
//   bench_main_window <dictionary file> [word]
//
// The file is used as the Slavic-words dictionary (make one with vyaz_make_dictionary); the other
// two come from data/. Runs on any Qt platform; use QT_QPA_PLATFORM=offscreen or xvfb-run.

#include "Application.h"
#include "BenchWindow.h"
#include "MainForm.h"
#include "ResultView.h"
#include "WindowSet.h"
#include "WordEdit.h"
#include "WordMapBinding.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
double millisecondsSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Time from a command until the result area has painted what it asked for and the window
// handles the next event: the command itself, the paint, and whatever else it queued. The
// window paints as it does for a user, in one pass with everything else that changed; forcing
// the area to paint on its own would paint the window behind it twice.
double untilResponsive(const std::function<void()>& command) {
    static PaintCounter areaPaints(Form1->Memo1->viewport());
    const int paintsBefore = areaPaints.paints;
    QElapsedTimer clock;
    clock.start();
    command();
    bool answered = false;
    QTimer::singleShot(0, Form1, [&] { answered = true; });
    while (!answered || (areaPaints.paints == paintsBefore && clock.elapsed() < 1000))
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return millisecondsSince(clock);
}
} // namespace

int main(int argc, char** argv) {
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench_main_window <dictionary file> [word]\n");
        return 2;
    }
    const QString word = arguments.value(2, QStringLiteral("перепроверяемость"));

    QTemporaryDir folder;
    if (!enterDictionaryFolder(folder, arguments.at(1)))
        return 1;

    // The splash would hold the start for two seconds.
    SplashAnswerer splashCloser;

    WindowSet windows;
    Form1->resize(600, 500);
    QElapsedTimer clock;
    clock.start();
    Form1->show();
    const double startMs = millisecondsSince(clock);
    splashCloser.stop();
    std::printf("entries in the Slavic dictionary: %zu\n", Form1->dictionaries[0].words.size());
    std::printf("start-up (load three dictionaries, show):   %8.1f ms\n", startMs);

    // The listing's two halves: the engine building the text, the result area taking it.
    class KeptItem : public LineList {
      public:
        void Clear() override { item.clear(); }
        void Add(const QString& text) override { item = text; }
        QString item;
    } kept;
    clock.restart();
    Form1->dictionaries[0].ListAll(kept);
    std::printf("engine alone: list dictionary 0:             %8.1f ms  (%lld characters)\n",
                millisecondsSince(clock), static_cast<long long>(kept.item.size()));
    clock.restart();
    Form1->Memo1->Lines().Clear();
    Form1->Memo1->Lines().Add(kept.item);
    std::printf("result area alone: take the listing:         %8.1f ms\n", millisecondsSince(clock));
    kept.item.clear();

    for (int run = 1; run <= 3; ++run) {
        const double listMs = untilResponsive([] { Form1->N01->trigger(); });
        std::printf("list dictionary 0, run %d, until responsive: %8.1f ms  (%d lines)\n", run, listMs,
                    Form1->Memo1->lineCount());
    }
    const double endMs = untilResponsive([] {
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(Form1->Memo1, &end);
    });
    std::printf("scroll the listing to its end:               %8.1f ms\n", endMs);
    const double middleMs = untilResponsive([] {
        QScrollBar* bar = Form1->Memo1->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
    });
    std::printf("drag the scroll bar to the middle:           %8.1f ms\n", middleMs);
    const double selectMs = untilResponsive([] {
        QKeyEvent all(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QCoreApplication::sendEvent(Form1->Memo1, &all);
    });
    std::printf("select the whole listing:                    %8.1f ms\n", selectMs);

    // Typing the word from an empty field, with the map off and with it on, in turns so that
    // both meet the same load of a shared machine.
    struct Typing {
        double worstKeyMs = 0;
        double totalMs = 0;
        int keys = 0;
    };
    const auto typeWord = [&word](Typing& typing) {
        Form1->sCheckBox1->setChecked(true);
        Form1->sEdit1->clear();
        Form1->sPageControl1->setCurrentIndex(0);
        for (QChar letter : word) {
            const double keyMs = untilResponsive([letter] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QCoreApplication::sendEvent(Form1->sEdit1, &press);
            });
            typing.worstKeyMs = std::max(typing.worstKeyMs, keyMs);
            typing.totalMs += keyMs;
            ++typing.keys;
        }
    };
    Typing mapOff;
    Typing mapOn;
    constexpr int rounds = 10;
    for (int round = 0; round < rounds; ++round) {
        Form1->wordMap->setOn(false);
        typeWord(mapOff);
        Form1->wordMap->setOn(true);
        typeWord(mapOn);
    }
    for (const auto& [typing, how] : {std::pair{&mapOff, ""}, std::pair{&mapOn, ", word map on"}})
        std::printf(
            "type \"%s\" with pieces, %lld keys%s: worst key %.2f ms, mean %.2f ms, %d result lines\n",
            qPrintable(word), static_cast<long long>(word.size()), how, typing->worstKeyMs,
            typing->totalMs / typing->keys, Form1->Memo1->lineCount());
    std::printf("a key with the word map on costs %.2f times a key with it off\n",
                mapOn.totalMs / mapOff.totalMs);
    return 0;
}
