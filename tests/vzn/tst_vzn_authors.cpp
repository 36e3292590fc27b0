// What vzn does for the people who write dictionaries, through the real binary: problems with
// their places, warnings, a table or a StarDict dictionary turned into a dictionary file, and
// dictionaries written for StarDict programs, read back by sdcv itself.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Outcome of one child process; run() returns it default-constructed when the child does not
// finish normally, so the -1 exit code and empty streams then fail any comparison a test makes.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

const QByteArray header = "Vyaznoslov\r\n1\r\n;\r\n";
// UTF-8 byte-order mark; by the warning expected in check_data, a file with it is read as UTF-8
// and one without it as windows-1251.
const QByteArray bom = "\xEF\xBB\xBF";

// Copies the literal up to its first NUL, so it cannot carry embedded NUL bytes; idxEntry appends
// its NUL itself for that reason.
QByteArray u8(const char* text) {
    return QByteArray(text);
}

// A StarDict index entry: the word, its NUL, offset and size in network order.
QByteArray idxEntry(const QByteArray& word, quint32 offset, quint32 size) {
    // Offset fills bytes 0–3 and size bytes 4–7; idxEntry("cat", 0, 3) is 3 + 1 + 8 = 12 bytes, so
    // the two-word index in malformedStarDict_data is 24 bytes.
    char numbers[8];
    qToBigEndian(offset, numbers);
    qToBigEndian(size, numbers + 4);
    return word + '\0' + QByteArray(numbers, 8);
}

// A bundled dictionary, with its drive where paths have one: vzn runs in another folder.
QString dataFile(const QString& name) {
    // canonicalPath gives an absolute path, so the file is still found from the temporary folder;
    // dataFile("charrus") ends in charrus.vzn.
    return QDir(QDir(QStringLiteral(VZN_DATA_DIR)).canonicalPath()).filePath(name + QStringLiteral(".vzn"));
}

// idxSize goes into idxfilesize unchanged, so a test can make it disagree with the real index:
// ifo(2, 25) beside a 24-byte index is the "index of another size" row. A test passes extra to
// replace the default article type.
QByteArray ifo(int words, qsizetype idxSize, const QByteArray& extra = "sametypesequence=m\n") {
    return "StarDict's dict ifo file\nversion=2.4.2\nwordcount=" + QByteArray::number(words) +
           "\nidxfilesize=" + QByteArray::number(idxSize) + "\nbookname=test\n" + extra;
}

// A dictionary file in UTF-16LE with its byte-order mark; lone surrogates stay as they are.
QByteArray utf16le(const QString& text) {
    // Each QChar is one UTF-16 code unit written low byte first, so 0xD83D becomes 3D D8 and a
    // surrogate with no partner is written like any other unit.
    QByteArray bytes("\xFF\xFE", 2);
    for (const QChar unit : text) {
        char pair[2];
        qToLittleEndian(unit.unicode(), pair);
        bytes.append(pair, 2);
    }
    return bytes;
}

} // namespace

// Every test writes its input into the shared temporary folder, runs vzn (or sdcv) there through
// run(), and compares exit code, standard output, standard error or the files written. The folder
// persists across tests and rows, so tests delete or separate outputs that an earlier row could
// have left.
class TestVznAuthors : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void check_data();
    void check();
    void importTable_data();
    void importTable();
    void importToAFolderThatIsNot();
    void sdcvReadsTheExport_data();
    void sdcvReadsTheExport();
    void roundTrip_data();
    void roundTrip();
    void exportBytes_data();
    void exportBytes();
    void malformedStarDict_data();
    void malformedStarDict();

  private:
    RunResult run(const QStringList& arguments) const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    // Resolves against the same folder that run() uses as the child's working directory, so a
    // relative name on vzn's command line and the file the test reads are the same file.
    QString path(const QString& name) const { return dir_.filePath(name); }

    // Removed with its contents when the test object is destroyed, since QTemporaryDir removes its
    // folder by default.
    QTemporaryDir dir_;
};

// Runs once before any test; if the folder cannot be made or the binary path from the build is
// absent, no test runs.
void TestVznAuthors::initTestCase() {
    QVERIFY(dir_.isValid());
    // The message shows the path that was looked for.
    QVERIFY2(QFile::exists(QStringLiteral(VZN_BINARY)), VZN_BINARY);
}

