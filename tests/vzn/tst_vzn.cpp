// Runs the real vzn binary the way dictionary authors and scripts do, over small dictionary
// files that each test writes byte for byte.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// exitCode stays -1 and both streams stay empty when the process did not finish normally.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Expected messages are built as QString and turned into the UTF-8 bytes vzn is expected to print.
QByteArray utf8(const QString& text) {
    return text.toUtf8();
}

// The loader's own messages, as the desktop program shows them.
const QString missingFile = QStringLiteral("Не найден файл словаря.");
// Compared byte for byte, so the wording and the trailing space must match the program's text
// exactly.
const QString badMagic =
    QStringLiteral("Файл поврежден или не является словарем (первая строка - Vyaznoslov) минимум 4 стоки:) ");
// Holds a line feed: plain output prints it raw, while JSON output must escape it as \n.
const QString badVersion =
    QStringLiteral("В словаре во 2 строке должна быть версия словаря (целое число,больше ноля) \n"
                   "строка не может быть пустой или отрицательной.");
// Expected for duplicate.vzn: the word appears as its second occurrence spells it, in capitals,
// with the count 2.
const QString duplicateKot =
    QStringLiteral("В словаре присудствует дубликат слова(КОТ) - удалите его.\nОжидаемое слово по счету - 2");

// Writes the FF FE byte-order mark, then each UTF-16 code unit low byte first; units are copied
// one by one, so a lone surrogate reaches the file unchanged.
QByteArray utf16le(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar unit : text) {
        bytes.append(static_cast<char>(unit.unicode() & 0xFF));
        bytes.append(static_cast<char>(unit.unicode() >> 8));
    }
    return bytes;
}

} // namespace

// Each data-driven slot among check, lookup, list and search fills the four columns from
// addRunColumns, and runRow runs the binary for the current row.
class TestVzn : public QObject {
    Q_OBJECT

  private slots:
    // Runs once before all tests and writes every dictionary into dir_, which each run uses as its
    // working directory.
    void initTestCase();

    void check_data();
    void check() { runRow(); }
    void lookup_data();
    void lookup() { runRow(); }
    void list_data();
    void list() { runRow(); }
    void search_data();
    void search() { runRow(); }

    void wrongUsage_data();
    void wrongUsage();
    void wrongUsageQuotesArgument_data();
    void wrongUsageQuotesArgument();
    void help_data();
    void help();
    void version();

    void unreadableFile_data();
    void unreadableFile();
    void unwritableOutput();
    void bundledDictionaries();

  private:
    RunResult run(const QStringList& arguments, const QString& outputFile = {}) const;
    void writeFixture(const QString& name, const QByteArray& bytes) const;
    void addRunColumns();
    void runRow();

    // The temporary directory is removed with the test object, taking all written dictionaries
    // with it.
    QTemporaryDir dir_;
};

