// The engine's second threads: what a job throws reaches the thread that waits for it, and a
// loaded dictionary answers several threads at once (run under ThreadSanitizer in the tsan build).
#include "BesideJob.h"
#include "Dictionary.h"
#include "EncodedFiles.h"
#include "RecordingLineList.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <new>
#include <stdexcept>
#include <thread>

namespace {
// Writes the fixture as words.vzn in the given folder and returns its path. A failed open or a
// short write stops the whole run through qFatal, so no test ever loads a partial file.
QString writeFile(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("words.vzn"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}
} // namespace

// Two checks on the engine's threads: how a job's failure travels to its waiter, and concurrent
// reading of one loaded Dictionary.
class ThreadsTest : public QObject {
    Q_OBJECT

  private slots:
    void jobFailureReachesWaiter_data();
    void jobFailureReachesWaiter();
    void readersAtOnce();
};

// Rows vary where the job runs and what it throws. By the check at the end of the test, a
// worthAThread of 0 puts the job on a second thread and 2 keeps it on the caller's own thread.
void ThreadsTest::jobFailureReachesWaiter_data() {
    QTest::addColumn<std::size_t>("worthAThread");
    QTest::addColumn<bool>("outOfMemory");
    QTest::newRow("second thread, out of memory") << std::size_t{0} << true;
    QTest::newRow("second thread, other error") << std::size_t{0} << false;
    QTest::newRow("caller's thread, out of memory") << std::size_t{2} << true;
}

void ThreadsTest::jobFailureReachesWaiter() {
    QFETCH(std::size_t, worthAThread);
    QFETCH(bool, outOfMemory);
    const std::thread::id caller = std::this_thread::get_id();
    std::thread::id ranOn;
    // Records its thread before throwing, so ranOn is set whichever exception the row asks for;
    // the lambda captures by reference, so the write lands in the test's own variable.
    const auto job = [&] {
        ranOn = std::this_thread::get_id();
        if (outOfMemory)
            throw std::bad_alloc();
        throw std::runtime_error("job failed");
    };
    bool caught = false;
    // Construction and wait share one try, so the exception is caught whether it surfaces while
    // the job is started or while it is awaited.
    try {
        BesideJob beside(1, worthAThread, job);
        beside.wait();
    } catch (const std::bad_alloc&) {
        caught = outOfMemory;
    } catch (const std::runtime_error& error) {
        caught = !outOfMemory && QByteArray(error.what()) == "job failed";
    }
    QVERIFY(caught);
    // The job ran on the caller's thread exactly when worthAThread is above 1.
    QCOMPARE(ranOn == caller, worthAThread > 1);
}

// Two threads walking and listing a fresh load both ask for the key order first: it is sorted
// once and both see all of it.
void ThreadsTest::readersAtOnce() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString text = QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n");
    // Keys are written from w500 down to w1, so the file's order is not the sorted order and the
    // key order has to be built after the load.
    for (int i = 500; i > 0; --i)
        text += QStringLiteral(";w%1;v%1\r\n").arg(i);
    Dictionary dictionary;
    dictionary.Load(writeFile(dir, windows1251File(text)), LoadOptions{0, 0});

    std::array<QStringList, 2> keys;
    std::array<std::thread, 2> readers;
    for (std::size_t r = 0; r < readers.size(); ++r) {
        // Each reader captures r by value and appends only to its own slot of keys, so the two
        // threads never write the same list.
        readers[r] = std::thread([&dictionary, &keys, r] {
            dictionary.words.forEach(
                [&keys, r](QStringView key, QStringView) { keys[r].append(key.toString()); });
            RecordingLineList pieces;
            // The translation's pieces are discarded: the call only adds lookups running alongside
            // the other reader's walk.
            dictionary.Translate(QStringLiteral("w123w45"), pieces, true);
        });
    }
    for (std::thread& reader : readers)
        reader.join();
    // Both lists are whole, equal and sorted, so neither reader saw a partly built key order.
    QCOMPARE(keys[0].size(), 500);
    QCOMPARE(keys[1], keys[0]);
    QVERIFY(std::is_sorted(keys[0].begin(), keys[0].end()));
}

QTEST_GUILESS_MAIN(ThreadsTest)
#include "tst_threads.moc"