RunResult TestVznAuthors::run(const QStringList& arguments) const {
    QProcess process;
    // Relative names in the arguments, and default outputs such as t.vzn or m.vzn, resolve inside
    // the temporary folder.
    process.setWorkingDirectory(dir_.path());
    // Starts from the caller's environment so that PATH can still find sdcv.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // vzn reads UTF-8 whatever the locale; sdcv reads its arguments by the locale.
    environment.insert(QStringLiteral("LC_ALL"),
                       arguments.first() == u"sdcv" ? QStringLiteral("C.UTF-8") : QStringLiteral("C"));
    // sdcv reads the dictionaries under its home too: only the ones given must count.
    environment.insert(QStringLiteral("HOME"), dir_.path());
    // For the same reason as HOME, a dictionary folder set in the caller's environment is taken
    // out.
    environment.remove(QStringLiteral("STARDICT_DATA_DIR"));
    process.setProcessEnvironment(environment);
    // An argument list starting with "sdcv" runs sdcv with the rest of the list; any other list
    // goes whole to vzn, its first item being the subcommand.
    const QString program =
        arguments.first() == u"sdcv" ? QStringLiteral("sdcv") : QStringLiteral(VZN_BINARY);
    process.start(program, arguments.first() == u"sdcv" ? arguments.mid(1) : arguments);
    RunResult result;
    // Waits up to 120000 ms, two minutes; a timeout, crash or failed start only logs a warning and
    // returns the default result.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning("%s did not finish normally: %s", qPrintable(arguments.join(u' ')),
                 qPrintable(process.errorString()));
        return result;
    }
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Fails the current test if the file cannot be opened or fewer bytes are written than given.
void TestVznAuthors::write(const QString& name, const QByteArray& bytes) const {
    // Makes the parent folders first, so a name such as "sub/x" can be written.
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray TestVznAuthors::read(const QString& name) const {
    QFile file(path(name));
    // A file that cannot be opened reads as empty bytes, so an expected empty QByteArray also
    // passes when nothing was written, as in the lone-surrogate row of exportBytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each row gives a dictionary's bytes, the options for check, and the exact exit code, standard
// output and standard error.
void TestVznAuthors::check_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // Texts of the program's own messages; the trailing number is the word's count in the file, 3
    // for the empty word and 4 for the repeat in broken.
    const QByteArray empty3 =
        u8("В словаре присудствует пустое слово удалите его.\nОжидаемое слово по счету - 3\n");
    const QByteArray repeat4 =
        u8("В словаре присудствует дубликат слова(A) - удалите его.\nОжидаемое слово по счету - 4\n");
    const QByteArray broken = header + ";a;x;b;y\r\n;;z\r\n;A;w;c";
    QTest::newRow("one word") << header + ";a;x\r\n"
                              << QStringList{} << 0 << QByteArray("f.vzn: version 1, 1 word\n")
                              << QByteArray();
    // Without options, check reports only the first problem, on standard error, and exits 1.
    QTest::newRow("first problem with its place")
        << broken << QStringList{} << 1 << QByteArray() << "f.vzn:5:2: " + empty3;
    // With --all every problem follows in file order, a repeat is followed by a note pointing at
    // the first writing, and a count ends the list.
    QTest::newRow("every problem, the first place of a repeat, the count")
        << broken << QStringList{"--all"} << 1 << QByteArray()
        << "f.vzn:5:2: " + empty3 + "f.vzn:6:2: " + repeat4 +
               "f.vzn:4:2: note: the word is first written here\n" +
               u8("f.vzn:6:6: В словаре не найден ожидаемый перевод, возможно пропущен служебный-разделяющий "
                  "символ, возможно где то в середине.\nf.vzn: 3 problems\n");
    // With --json one object goes to standard output and nothing to standard error; its top-level
    // error, line and column repeat the first problem, and only the repeat carries first_line and
    // first_column.
    QTest::newRow("json with the places of every problem")
        << broken << QStringList{"--all", "--json"} << 1
        << u8(R"({"file": "f.vzn", "ok": false, "error": "В словаре присудствует пустое слово удалите его.\nОжидаемое )"
              R"(слово по счету - 3", "line": 5, "column": 2, "problems": [{"error": "В словаре присудствует )"
              R"(пустое слово удалите его.\nОжидаемое слово по счету - 3", "line": 5, "column": 2}, {"error": )"
              R"("В словаре присудствует дубликат слова(A) - удалите его.\nОжидаемое слово по счету - 4", "line": )"
              R"(6, "column": 2, "first_line": 4, "first_column": 2}, {"error": "В словаре не найден ожидаемый )"
              R"(перевод, возможно пропущен служебный-разделяющий символ, возможно где то в середине.", "line": 6, )"
              R"("column": 6}]})"
              "\n")
        << QByteArray();
    // Warnings carry places and go to standard error while the exit code stays 0 and standard
    // output keeps the summary.
    QTest::newRow("warnings of a good file")
        << bom + header + u8(";дoм;x\r\n;ёж;y\r\n;еж;z\r\n") << QStringList{} << 0
        << QByteArray("f.vzn: version 1, 3 words\n")
        << u8("f.vzn:4:2: warning: the word (дoм) mixes Latin and Cyrillic letters, which no one can type\n"
              "f.vzn:5:2: warning: the word (ёж) differs only by е/ё from (еж), which the dictionary holds "
              "too\n");
    QTest::newRow("quiet") << bom + header + u8(";дoм;x\r\n") << QStringList{"--quiet"} << 0
                           << QByteArray("f.vzn: version 1, 1 word\n") << QByteArray();
    // No BOM with UTF-8 bytes still passes with exit 0, and the warning stands alone on standard
    // error.
    QTest::newRow("UTF-8 without a byte-order mark")
        << header + u8(";кот;x\r\n") << QStringList{} << 0 << QByteArray("f.vzn: version 1, 1 word\n")
        << QByteArray(
               "f.vzn:4:2: warning: the file has no byte-order mark, so the program reads it as "
               "windows-1251, but its bytes are UTF-8: every letter outside ASCII turns into other letters. "
               "Save it as UTF-8 with a byte-order mark (BOM), or as windows-1251.\n");
}