void TestVzn::initTestCase() {
    QVERIFY(dir_.isValid());
    // VZN_BINARY is a path string; the failure message shows it when the binary is absent.
    QVERIFY2(QFile::exists(QStringLiteral(VZN_BINARY)), VZN_BINARY);

    // The six entries of the analysis examples: "b" has an empty translation and "bc" one
    // over two lines.
    writeFixture("pieces.vzn", "Vyaznoslov\r\n1\r\n;\r\n;a;first;ab;second;abc;sixth;b;;bc;third\r\n"
                               "fourth;c;fifth\r\n");
    // windows-1251: ;Кот;cat / ;дом;house;мир;peace / world
    writeFixture("cyrillic.vzn", "Vyaznoslov\r\n3\r\n;\r\n;\xCA\xEE\xF2;cat\r\n"
                                 ";\xE4\xEE\xEC;house;\xEC\xE8\xF0;peace\r\nworld\r\n");
    // Its read permission is removed later, in unreadableFile.
    writeFixture("locked.vzn", "Vyaznoslov\n1\n;\n;a;b\n");
    // The fourth line has no delimiter, so the dictionary loads with 0 words.
    writeFixture("empty.vzn", "Vyaznoslov\n1\n;\nno delimiter at all\n");
    // A percent sign in a file name must be printed as is.
    writeFixture("per%2cent.vzn", "Vyaznoslov\n7\n;\n;x;y\n");
    // The magic word starts with a lowercase letter, so the first line fails the check.
    writeFixture("badmagic.vzn", "vyaznoslov\n1\n;\n;a;b\n");
    // A negative version on the second line fails the version check.
    writeFixture("badversion.vzn", "Vyaznoslov\n-1\n;\n;a;b\n");
    // windows-1251: ;кот;a;КОТ;b
    writeFixture("duplicate.vzn", "Vyaznoslov\n1\n;\n;\xEA\xEE\xF2;a;\xCA\xCE\xD2;b\n");
    // Outside text that looks like message placeholders: in a word, and in file names.
    writeFixture("percent-word.vzn", "Vyaznoslov\n1\n;\n;a%1;x;a%1;y\n");
    // Bad magic again, with placeholder-like text in the name.
    writeFixture("bad%1magic%2.vzn", "vyaznoslov\n1\n;\n;a;b\n");
    // A link named with placeholders that opens but cannot be read; unreadableFile uses it.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"),
                        QDir(dir_.path()).filePath(QStringLiteral("un%1read%2able.vzn"))));
    // UTF-16LE: е and ё, capitals, a meaning over two lines.
    writeFixture("yo.vzn", utf16le(QStringLiteral("Vyaznoslov\n1\n;\n;Ёлка;Зимнее дерево;ель;дерево;"
                                                  "свет;луч\nЗАРЯ ЕЩЁ;дом;жильё\n")));
    // UTF-16LE: one translation holds a lone surrogate, another a valid pair.
    writeFixture("surrogate.vzn",
                 utf16le(QStringLiteral("Vyaznoslov\n1\n;\n;x;a") + QChar(0xD800) + QStringLiteral("b;y;") +
                         QString::fromUtf16(u"\U0001F600") + QStringLiteral("\n")));
}

// A failed QVERIFY here marks the test failed but only returns from this helper, so initTestCase
// goes on to the next file.
void TestVzn::writeFixture(const QString& name, const QByteArray& bytes) const {
    QFile file(QDir(dir_.path()).filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // write returns the number of bytes written; comparing it to the size catches a short write.
    // The file closes when it goes out of scope.
    QCOMPARE(file.write(bytes), bytes.size());
}

// Starts vzn with the arguments and waits up to 60 seconds to start and 60 seconds to finish;
// optionally stdout is sent to outputFile.
RunResult TestVzn::run(const QStringList& arguments, const QString& outputFile) const {
    QProcess process;
    // Relative dictionary names in the arguments resolve inside dir_.
    process.setWorkingDirectory(dir_.path());
    // A non-UTF-8 locale: the word must still be read as UTF-8.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    // When stdout goes to a file, result.out stays empty.
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    // Under Wine the system fails to start a process now and then ("Internal error.", about one
    // run of this test in twenty) before the program runs at all: such a start is tried again.
    // A program that did run is never run twice.
    for (int attempt = 1;; ++attempt) {
        process.start(QStringLiteral(VZN_BINARY), arguments);
        // The loop stops once the process started, or failed for another reason, or on the third
        // attempt; after three failed starts, waitForFinished fails and an empty result is
        // returned.
        if (process.waitForStarted(60000) || process.error() != QProcess::FailedToStart || attempt == 3)
            break;
        qWarning("vzn %s: %s; starting it again", qPrintable(arguments.join(u' ')),
                 qPrintable(process.errorString()));
    }
    RunResult result;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        // Said on the test's output: the comparison then shows only an empty result.
        qWarning("vzn %s did not finish normally: %s (%s)", qPrintable(arguments.join(u' ')),
                 process.exitStatus() == QProcess::CrashExit ? "it crashed" : "it did not start or end",
                 qPrintable(process.errorString()));
        return result;
    }
    // QProcess keeps both streams buffered until they are read here, after the process has ended.
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// The columns' order must match the order in which each row streams its values.
void TestVzn::addRunColumns() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
}

// The outputs are compared before the exit code, so a mismatch shows the text first.
void TestVzn::runRow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const RunResult result = run(arguments);
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, exitCode);
}

