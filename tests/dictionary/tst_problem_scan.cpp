// Where the problem scan places each problem and warning of small files, and that its first
// problem is always the loader's: the reference's message for every file of the loader's corpus.
#include "EncodedFiles.h"
#include "ProblemScan.h"
#include "ReferenceDictionary.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// A problem or warning as "LINE:COLUMN kind", the kind being the message's first word that
// tells them apart.
QStringList placesOf(const ProblemScanResult& result) {
    QStringList places;
    for (const DictionaryProblem& problem : result.problems) {
        static const char* const kinds[] = {"header", "version", "delimiter", "empty",
                                            "space",  "meaning", "repeat"};
        QString place = QString::number(problem.line) + u':' + QString::number(problem.column) + u' ' +
                        QLatin1String(kinds[static_cast<int>(problem.kind)]);
        if (problem.kind == DictionaryProblem::Kind::RepeatedWord)
            place += QStringLiteral(" of ") + QString::number(problem.firstLine) + u':' +
                     QString::number(problem.firstColumn);
        places += place;
    }
    for (const DictionaryWarning& warning : result.warnings)
        places += QString::number(warning.line) + u':' + QString::number(warning.column) +
                  QStringLiteral(" warning ") + warning.text.section(u' ', 0, 3);
    return places;
}

const QString header = QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n");

} // namespace

class TestProblemScan : public QObject {
    Q_OBJECT

  private slots:
    void places_data();
    void places();
    void firstProblemIsTheLoaders();
};

void TestProblemScan::places_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QStringList>("expected");

    const auto rows = [](const char* name, const QByteArray& file, bool all, const QStringList& expected) {
        QTest::newRow(name) << file << all << expected;
    };
    rows("good file", windows1251File(header + ";кот;cat\r\n;дом;house\r\n"), true, {});
    rows("empty file", QByteArray(), false, {"1:1 header"});
    rows("three lines", "Vyaznoslov\n1\n;\n", false, {"4:1 header"});
    rows("bad magic", "vyaznoslov\n1\n;\n;a;b\n", false, {"1:1 header"});
    rows("bad version", "Vyaznoslov\n-1\n;\n;a;b\n", false, {"2:1 version"});
    rows("bad delimiter", "Vyaznoslov\n1\n; \n;a;b\n", false, {"3:1 delimiter"});
    rows("CR LF, each problem", (header + ";a;x\r\n;;y\r\n;b c;z\r\n;A;w\r\n;e").toLatin1(), true,
         {"5:2 empty", "6:2 space", "7:2 repeat of 4:2", "8:2 meaning"});
    rows("without --all only the first", (header + ";a;x\r\n;;y\r\n;b c;z\r\n").toLatin1(), false,
         {"5:2 empty"});
    rows("LF and a lone CR", "Vyaznoslov\n1\n;\n;a;x\r;b;y\n;A;z\n", true, {"6:2 repeat of 4:2"});
    rows("problem on the last line without a line end", "Vyaznoslov\n1\n;\n;a;x\n;a;y", true,
         {"5:2 repeat of 4:2"});
    rows("empty word after a final delimiter", "Vyaznoslov\n1\n;\n;a;x;\n", true, {"4:6 empty"});
    rows("word running over a line end", "Vyaznoslov\n1\n;\n;ab\ncd;x\n", true, {"4:2 space"});
    // The quoted meaning swallows the next delimiter and the line end, so "b" has no meaning.
    rows("quoted item over lines", "Vyaznoslov\n1\n;\n;a;\"x;\n\";b\n", true, {"5:3 meaning"});
    rows("quoted word with doubled marks repeats", "Vyaznoslov\n1\n;\n;\"a\"\"b\";x\n;A\"B;y\n", true,
         {"5:2 repeat of 4:2"});
    rows("UTF-8 with BOM counts characters", utf8File(header + ";ёлка;x;ёлка;y\r\n"), true,
         {"4:9 repeat of 4:2"});
    rows("UTF-16 little-endian", utf16File(header + ";кот;x\r\n;КОТ;y\r\n", false), true,
         {"5:2 repeat of 4:2"});
    rows("UTF-16 big-endian", utf16File(header + ";кот;x\r\n;;y\r\n", true), true, {"5:2 empty"});
    rows("a surrogate pair is one column",
         utf16File(header + QString::fromUtf16(u";\U0001F600;x;a b;y"), false), true, {"4:6 space"});
    rows("windows-1251", windows1251File(header + ";Кот;x;кот;y\r\n"), true, {"4:8 repeat of 4:2"});
    // With a caret as the delimiter every line end separates items too.
    rows("caret delimiter", "Vyaznoslov\n1\n^\n^a^x\n^^y\n", true, {"5:1 empty", "5:3 meaning"});
    // Meanings longer than the sixteen bytes (or eight UTF-16 units) passed at once.
    const QString longLine = header + QStringLiteral(";a;") + QString(37, u'x') + QStringLiteral(";b;") +
                             QString(20, u'я') + QStringLiteral("\r\n;c d;z\r\n");
    rows("long meanings, windows-1251", windows1251File(longLine), true, {"5:2 space"});
    rows("long meanings, UTF-16", utf16File(longLine, false), true, {"5:2 space"});
    rows("long meaning, caret delimiter", "Vyaznoslov\n1\n^\n^a^" + QByteArray(30, 'x') + "\n^^y\n", true,
         {"5:1 empty", "5:3 meaning"});

    rows("UTF-8 without a byte-order mark", (header + ";a;x\r\n;дом;y\r\n").toUtf8(), false,
         {"5:2 warning the file has no"});
    rows("control character", (header + ";a\tb;x\r\n").toLatin1(), false,
         {"4:3 warning the word (a\tb) holds"});
    rows("Latin o in a Cyrillic word", utf8File(header + ";дoм;x\r\n"), false,
         {"4:2 warning the word (дoм) mixes"});
    rows("е and ё", utf8File(header + ";ёж;x\r\n;еж;y\r\n"), false, {"4:2 warning the word (ёж) differs"});
    rows("е and ё with --all", utf8File(header + ";ёж;x\r\n;еж;y;a;z;A;q\r\n"), true,
         {"5:11 repeat of 5:7", "4:2 warning the word (ёж) differs"});
}