void TestVznAuthors::check() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    // Each row overwrites the previous row's f.vzn.
    write(QStringLiteral("f.vzn"), file);
    // Options come between the subcommand and the file name.
    const RunResult result = run(QStringList{"check"} + options + QStringList{"f.vzn"});
    QCOMPARE(result.out, out);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, exitCode);
}

// In the rows, "\\n" in the source is a backslash and n in the table, which the import turns into
// a line break inside a meaning; the listings show words lower-cased and sorted.
void TestVznAuthors::importTable_data() {
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<QByteArray>("listing"); // of the new file, plain; none when nothing may be written

    // Traced: "Кот\tcat" lists as "кот - cat", the CRLF line ending is accepted, and the last line
    // is read though no line break ends it.
    QTest::newRow("good, meanings over lines, no final line break")
        << u8("Кот\tcat\nдом\thouse\\nhome\r\nмир\tpeace\\nworld") << QStringList{} << 0 << QByteArray()
        << u8("дом - house\nhome\nкот - cat\nмир - peace\nworld\n");
    // "x\\n\\ny" yields the meaning x then y, with the blank line dropped, a warning given and
    // exit 0.
    QTest::newRow("blank lines in a meaning are said to go")
        << u8("a\tx\\n\\ny\n") << QStringList{} << 0
        << QByteArray(
               "vzn: warning: blank lines inside meanings are left out: a dictionary file cannot hold them\n")
        << QByteArray("a - x\ny\n");
    // A doubled backslash in the table keeps "\n" as two literal characters in the meaning, and
    // quotation marks are kept as written.
    QTest::newRow("quotation marks, carets and every common delimiter in the items")
        << u8("\"q\t\"opens;|#~@%&*=+/!$:_<>{}[]`\\n\"line\\nwith ^ caret\nb\t\\\\n stays\n") << QStringList{}
        << 0 << QByteArray()
        << u8("\"q - \"opens;|#~@%&*=+/!$:_<>{}[]`\n\"line\nwith ^ caret\nb - \\n stays\n");
    QTest::newRow("a quotation mark alone on every line, quoted twice over")
        << u8("a\t\"\\n\"\\n\"\\n\"\\n\"\\n\"\n") << QStringList{} << 0 << QByteArray()
        << u8("a - \"\n\"\n\"\n\"\n\"\n\"\n");
    QTest::newRow("given delimiter inside words and meanings")
        << u8("a;b\tx;y\n\"c\t\"z\n") << QStringList{"--delimiter", ";"} << 0 << QByteArray()
        << u8("\"c - \"z\na;b - x;y\n");
    // The table is UTF-8 in every row; --encoding picks the encoding of the dictionary file
    // written.
    QTest::newRow("windows-1251") << u8("Ёж\tзверь\n") << QStringList{"--encoding", "windows-1251"} << 0
                                  << QByteArray() << u8("ёж - зверь\n");
    QTest::newRow("utf-16") << u8("z\t\xF0\x9F\x98\x80\n") << QStringList{"--encoding", "utf-16"} << 0
                            << QByteArray() << u8("z - \xF0\x9F\x98\x80\n");
    // The message names the character by its first UTF-16 unit, and exit 1 leaves no t.vzn.
    QTest::newRow("windows-1251 cannot hold the letter")
        << u8("z\t\xF0\x9F\x98\x80\n") << QStringList{"--encoding", "windows-1251"} << 1
        << u8("vzn: windows-1251 has no character U+D83D, in: ;z;\xF0\x9F\x98\x80\n"
              "choose --encoding utf-8 or utf-16; nothing written\n")
        << QByteArray();
    // Each refused word is reported with its table line, then one count line; A is refused as a
    // repeat of a once lower-cased, and "d\\ne" is refused for its line break.
    QTest::newRow("refused words with their lines")
        << u8("a\tx\n\ty\nb c\tz\nA\tw\nd\\ne\tv\n") << QStringList{} << 1
        << QByteArray("t.tsv:2: the word is empty\nt.tsv:3: the word (b c) holds a space\n"
                      "t.tsv:4: the word (A) repeats, lower-cased, the word at t.tsv:1\n"
                      "t.tsv:5: the word (d\ne) holds a line break or ^\n"
                      "vzn: 4 words the program would refuse; nothing written\n")
        << QByteArray();
    QTest::newRow("a line without a tab") << u8("a\tx\nno tab here\n") << QStringList{} << 1
                                          << QByteArray("t.tsv:2: no tab between the word and its meaning\n"
                                                        "vzn: nothing written\n")
                                          << QByteArray();
    QTest::newRow("invalid UTF-8") << QByteArray("a\tx\nb\t\xC3\x28\n") << QStringList{} << 1
                                   << QByteArray("t.tsv:2: not UTF-8 text\nvzn: nothing written\n")
                                   << QByteArray();
}