void TestVzn::check_data() {
    addRunColumns();
    // pieces.vzn has six entries; the count is written with "words", while one entry gives "1
    // word".
    QTest::newRow("good plain") << QStringList{"check", "pieces.vzn"} << 0
                                << QByteArray("pieces.vzn: version 1, 6 words\n") << QByteArray();
    // One JSON object per file and line, with keys in the order file, ok, version, words.
    QTest::newRow("good json") << QStringList{"check", "--json", "pieces.vzn"} << 0
                               << QByteArray(R"({"file": "pieces.vzn", "ok": true, "version": 1, "words": 6})"
                                             "\n")
                               << QByteArray();
    QTest::newRow("windows-1251 file") << QStringList{"check", "cyrillic.vzn"} << 0
                                       << QByteArray("cyrillic.vzn: version 3, 3 words\n") << QByteArray();
    // An empty dictionary still passes with status 0.
    QTest::newRow("no entries") << QStringList{"check", "empty.vzn"} << 0
                                << QByteArray("empty.vzn: version 1, 0 words\n") << QByteArray();
    QTest::newRow("percent sign in file name")
        << QStringList{"check", "per%2cent.vzn"} << 0 << QByteArray("per%2cent.vzn: version 7, 1 word\n")
        << QByteArray();

    // In plain mode a loader error goes to stderr as the message and the file name in parentheses,
    // with status 1 and empty stdout.
    QTest::newRow("missing file plain")
        << QStringList{"check", "missing.vzn"} << 1 << QByteArray() << utf8(missingFile + " (missing.vzn)\n");
    // With --json the error is reported on stdout instead, and the option may come after the file.
    QTest::newRow("missing file json")
        << QStringList{"check", "missing.vzn", "--json"} << 1
        << utf8(R"({"file": "missing.vzn", "ok": false, "error": ")" + missingFile + "\"}\n") << QByteArray();
    // Errors with a position are prefixed with file:line:column; the magic word is checked at 1:1.
    QTest::newRow("bad magic keeps trailing space")
        << QStringList{"check", "badmagic.vzn"} << 1 << QByteArray()
        << utf8("badmagic.vzn:1:1: " + badMagic + "\n");
    // The raw line feed inside the message is printed as is, before the final one.
    QTest::newRow("bad version keeps line feed")
        << QStringList{"check", "badversion.vzn"} << 1 << QByteArray()
        << utf8("badversion.vzn:2:1: " + badVersion + "\n");
    // In JSON the line feed is escaped, and line and column follow the error field.
    QTest::newRow("bad version json escapes line feed")
        << QStringList{"check", "--json", "badversion.vzn"} << 1
        << utf8(QStringLiteral(R"({"file": "badversion.vzn", "ok": false, "error": ")") +
                QString(badVersion).replace("\n", "\\n") + "\", \"line\": 2, \"column\": 1}\n")
        << QByteArray();
    QTest::newRow("duplicate shows word as written")
        << QStringList{"check", "duplicate.vzn"} << 1 << QByteArray()
        << utf8("duplicate.vzn:4:8: " + duplicateKot + "\n");
    // The word is inserted into the message as written, so its %1 is not replaced later; column 8
    // is counted as in the row above.
    QTest::newRow("word with a percent sign in a message")
        << QStringList{"check", "percent-word.vzn"} << 1 << QByteArray()
        << utf8("percent-word.vzn:4:8: В словаре присудствует дубликат слова(a%1) - удалите его.\n"
                "Ожидаемое слово по счету - 2\n");
    QTest::newRow("percent signs in a missing file's name")
        << QStringList{"check", "gone %1 %2.vzn"} << 1 << QByteArray()
        << utf8(missingFile + " (gone %1 %2.vzn)\n");
    QTest::newRow("percent signs in a bad file's name")
        << QStringList{"check", "bad%1magic%2.vzn"} << 1 << QByteArray()
        << utf8("bad%1magic%2.vzn:1:1: " + badMagic + "\n");
    QTest::newRow("percent signs in a bad file's name json")
        << QStringList{"check", "--json", "bad%1magic%2.vzn"} << 1
        << utf8(R"({"file": "bad%1magic%2.vzn", "ok": false, "error": ")" + badMagic +
                R"(", "line": 1, "column": 1})"
                "\n")
        << QByteArray();

    // Files are checked in order and a failure does not stop the rest: results go to stdout, the
    // error goes to stderr, and the status is 1.
    QTest::newRow("several files, one bad")
        << QStringList{"check", "pieces.vzn", "missing.vzn", "cyrillic.vzn"} << 1
        << QByteArray("pieces.vzn: version 1, 6 words\ncyrillic.vzn: version 3, 3 words\n")
        << utf8(missingFile + " (missing.vzn)\n");
    // JSON reports follow the order of the arguments, a failure first here.
    QTest::newRow("several files json in order")
        << QStringList{"check", "--json", "badmagic.vzn", "pieces.vzn"} << 1
        << utf8(R"({"file": "badmagic.vzn", "ok": false, "error": ")" + badMagic +
                R"(", "line": 1, "column": 1})"
                "\n"
                R"({"file": "pieces.vzn", "ok": true, "version": 1, "words": 6})"
                "\n")
        << QByteArray();
    // Each file gets a fresh dictionary: the same file twice is no duplicate.
    QTest::newRow("same file twice")
        << QStringList{"check", "pieces.vzn", "pieces.vzn"} << 0
        << QByteArray("pieces.vzn: version 1, 6 words\npieces.vzn: version 1, 6 words\n") << QByteArray();
}