void TestProblemScan::places() {
    QFETCH(QByteArray, file);
    QFETCH(bool, all);
    QFETCH(QStringList, expected);
    QCOMPARE(placesOf(scanDictionaryProblems(file, ProblemScanOptions{all, true, {}})), expected);
}

// The loader's corpus holds every kind of file the fuzzer found: for each, the scan's first
// problem is the message of the plain reference, and a file the reference loads has none.
void TestProblemScan::firstProblemIsTheLoaders() {
    // With its drive where paths have one.
    const QDir corpus(QDir(QStringLiteral(VYAZ_LOADER_CORPUS)).canonicalPath());
    const QStringList names = corpus.entryList(QDir::Files);
    QVERIFY(names.size() > 10);
    const QByteArray separator("\xFF\x00\xFF\x00", 4);
    for (const QString& name : names) {
#ifdef Q_OS_WIN
        if (name.startsWith(QStringLiteral("nul."))) // a device's name on Windows, no file's
            continue;
#endif
        QFile file(corpus.filePath(name));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName() + u' ' + file.errorString()));
        const QByteArray input = file.readAll();
        QList<QByteArray> files;
        qsizetype from = 0;
        for (qsizetype at; (at = input.indexOf(separator, from)) >= 0; from = at + separator.size())
            files.append(input.mid(from, at - from));
        files.append(input.mid(from));
        for (const QByteArray& bytes : files) {
            ReferenceDictionary reference;
            const std::optional<QString> error = reference.load(bytes);
            for (const bool all : {false, true}) {
                const ProblemScanResult scan =
                    scanDictionaryProblems(bytes, ProblemScanOptions{all, false, {}});
                const QString first = scan.problems.empty() ? QString() : scan.problems.front().message;
                if (first != error.value_or(QString()))
                    QFAIL(qPrintable(name + QStringLiteral(": the scan says «") + first +
                                     QStringLiteral("», the loader «") + error.value_or(QString()) + u'»'));
            }
        }
    }
}

QTEST_APPLESS_MAIN(TestProblemScan)
#include "tst_problem_scan.moc"