// Runs each row's import and, when it succeeds, checks that the result passes check and lists as
// expected.
void TestVznAuthors::importTable() {
    QFETCH(QByteArray, table);
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, err);
    QFETCH(QByteArray, listing);
    // The folder is shared across rows, so a t.vzn from an earlier row must go before a failing
    // row checks that none was written.
    QFile::remove(path(QStringLiteral("t.vzn")));
    write(QStringLiteral("t.tsv"), table);
    // No -o is given, so the output is t.vzn, named after the table.
    const RunResult result = run(QStringList{"import", "--tsv", "t.tsv"} + options);
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode != 0) {
        QVERIFY(!QFile::exists(path(QStringLiteral("t.vzn"))));
        return;
    }
    // The written file must pass check; --quiet keeps warnings out of the way.
    const RunResult check = run({"check", "--quiet", "t.vzn"});
    QCOMPARE(check.exitCode, 0);
    QCOMPARE(run({"list", "t.vzn"}).out, listing);
}

// A file that cannot be written is the file system's fault (status 3), and an existing
// dictionary stays as it was when the new one is refused.
void TestVznAuthors::importToAFolderThatIsNot() {
    write(QStringLiteral("ok.tsv"), "a\tx\n");
    // Writing into a missing folder exits 3, the error starts with the output path, and the folder
    // is not created for it.
    const RunResult missing = run({"import", "--tsv", "ok.tsv", "-o", "no-such-folder/ok.vzn"});
    QCOMPARE(missing.exitCode, 3);
    QVERIFY2(missing.err.startsWith("no-such-folder/ok.vzn: "), missing.err.constData());
    QVERIFY(!QFile::exists(path(QStringLiteral("no-such-folder"))));
    write(QStringLiteral("kept.vzn"), header + ";b;y\r\n");
    write(QStringLiteral("bad.tsv"), "a\tx\nA\ty\n");
    // bad.tsv repeats a as A, so the import is refused with 1 and kept.vzn must be byte-for-byte
    // unchanged.
    QCOMPARE(run({"import", "--tsv", "bad.tsv", "-o", "kept.vzn"}).exitCode, 1);
    QCOMPARE(read(QStringLiteral("kept.vzn")), header + ";b;y\r\n");
}