void TestVzn::lookup_data() {
    addRunColumns();
    // For abc the whole word comes first, then the pieces by start position and length: a, ab,
    // then b (skipped, empty translation), bc, c.
    const QByteArray abcPieces("abc - sixth\na - first\nab - second\nbc - third\nfourth\nc - fifth\n");
    QTest::newRow("word only") << QStringList{"lookup", "pieces.vzn", "abc"} << 0
                               << QByteArray("abc - sixth\n") << QByteArray();
    QTest::newRow("word and pieces") << QStringList{"lookup", "--pieces", "pieces.vzn", "abc"} << 0
                                     << abcPieces << QByteArray();
    QTest::newRow("options after the arguments")
        << QStringList{"lookup", "pieces.vzn", "abc", "--pieces"} << 0 << abcPieces << QByteArray();
    QTest::newRow("capitals lowered first")
        << QStringList{"lookup", "--pieces", "pieces.vzn", "ABC"} << 0 << abcPieces << QByteArray();
    // In JSON each result is one item, and a translation over two lines keeps its \r\n.
    QTest::newRow("word and pieces json")
        << QStringList{"lookup", "--pieces", "--json", "pieces.vzn", "abc"} << 0
        << QByteArray(R"(["abc - sixth", "a - first", "ab - second", "bc - third\r\nfourth", )"
                      R"("c - fifth"])"
                      "\n")
        << QByteArray();
    // cab itself is unknown; the pieces found are c at 0, then a and ab at 1, while b at 2 has an
    // empty translation.
    QTest::newRow("unknown word, known pieces")
        << QStringList{"lookup", "--pieces", "pieces.vzn", "cab"} << 0
        << QByteArray("c - fifth\na - first\nab - second\n") << QByteArray();
    // The pieces of abab are found at each start, so a and ab are printed at 0 and again at 2.
    QTest::newRow("repeated piece printed twice")
        << QStringList{"lookup", "--pieces", "pieces.vzn", "abab"} << 0
        << QByteArray("a - first\nab - second\na - first\nab - second\n") << QByteArray();
    // Unlike search, lookup prints nothing for an entry whose translation is empty.
    QTest::newRow("empty translation prints nothing")
        << QStringList{"lookup", "pieces.vzn", "b"} << 0 << QByteArray() << QByteArray();
    // Nothing found is still status 0 for lookup, shown in JSON as an empty array.
    QTest::newRow("nothing found json")
        << QStringList{"lookup", "--json", "pieces.vzn", "zzz"} << 0 << QByteArray("[]\n") << QByteArray();
    // After "--", "-a" is taken as the word, not as an option; it is unknown, so nothing is
    // printed.
    QTest::newRow("word after double dash")
        << QStringList{"lookup", "pieces.vzn", "--", "-a"} << 0 << QByteArray() << QByteArray();

    // The mixed-case argument is lowered, and the key is shown in lowercase.
    QTest::newRow("cyrillic argument") << QStringList{"lookup", "cyrillic.vzn", QStringLiteral("КоТ")} << 0
                                       << utf8(QStringLiteral("кот - cat\n")) << QByteArray();
    // In plain output the two-line translation ends its lines with a line feed.
    QTest::newRow("cyrillic translation over two lines")
        << QStringList{"lookup", "cyrillic.vzn", QStringLiteral("мир")} << 0
        << utf8(QStringLiteral("мир - peace\nworld\n")) << QByteArray();
    QTest::newRow("cyrillic json keeps \\r\\n")
        << QStringList{"lookup", "--json", "cyrillic.vzn", QStringLiteral("МИР")} << 0
        << utf8(QStringLiteral(R"(["мир - peace\r\nworld"])"
                               "\n"))
        << QByteArray();
    QTest::newRow("lone surrogate escaped") << QStringList{"lookup", "--json", "surrogate.vzn", "x"} << 0
                                            << QByteArray(R"(["x - a\ud800b"])"
                                                          "\n")
                                            << QByteArray();

    QTest::newRow("missing file") << QStringList{"lookup", "missing.vzn", "abc"} << 1 << QByteArray()
                                  << utf8(missingFile + " (missing.vzn)\n");
    // Even with --json, a loader error is printed on stderr as the message and the file name, not
    // as a JSON report.
    QTest::newRow("bad file json still reports on stderr")
        << QStringList{"lookup", "--json", "duplicate.vzn", "abc"} << 1 << QByteArray()
        << utf8(duplicateKot + " (duplicate.vzn)\n");
}

