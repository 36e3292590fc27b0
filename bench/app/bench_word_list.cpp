// Times the word list on a large dictionary: opening it, following the word field key by key,
// and a search in the meanings until its first matches and its whole result are shown; and the
// process's peak memory before the list opened and after the searches.
//
//   bench_word_list <dictionary file> [word] [text...]
//
// The file is used as the Slavic-words dictionary; the other two come from data/. Runs on any Qt
// platform; use QT_QPA_PLATFORM=offscreen or xvfb-run.

#include "Application.h"
#include "BenchWindow.h"
#include "MainForm.h"
#include "ProcessIO.h"
#include "WindowSet.h"
#include "WordEdit.h"
#include "WordList.h"
#include "WordListWindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {
double millisecondsSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Time from a command until the events it queued (the list's repaint among them) are handled
// and `done` holds.
double until(const std::function<void()>& command, const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    command();
    bool answered = false;
    QTimer::singleShot(0, Form1, [&] { answered = true; });
    while (!answered || !done())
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
        std::fprintf(stderr, "usage: bench_word_list <dictionary file> [word] [text...]\n");
        return 2;
    }
    const QString word = arguments.value(2, QStringLiteral("перепроверяемость"));
    QStringList texts = arguments.mid(3);
    if (texts.isEmpty())
        texts = {QStringLiteral("свет"), QStringLiteral("вода"), QStringLiteral("ладеписье")};

    QTemporaryDir folder;
    if (!enterDictionaryFolder(folder, arguments.at(1)))
        return 1;
    // The splash would hold the start for two seconds.
    SplashAnswerer splashCloser;
    WindowSet windows;
    Form1->show();
    splashCloser.stop();
    Form1->sEdit1->setFocus();
    const double peakBefore = peakMemoryMegabytes();
    std::printf("entries in the Slavic dictionary: %zu\n", Form1->dictionaries[0].words.size());

    const double openMs = until([] { Form1->wordList->setOpen(true); }, [] { return true; });
    std::printf("open the list (first time: sorts the keys):  %8.1f ms\n", openMs);
    WordListWindow* list = Form1->wordList->window();
    const double againMs = until(
        [] {
            Form1->wordList->setOpen(false);
            Form1->wordList->setOpen(true);
        },
        [] { return true; });
    std::printf("close and open it again:                     %8.1f ms\n", againMs);

    double worstKeyMs = 0;
    double totalMs = 0;
    for (QChar letter : word) {
        const double keyMs = until(
            [letter] {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(letter));
                QCoreApplication::sendEvent(Form1->sEdit1, &press);
            },
            [] { return true; });
        worstKeyMs = std::max(worstKeyMs, keyMs);
        totalMs += keyMs;
    }
    std::printf("type \"%s\" with the list open, %lld keys: worst key %.2f ms, mean %.2f ms\n",
                qPrintable(word), static_cast<long long>(word.size()), worstKeyMs,
                totalMs / double(word.size()));

    const auto* status = list->findChild<QLabel*>(QStringLiteral("WordListStatus"));
    const auto rows = [list] { return list->listView()->model()->rowCount(); };
    for (const QString& text : texts) {
        list->searchBox()->clear();
        QElapsedTimer clock;
        clock.start();
        list->searchBox()->setText(text);
        // The status says "Ищу…" until the first part is shown, "Найдено пока" while the rest is
        // looked for.
        double firstMs = -1;
        while (!status->text().startsWith(QStringLiteral("Найдено:")) &&
               status->text() != QStringLiteral("Ничего не найдено")) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (firstMs < 0 && status->text() != QStringLiteral("Ищу…"))
                firstMs = millisecondsSince(clock);
        }
        const double wholeMs = millisecondsSince(clock);
        std::printf("search \"%s\" in the meanings: its first part shown %.1f ms, all %d found %.1f ms\n",
                    qPrintable(text), firstMs < 0 ? wholeMs : firstMs, rows(), wholeMs);
    }
    const double peakAfter = peakMemoryMegabytes();
    std::printf("peak memory: %.1f MB loaded, %.1f MB with the list and its searches (%.1f %%; its first "
                "opening sorts the keys, as the first listing does)\n",
                peakBefore, peakAfter, 100.0 * (peakAfter / peakBefore - 1.0));
    Form1->N01->trigger();
    std::printf("peak memory after listing the dictionary in the result area: %.1f MB\n",
                peakMemoryMegabytes());
    return 0;
}