void TestVznAuthors::sdcvReadsTheExport_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("charrus") << QStringLiteral("charrus");
    QTest::newRow("chareng") << QStringLiteral("chareng");
    QTest::newRow("charroot") << QStringLiteral("charroot");
}

// For words all over each bundled dictionary (the first, the last, every tenth, and every one
// whose meaning runs over lines) sdcv prints the meaning that vzn lookup prints.
void TestVznAuthors::sdcvReadsTheExport() {
    // Skipped, not failed, where sdcv cannot be found on PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("sdcv")).isEmpty())
        QSKIP("sdcv is not installed (scripts/deps.sh installs it)");
    QFETCH(QString, name);
    const QString original = dataFile(name);
    const QString outDir = QStringLiteral("sdcv-") + name;
    // Each dictionary exports into its own folder, sdcv-<name>, so sdcv sees only that one.
    const RunResult exported = run({"export", "--stardict", original, outDir});
    QVERIFY2(exported.exitCode == 0, exported.err.constData());
    // list --json prints an array whose first item is the whole listing as one string, lines
    // joined by CRLF.
    const QString listing =
        QJsonDocument::fromJson(run({"list", "--json", original}).out).array().first().toString();
    QStringList words;
    QStringList multiLine;
    // A line "word - meaning" whose word has no space starts a new word; any other non-empty line
    // continues the last word's meaning and adds that word to multiLine once. Lines before the
    // first word are ignored.
    for (const QString& entry : listing.split(QStringLiteral("\r\n"))) {
        const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
        if (dash > 0 && !entry.left(dash).contains(u' '))
            words += entry.left(dash);
        else if (!entry.isEmpty() && !words.isEmpty() && !multiLine.contains(words.last()))
            multiLine += words.last();
    }
    // Guards that the parse found words at all; with over 100 of them the every-tenth pass adds at
    // least 11.
    QVERIFY(words.size() > 100);
    // A word can be chosen twice, multi-line and also a tenth one; it is then simply checked
    // twice.
    QStringList chosen = multiLine;
    for (qsizetype i = 0; i < words.size(); i += 10)
        chosen += words[i];
    chosen += words.last();
    for (const QString& word : std::as_const(chosen)) {
        const QJsonArray item =
            QJsonDocument::fromJson(run({"lookup", "--json", original, word}).out).array();
        // A meaning's line that looks like "word - ..." is no word, and an empty meaning shows nothing.
        if (item.isEmpty())
            continue;
        // Drops the word and " - ": for "кот - cat", mid(3 + 3) leaves "cat"; CRLF becomes LF
        // because the export stores LF, as exportBytes shows.
        QString meaning = item.first().toString().mid(word.size() + 3);
        meaning.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // -n runs sdcv without prompts, -e asks for exact matches only, -j prints JSON, and
        // --data-dir limits it to the export folder.
        const RunResult sdcv = run({"sdcv", "-n", "-e", "-j", "--data-dir", outDir, word});
        QVERIFY2(sdcv.exitCode == 0, qPrintable(word + QStringLiteral(": ") + QString::fromUtf8(sdcv.err)));
        const QJsonArray found = QJsonDocument::fromJson(sdcv.out).array();
        // Exactly one hit, from the one exported dictionary.
        QVERIFY2(found.size() == 1, qPrintable(word + QStringLiteral(": ") + QString::fromUtf8(sdcv.out)));
        // sdcv puts a line break before a plain-text article.
        QString definition = found.first().toObject().value("definition").toString();
        if (definition.startsWith(u'\n'))
            definition.remove(0, 1);
        QCOMPARE(found.first().toObject().value("word").toString(), word);
        QCOMPARE(definition, meaning);
    }
}