void TestVzn::search_data() {
    addRunColumns();
    // Every entry whose word or meaning contains b, in key order; b itself is printed as "b - "
    // though its meaning is empty.
    QTest::newRow("both, in key order")
        << QStringList{"search", "pieces.vzn", "b"} << 0
        << QByteArray("ab - second\nabc - sixth\nb - \nbc - third\nfourth\n") << QByteArray();
    QTest::newRow("words only") << QStringList{"search", "--words", "pieces.vzn", "C"} << 0
                                << QByteArray("abc - sixth\nbc - third\nfourth\nc - fifth\n") << QByteArray();
    // FOUR matches only the second line of bc's meaning, and the whole entry is printed.
    QTest::newRow("meanings only, the second line")
        << QStringList{"search", "--meanings", "pieces.vzn", "FOUR"} << 0
        << QByteArray("bc - third\nfourth\n") << QByteArray();
    // ЕЛ matches both ель and Ёлка: е and ё count as equal and case is folded; the key is shown
    // lowered while the meaning keeps its capitals.
    QTest::newRow("е finds ё, capitals folded")
        << QStringList{"search", "yo.vzn", QStringLiteral("ЕЛ")} << 0
        << utf8(QStringLiteral("ель - дерево\nёлка - Зимнее дерево\n")) << QByteArray();
    QTest::newRow("ё finds е in a meaning")
        << QStringList{"search", "--meanings", "yo.vzn", QStringLiteral("ёщё")} << 0
        << utf8(QStringLiteral("свет - луч\nЗАРЯ ЕЩЁ\n")) << QByteArray();
    QTest::newRow("json") << QStringList{"search", "--json", "--meanings", "yo.vzn", QStringLiteral("дерев")}
                          << 0
                          << utf8(QStringLiteral(R"(["ель - дерево", "ёлка - Зимнее дерево"])"
                                                 "\n"))
                          << QByteArray();
    // Unlike lookup, search returns status 1 when it finds nothing.
    QTest::newRow("nothing found: status 1")
        << QStringList{"search", "pieces.vzn", "zzz"} << 1 << QByteArray() << QByteArray();
    QTest::newRow("nothing found json")
        << QStringList{"search", "--json", "pieces.vzn", "zzz"} << 1 << QByteArray("[]\n") << QByteArray();
    QTest::newRow("missing file") << QStringList{"search", "missing.vzn", "a"} << 1 << QByteArray()
                                  << utf8(missingFile + " (missing.vzn)\n");
}