// Each bundled dictionary is exported and imported back, each with a different encoding for the
// rebuilt file.
void TestVznAuthors::roundTrip_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("importOptions");
    QTest::newRow("charrus") << QStringLiteral("charrus") << QStringList{};
    QTest::newRow("chareng as windows-1251")
        << QStringLiteral("chareng") << QStringList{"--encoding", "windows-1251"};
    QTest::newRow("charroot as utf-16") << QStringLiteral("charroot") << QStringList{"--encoding", "utf-16"};
}

void TestVznAuthors::roundTrip() {
    QFETCH(QString, name);
    QFETCH(QStringList, importOptions);
    const QString original = dataFile(name);
    const QString outDir = QStringLiteral("round-") + name;
    // --name d fixes the file names, so the import reads d.ifo in that folder.
    QCOMPARE(run({"export", "--stardict", original, outDir, "--name", "d"}).exitCode, 0);
    const RunResult imported =
        run(QStringList{"import", "--stardict", outDir + QStringLiteral("/d.ifo"), "-o", "back.vzn"} +
            importOptions);
    QVERIFY2(imported.exitCode == 0, imported.err.constData());
    // The file's bytes can differ with the encoding, so the listings are compared instead;
    // back.vzn is overwritten by each row.
    QCOMPARE(run({"list", "back.vzn"}).out, run({"list", original}).out);
}

// Each row gives a dictionary's bytes, the exact .idx and .dict expected from export, and the
// expected standard error.
void TestVznAuthors::exportBytes_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("idx");
    QTest::addColumn<QByteArray>("dict");
    QTest::addColumn<QByteArray>("err");

    // windows-1251: keys lower-cased, meanings' line breaks as LF, a three-byte character (the
    // euro sign, 0x88) and ASCII runs longer than eight bytes between letters.
    const QByteArray euro = u8("\xE2\x82\xAC");
    const QByteArray dogArticle = u8("пёс, a dog of any breed\nи ") + euro + "1";
    // Traced: sorted keys are a, zebra, пёс; a's article "bc" sits at 0 with size 2, Zebra's empty
    // meaning gives size 0 at 2, and the dog's article also starts at 2.
    QTest::newRow("windows-1251") << header + ";\xCF\xB8\xD1;\xEF\xB8\xF1, a dog of any breed\r\n\xE8 \x88" +
                                         "1\r\n;Zebra;;A;bc\r\n"
                                  << idxEntry("a", 0, 2) + idxEntry("zebra", 2, 0) +
                                         idxEntry(u8("пёс"), 2, quint32(dogArticle.size()))
                                  << "bc" + dogArticle << QByteArray();
    // UTF-16: a character beyond the first plane (a surrogate pair) becomes four bytes.
    const QByteArray smile = u8("\xF0\x9F\x98\x80");
    // Traced: key ж, article = 4 bytes of the pair, LF, then 2 bytes of я, so size 4 + 3 = 7.
    QTest::newRow("utf-16") << utf16le(QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n;Ж;") + QChar(0xD83D) +
                                       QChar(0xDE00) + QStringLiteral("\r\nя\r\n"))
                            << idxEntry(u8("ж"), 0, quint32(smile.size() + 3)) << smile + u8("\nя")
                            << QByteArray();
    // One bad entry refuses the whole export, so no .idx or .dict exists and both read back empty.
    QTest::newRow("lone surrogate")
        << utf16le(QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n;a;b\r\n;c;") + QChar(0xDC00) +
                   QStringLiteral("\r\n"))
        << QByteArray() << QByteArray()
        << QByteArray(
               "s.vzn: the entry (c) holds a lone surrogate, which UTF-8 and so StarDict cannot carry; "
               "nothing written\n");
}

// The bytes of an export, written straight from the dictionary's own text.
void TestVznAuthors::exportBytes() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, idx);
    QFETCH(QByteArray, dict);
    QFETCH(QByteArray, err);
    write(QStringLiteral("s.vzn"), file);
    // Each row exports into a folder of its own, so files left by an earlier row cannot stand in
    // for this row's output.
    const QString outDir = QStringLiteral("bytes-") + QString::fromLatin1(QTest::currentDataTag());
    const RunResult exported = run({"export", "--stardict", "s.vzn", outDir, "--name", "d"});
    QCOMPARE(exported.err, err);
    // Exit 1 exactly when an error is expected.
    QCOMPARE(exported.exitCode, err.isEmpty() ? 0 : 1);
    QCOMPARE(read(outDir + QStringLiteral("/d.idx")), idx);
    QCOMPARE(read(outDir + QStringLiteral("/d.dict")), dict);
}

void TestVznAuthors::malformedStarDict_data() {
    QTest::addColumn<QByteArray>("ifoBytes");
    QTest::addColumn<QByteArray>("idx");
    QTest::addColumn<QByteArray>("dict");
    QTest::addColumn<QByteArray>("err");

    // Two articles of 3 bytes in a 6-byte .dict; idx is 24 bytes, two 12-byte entries.
    const QByteArray dict = "catdog";
    const QByteArray idx = idxEntry("cat", 0, 3) + idxEntry("dog", 3, 3);
    QTest::newRow("not an .ifo") << QByteArray("hello\n") << idx << dict
                                 << QByteArray("m.ifo: the first line is not \"StarDict's dict ifo file\"\n");
    QTest::newRow("HTML articles") << ifo(2, idx.size(), "sametypesequence=h\n") << idx << dict
                                   << QByteArray(
                                          "m.ifo: only plain-text articles can be read (sametypesequence=m "
                                          "or t), not \"h\"\n");
    QTest::newRow("index of another size")
        << ifo(2, idx.size() + 1) << idx << dict
        << QByteArray("m.idx: 24 bytes, but the .ifo says idxfilesize=25\n");
    // The .ifo agrees with the 21-byte index, so the size check passes; word 2 starts at byte 12
    // and needs 12 bytes but has 9.
    QTest::newRow("truncated index") << ifo(2, idx.size() - 3) << idx.left(idx.size() - 3) << dict
                                     << QByteArray("m.idx: cut off inside word 2\n");
    // dog runs from 5 to 5 + 3 = 8, past the 6 bytes of the .dict.
    QTest::newRow("offset past the end")
        << ifo(2, idx.size()) << idxEntry("cat", 0, 3) + idxEntry("dog", 5, 3) << dict
        << QByteArray("m.idx: the article of (dog) runs past the end of the .dict\n");
    // 2 + 0xFFFFFFFF is 4294967297, past 6; wrapped to 32 bits it would be 1, and this row expects
    // it refused all the same.
    QTest::newRow("huge size") << ifo(1, 12) << idxEntry("cat", 2, 0xFFFFFFFF) << dict
                               << QByteArray("m.idx: the article of (cat) runs past the end of the .dict\n");
    QTest::newRow("wrong word count")
        << ifo(3, idx.size()) << idx << dict << QByteArray("m.idx: 2 words, but the .ifo says wordcount=3\n");
    QTest::newRow("article not UTF-8") << ifo(1, 12) << idxEntry("cat", 0, 2) << QByteArray("\xC3\x28")
                                       << QByteArray("m.dict: the article of (cat) is not UTF-8\n");
    // "a cat" makes a 5 + 1 + 8 = 14-byte index, matching the .ifo.
    QTest::newRow("headword with a space")
        << ifo(1, 14) << idxEntry("a cat", 0, 3) << dict
        << QByteArray("m.idx: word 1: the word (a cat) holds a space\n"
                      "vzn: 1 word the program would refuse; nothing written\n");
}

// Every malformed set must be refused with exit 1 and leave no m.vzn.
void TestVznAuthors::malformedStarDict() {
    QFETCH(QByteArray, ifoBytes);
    QFETCH(QByteArray, idx);
    QFETCH(QByteArray, dict);
    QFETCH(QByteArray, err);
    write(QStringLiteral("m.ifo"), ifoBytes);
    write(QStringLiteral("m.idx"), idx);
    write(QStringLiteral("m.dict"), dict);
    // The default output of importing m.ifo is m.vzn, deleted first so that the final check is
    // about this row alone.
    QFile::remove(path(QStringLiteral("m.vzn")));
    const RunResult result = run({"import", "--stardict", "m.ifo"});
    QCOMPARE(result.err, err);
    QCOMPARE(result.exitCode, 1);
    QVERIFY(!QFile::exists(path(QStringLiteral("m.vzn"))));
}

// Runs the private slots in declaration order, each X_data feeding X, without creating an
// application object.
QTEST_APPLESS_MAIN(TestVznAuthors)
#include "tst_vzn_authors.moc"