void TestVzn::list_data() {
    addRunColumns();
    QTest::newRow("plain")
        << QStringList{"list", "pieces.vzn"} << 0
        << QByteArray("a - first\nab - second\nabc - sixth\nb - \nbc - third\nfourth\nc - fifth\n")
        << QByteArray();
    // The whole listing is a single JSON string, with \r\n after each entry, the last included.
    QTest::newRow("json holds one item")
        << QStringList{"list", "--json", "pieces.vzn"} << 0
        << QByteArray(R"(["a - first\r\nab - second\r\nabc - sixth\r\nb - \r\nbc - third\r\n)"
                      R"(fourth\r\nc - fifth\r\n"])"
                      "\n")
        << QByteArray();
    // The file holds кот before дом and мир, but they are listed in key order.
    QTest::newRow("windows-1251 in key order")
        << QStringList{"list", "cyrillic.vzn"} << 0
        << utf8(QStringLiteral("дом - house\nкот - cat\nмир - peace\nworld\n")) << QByteArray();
    QTest::newRow("no entries plain")
        << QStringList{"list", "empty.vzn"} << 0 << QByteArray() << QByteArray();
    // An empty dictionary prints nothing in plain mode but an array with one empty string in JSON.
    QTest::newRow("no entries json") << QStringList{"list", "--json", "empty.vzn"} << 0
                                     << QByteArray("[\"\"]\n") << QByteArray();
    // The valid pair comes out as raw UTF-8 while the lone surrogate is escaped.
    QTest::newRow("lone surrogate and valid pair")
        << QStringList{"list", "--json", "surrogate.vzn"} << 0
        << QByteArray("[\"x - a\\ud800b\\r\\ny - \xF0\x9F\x98\x80\\r\\n\"]\n") << QByteArray();
    // list reports a bad file as the message and the name in parentheses, with no line and column.
    QTest::newRow("bad file") << QStringList{"list", "badmagic.vzn"} << 1 << QByteArray()
                              << utf8(badMagic + " (badmagic.vzn)\n");
}

// Each row is a usage error and is checked by wrongUsage.
void TestVzn::wrongUsage_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no arguments") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"translate", "pieces.vzn"};
    // Options are accepted only after the command.
    QTest::newRow("option instead of command") << QStringList{"--json", "check", "pieces.vzn"};
    QTest::newRow("check without file") << QStringList{"check", "--json"};
    QTest::newRow("lookup without word") << QStringList{"lookup", "pieces.vzn"};
    QTest::newRow("lookup with two words") << QStringList{"lookup", "pieces.vzn", "a", "b"};
    QTest::newRow("list without file") << QStringList{"list"};
    QTest::newRow("list with two files") << QStringList{"list", "pieces.vzn", "empty.vzn"};
    QTest::newRow("unknown option") << QStringList{"check", "--verbose", "pieces.vzn"};
    QTest::newRow("pieces outside lookup") << QStringList{"list", "--pieces", "pieces.vzn"};
    QTest::newRow("search without text") << QStringList{"search", "pieces.vzn"};
    QTest::newRow("search with an empty text") << QStringList{"search", "pieces.vzn", ""};
    QTest::newRow("search in words and meanings")
        << QStringList{"search", "--words", "--meanings", "pieces.vzn", "a"};
    QTest::newRow("scope outside search") << QStringList{"lookup", "--words", "pieces.vzn", "a"};
}

// A usage error gives status 2, empty stdout and a stderr that begins with "vzn: " and includes
// the usage text.
void TestVzn::wrongUsage() {
    QFETCH(QStringList, arguments);
    const RunResult result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    QVERIFY2(result.err.startsWith("vzn: "), result.err);
    QVERIFY2(result.err.contains("Usage: vzn check"), result.err);
}

void TestVzn::wrongUsageQuotesArgument_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("firstLine");
    QTest::newRow("unknown command") << QStringList{"%1%2"} << QByteArray("vzn: unknown command '%1%2'\n");
    QTest::newRow("unknown option") << QStringList{"check", "--%1%2", "pieces.vzn"}
                                    << QByteArray("vzn: Unknown option '%1%2'.\n");
}

// The argument that the usage error names is shown as typed, even where it looks like a
// placeholder of the message.
void TestVzn::wrongUsageQuotesArgument() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, firstLine);
    const RunResult result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    // Takes the first line with its line feed; if stderr has no line feed, indexOf gives -1 and
    // left(0) is empty, so the comparison fails.
    QCOMPARE(result.err.left(result.err.indexOf('\n') + 1), firstLine);
}

void TestVzn::help_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList{"--help"};
    QTest::newRow("-h") << QStringList{"-h"};
    // Help is accepted even after a command.
    QTest::newRow("after a command") << QStringList{"lookup", "--help"};
}

// Help is printed on stdout with status 0.
void TestVzn::help() {
    QFETCH(QStringList, arguments);
    const RunResult result = run(arguments);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    QVERIFY2(result.out.startsWith("Usage: vzn check"), result.out);
    QVERIFY2(result.out.contains("Exit status:"), result.out);
}

void TestVzn::version() {
    const RunResult result = run({"--version"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QByteArray());
    // VYAZ_PROJECT_VERSION must be a string literal to join the adjacent literals.
    QCOMPARE(result.out, QByteArray("vzn (Vyaznoslov) " VYAZ_PROJECT_VERSION "\n"));
}

// Three files times four commands give twelve rows, all expected to end with status 3.
void TestVzn::unreadableFile_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    // A file without read permission, and one that opens but fails on reading (the latter
    // also where permissions do not stop the tests).
    for (const QString& file : {QStringLiteral("locked.vzn"), QStringLiteral("/proc/self/mem"),
                                QStringLiteral("un%1read%2able.vzn")}) {
        QTest::addRow("check %s", qPrintable(file)) << file << QStringList{"check", file} << QByteArray();
        // The read error's status 3 wins over status 1 from missing.vzn, and pieces.vzn after it
        // is still checked.
        QTest::addRow("check %s wins over a bad file", qPrintable(file))
            << file << QStringList{"check", "missing.vzn", file, "pieces.vzn"}
            << QByteArray("pieces.vzn: version 1, 6 words\n");
        QTest::addRow("lookup %s", qPrintable(file))
            << file << QStringList{"lookup", file, "a"} << QByteArray();
        QTest::addRow("list %s", qPrintable(file)) << file << QStringList{"list", file} << QByteArray();
    }
}

void TestVzn::unreadableFile() {
    QFETCH(QString, file);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    if (file == u"locked.vzn") {
        const QString path = QDir(dir_.path()).filePath(file);
        // Root reads any file; Windows has no permission that stops reading.
        QFile probe(path);
        // The skip happens if the permissions cannot be cleared or the file still opens for
        // reading.
        if (!QFile::setPermissions(path, QFileDevice::Permissions()) || probe.open(QIODevice::ReadOnly))
            QSKIP("running with rights that read any file");
    } else if (QSysInfo::kernelType() != u"linux" || !QFile::exists(QDir(dir_.path()).filePath(file))) {
        QSKIP("no such file here");
    }

    const RunResult result = run(arguments);
    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.out, out);
    // The read error names the file itself; no dictionary message stands in for it.
    QVERIFY2(result.err.contains(utf8(file)), result.err);
    QVERIFY2(!result.err.contains(utf8(missingFile + " (" + file + ")")), result.err);
}

void TestVzn::unwritableOutput() {
    if (!QFile::exists(QStringLiteral("/dev/full")))
        QSKIP("no /dev/full here");
    // Every write to /dev/full fails, so the help text cannot be written; status 4 and a message
    // on stderr are expected.
    const RunResult result = run({"--help"}, QStringLiteral("/dev/full"));
    QCOMPARE(result.exitCode, 4);
    QVERIFY2(result.err.startsWith("vzn: "), result.err);
}

void TestVzn::bundledDictionaries() {
    // With its drive where paths have one: vzn runs in another folder.
    const QDir data(QDir(QStringLiteral(VZN_DATA_DIR)).canonicalPath());
    const QStringList names{"charrus.vzn", "chareng.vzn", "charroot.vzn"};
    // Their pairs such as небо and нёбо are meant: the warnings are left out.
    QStringList arguments{"check", "--json", "--quiet"};
    for (const QString& name : names) {
        // The test is skipped if any of the three dictionaries is absent.
        if (!data.exists(name))
            QSKIP(qPrintable(name + " is not in data/ yet"));
        arguments.append(data.filePath(name));
    }
    const RunResult result = run(arguments);
    QCOMPARE(result.err, QByteArray());
    QVERIFY2(result.exitCode == 0, result.out.constData());
    // trimmed drops the final line feed, so the split yields one line per file and no empty last
    // item.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    QCOMPARE(lines.size(), names.size());
    for (const QByteArray& line : lines) {
        const QJsonObject report = QJsonDocument::fromJson(line).object();
        QVERIFY2(report.value("ok").toBool(), line);
        // Each bundled dictionary must load and hold at least 150 words.
        QVERIFY2(report.value("words").toInt() >= 150, line);
    }
}

QTEST_APPLESS_MAIN(TestVzn)
#include "tst_vzn.moc"
