// The key order by position, the prefix ranges and the searches, each held to a plain rendering
// of its rule over the entries that forEach walks, in a windows-1251 file and a UTF-16 one.
#include "Dictionary.h"
#include "EncodedFiles.h"
#include "SearchFold.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

// Keys with long shared prefixes, е and ё in both places, multi-line meanings (the caret).
const QStringList kData = {QStringLiteral("Vyaznoslov"), QStringLiteral("1"), QStringLiteral(";"),
                           QStringLiteral("x;"
                                          "а;первая буква;"
                                          "аб;АБВГД;"
                                          "привет;слово встречи;"
                                          "приветствие;Приветное Слово^свет и вода;"
                                          "приветствовать;говорить привет;"
                                          "ёж;зверь с иглами;"
                                          "ежевика;ягода ЧЁРНАЯ;"
                                          "елка;дерево;"
                                          "ёлка;Дерево^зимнее;"
                                          "Zebra;полосатая лошадь;"
                                          "z;;"
                                          "0;ноль;"
                                          "я;последняя буква;"
                                          "яя;ещё последнее")};

// One entry copied out of the dictionary as forEach hands it over.
struct Entry {
    QString key;
    QString value;
};

// Collects every entry in forEach's order. The tests take an entry's index in this vector as its
// position, which keysByPosition checks against keyAt and valueAt.
std::vector<Entry> walk(const Dictionary& dictionary) {
    std::vector<Entry> all;
    dictionary.words.forEach([&all](QStringView key, QStringView value) {
        all.push_back({key.toString(), value.toString()});
    });
    return all;
}

// The rules, plainly.
bool folded(const QString& text, const QString& part, bool atStart) {
    // Line ends are brought to LF on both sides before folding, so a typed CR LF meets a meaning
    // that spans two lines in the file.
    const QString haystack = searchFold(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    const QString needle = searchFold(QString(part).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // An empty text matches nothing here, which is why the "empty" search row expects no
    // positions.
    if (needle.isEmpty())
        return false;
    return atStart ? haystack.startsWith(needle) : haystack.contains(needle);
}

// The search rule done by brute force: every position whose word, or whose meaning, holds the
// folded text, as the scope bits allow, in ascending order.
std::vector<std::uint32_t> expectedSearch(const std::vector<Entry>& all, const QString& text,
                                          WordIndex::SearchScope scope) {
    std::vector<std::uint32_t> positions;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (((scope & WordIndex::InWords) && folded(all[i].key, text, false)) ||
            ((scope & WordIndex::InMeanings) && folded(all[i].value, text, false)))
            positions.push_back(static_cast<std::uint32_t>(i));
    return positions;
}

// Flattens half-open [first, last) ranges into single positions, for example {(1,3),(5,6)} gives
// 1, 2, 5.
std::vector<std::size_t> inRanges(const std::vector<std::pair<std::size_t, std::size_t>>& ranges) {
    std::vector<std::size_t> positions;
    for (const auto& [first, last] : ranges)
        for (std::size_t i = first; i < last; ++i)
            positions.push_back(i);
    return positions;
}

} // namespace

class WordSearchTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void keysByPosition();
    void prefixRange_data();
    void prefixRange();
    void search_data();
    void search();
    void keysOutsideTheBasicPlane();
    void emptyDictionary();
    void longAndPastedTexts();
    void cancelledSearchGivesNothing();

  private:
    // Encoding 0 is the windows-1251 load and 1 the UTF-16 one; every test loops over both and
    // expects the same answers.
    Dictionary& dictionary(int encoding) { return encoding == 0 ? narrow_ : wide_; }
    // Writes the bytes under name in dir_ and loads that file. A failed open ends this helper
    // only, while the test is marked failed.
    void load(Dictionary& into, const QByteArray& bytes, const QString& name);

    // Lives as long as the test object, so the files behind narrow_ and wide_ stay on disk for
    // every test.
    QTemporaryDir dir_;
    Dictionary narrow_;
    Dictionary wide_;
};

void WordSearchTest::load(Dictionary& into, const QByteArray& bytes, const QString& name) {
    QFile file(dir_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    into.Load(file.fileName());
}

void WordSearchTest::initTestCase() {
    // The same text, joined and closed with CR LF, goes into both encodings, so positions in the
    // two dictionaries can be compared against one expectation.
    const QString text = kData.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
    load(narrow_, windows1251File(text), QStringLiteral("narrow.vzn"));
    load(wide_, utf16File(text, false), QStringLiteral("wide.vzn"));
}

// Position i must give the same key and meaning through keyAt, valueAt and forEach. lowerBound of
// each key must also land on its own position, so no earlier key compares equal to it.
void WordSearchTest::keysByPosition() {
    for (int encoding = 0; encoding < 2; ++encoding) {
        const Dictionary& d = dictionary(encoding);
        const std::vector<Entry> all = walk(d);
        // The walk must see as many entries as words.size() reports.
        QCOMPARE(all.size(), d.words.size());
        for (std::size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(d.words.keyAt(i), all[i].key);
            QCOMPARE(d.words.valueAt(i), all[i].value);
            QCOMPARE(d.words.lowerBound(all[i].key), i);
        }
    }
}

void WordSearchTest::prefixRange_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<std::size_t>("nearest"); // where it stands: the first key not below it
    QTest::newRow("empty text: every key") << QString() << std::size_t{0};
    QTest::newRow("before the first key") << QStringLiteral("!") << std::size_t{0};
    QTest::newRow("after the last key") << QStringLiteral("\uFFFF") << std::size_t{14};
    QTest::newRow("equals a key, shorter keys extend it") << QStringLiteral("привет") << std::size_t{7};
    QTest::newRow("long shared prefix") << QStringLiteral("приветств") << std::size_t{8};
    QTest::newRow("between keys") << QStringLiteral("аа") << std::size_t{4};
    QTest::newRow("е stands for ё") << QStringLiteral("ел") << std::size_t{6};
    QTest::newRow("ё stands for е") << QStringLiteral("ёж") << std::size_t{12};
    QTest::newRow("a key's end and more") << QStringLiteral("яяя") << std::size_t{12};
}

void WordSearchTest::prefixRange() {
    QFETCH(QString, prefix);
    QFETCH(std::size_t, nearest);
    for (int encoding = 0; encoding < 2; ++encoding) {
        const Dictionary& d = dictionary(encoding);
        const std::vector<Entry> all = walk(d);
        std::vector<std::size_t> exact;
        std::vector<std::size_t> alike;
        // exact is the plain startsWith rule and alike the folded one; an empty prefix counts
        // every key as alike because folded() rejects an empty needle.
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i].key.startsWith(prefix))
                exact.push_back(i);
            if (prefix.isEmpty() || folded(all[i].key, prefix, true))
                alike.push_back(i);
        }
        // A half-open range: when no key starts with the prefix, last equals first and only the
        // standing place is checked.
        const auto [first, last] = d.words.prefixRange(prefix);
        QCOMPARE(first, nearest);
        QCOMPARE(last - first, exact.size());
        if (!exact.empty())
            QCOMPARE(first, exact.front());
        // Several ranges can come back, since е- and ё-keys sit far apart in the order: "ел"
        // matches елка at 6 and ёлка at 13, so the ranges flatten to 6, 13.
        QCOMPARE(inRanges(d.words.prefixRangesAlike(prefix)), alike);
    }
}

// Scope is stored as an int and cast back in search(). The "never across" row would match if a
// word and its meaning were joined, since аб followed by АБВГД holds "бабв".
void WordSearchTest::search_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scope");
    const int words = WordIndex::InWords;
    const int meanings = WordIndex::InMeanings;
    const int both = WordIndex::InBoth;
    QTest::newRow("meanings, folded case") << QStringLiteral("слово") << meanings;
    QTest::newRow("meanings, capitals typed") << QStringLiteral("ДЕРЕВО") << meanings;
    QTest::newRow("meanings, е finds ё") << QStringLiteral("черная") << meanings;
    QTest::newRow("meanings, ё finds е") << QStringLiteral("ёщё") << meanings;
    QTest::newRow("meanings, across a line break") << QStringLiteral("слово\r\nсвет") << meanings;
    QTest::newRow("meanings, the second line") << QStringLiteral("зимн") << meanings;
    QTest::newRow("meanings, a whole meaning") << QStringLiteral("ноль") << meanings;
    QTest::newRow("meanings, one letter") << QStringLiteral("а") << meanings;
    QTest::newRow("meanings, not a key's text") << QStringLiteral("аб") << meanings;
    QTest::newRow("words, anywhere in the word") << QStringLiteral("ветств") << words;
    QTest::newRow("words, е and ё") << QStringLiteral("ел") << words;
    QTest::newRow("words, capitals in the file") << QStringLiteral("ZEB") << words;
    QTest::newRow("never across a word and its meaning") << QStringLiteral("бабв") << both;
    QTest::newRow("both") << QStringLiteral("привет") << both;
    QTest::newRow("nothing") << QStringLiteral("щщщ") << both;
    // A character with no windows-1251 form, so the narrow dictionary has nothing to compare it
    // with, and the wide one finds nothing either.
    QTest::newRow("a character no file unit has") << QStringLiteral("漢") << both;
    QTest::newRow("empty") << QString() << both;
}

void WordSearchTest::search() {
    QFETCH(QString, text);
    QFETCH(int, scope);
    const auto where = static_cast<WordIndex::SearchScope>(scope);
    for (int encoding = 0; encoding < 2; ++encoding) {
        const Dictionary& d = dictionary(encoding);
        const std::vector<std::uint32_t> expected = expectedSearch(walk(d), text, where);
        // search returns positions in ascending order, equal to the brute-force list.
        QCOMPARE(d.words.search(text, where), expected);
        // The same entries walked in key order: a few sorted by themselves, many by the order.
        const std::vector<Entry> all = walk(d);
        QStringList walked;
        QStringList expectedWalk;
        for (const std::uint32_t position : expected)
            expectedWalk << all[position].key << all[position].value;
        // forEachFound returns how many entries it reported and must call back in the same
        // position order as search.
        QCOMPARE(d.words.forEachFound(text, where,
                                      [&](QStringView key, QStringView value) {
                                          walked << key.toString() << value.toString();
                                      }),
                 expected.size());
        QCOMPARE(walked, expectedWalk);
        // As these three calls show, the third argument caps how many positions come back and the
        // fourth bounds the positions searched; a cap of 100 and the whole size give every match.
        QCOMPARE(d.words.searchFirst(text, where, 100, d.words.size()), expected);
        // The first part alone: two matches, or those among the first five keys.
        std::vector<std::uint32_t> firstTwo(
            expected.begin(), expected.begin() + std::min<std::ptrdiff_t>(2, std::ssize(expected)));
        QCOMPARE(d.words.searchFirst(text, where, 2, d.words.size()), firstTwo);
        std::vector<std::uint32_t> withinFive;
        for (const std::uint32_t position : expected)
            if (position < 5)
                withinFive.push_back(position);
        QCOMPARE(d.words.searchFirst(text, where, 100, 5), withinFive);
    }
}

void WordSearchTest::keysOutsideTheBasicPlane() {
    // A surrogate pair sorts by its units: above every key of the basic plane below U+D800.
    Dictionary d;
    const QString text = QStringLiteral("Vyaznoslov\r\n1\r\n;\r\nx;") + QStringLiteral("\U0001D538a;math;") +
                         QStringLiteral("\U0001D538;math alone;\uFFFDz;replacement;яблоко;fruit\r\n");
    load(d, utf16File(text, true), QStringLiteral("planes.vzn"));
    QCOMPARE(d.words.keyAt(0), QStringLiteral("яблоко"));
    QCOMPARE(d.words.keyAt(3), QStringLiteral("\uFFFDz"));
    // The pair and its lone high surrogate both cover positions 1 and 2, since a prefix is matched
    // unit by unit.
    QCOMPARE(d.words.prefixRange(QStringLiteral("\U0001D538")),
             std::make_pair(std::size_t{1}, std::size_t{3}));
    QCOMPARE(d.words.prefixRange(QStringView(u"\xD835")), std::make_pair(std::size_t{1}, std::size_t{3}));
    // The capital A folds to the file's a, so only position 2 is found.
    QCOMPARE(d.words.search(QStringLiteral("\U0001D538A"), WordIndex::InWords),
             std::vector<std::uint32_t>{2});
}

// A Dictionary that was never loaded: every query gives position 0 or nothing, without reaching
// any entry.
void WordSearchTest::emptyDictionary() {
    const Dictionary d;
    QCOMPARE(d.words.lowerBound(QStringLiteral("а")), std::size_t{0});
    QCOMPARE(d.words.prefixRange(QString()), std::make_pair(std::size_t{0}, std::size_t{0}));
    QVERIFY(d.words.prefixRangesAlike(QStringLiteral("е")).empty());
    QVERIFY(d.words.search(QStringLiteral("а"), WordIndex::InBoth).empty());
    QVERIFY(d.words.searchFirst(QStringLiteral("а"), WordIndex::InBoth, 50, 1000).empty());
}

void WordSearchTest::longAndPastedTexts() {
    // A hundred thousand е letters: longer than any key or meaning, so nothing can hold it.
    const QString longText(100000, u'е');
    for (int encoding = 0; encoding < 2; ++encoding) {
        const Dictionary& d = dictionary(encoding);
        QVERIFY(d.words.search(longText, WordIndex::InBoth).empty());
        QVERIFY(d.words.prefixRangesAlike(longText).empty());
        // The long text sorts just before ежевика, at the same place as "еж", because е comes
        // before ж at its second letter.
        QCOMPARE(d.words.lowerBound(longText), d.words.lowerBound(QStringLiteral("еж")));
        // A pasted text with a lone CR or CR LF finds the meaning written over two lines.
        QCOMPARE(d.words.search(QStringLiteral("дерево\rзимнее"), WordIndex::InMeanings).size(),
                 std::size_t{1});
    }
}

// All 200000 entries share one line, and each meaning holds "светом", so an uncancelled search
// returns every position.
void WordSearchTest::cancelledSearchGivesNothing() {
    // Large enough for both threads and many looks at the flag.
    QString text = QStringLiteral("Vyaznoslov\r\n1\r\n;\r\nx;");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("w%1;слово номер %1 со светом;").arg(i);
    // Drops the final delimiter so that no empty item follows the last meaning.
    text.chop(1);
    Dictionary d;
    load(d, windows1251File(text), QStringLiteral("large.vzn"));
    QCOMPARE(d.words.search(QStringLiteral("светом"), WordIndex::InMeanings).size(), std::size_t{200000});
    // A flag already set before the call gives an empty result at once.
    std::atomic<bool> cancel{true};
    QVERIFY(d.words.search(QStringLiteral("светом"), WordIndex::InMeanings, &cancel).empty());
    // Set while it runs, whenever that is: what comes back is never a partial list taken for whole.
    cancel = false;
    // The flag is set at an unpredictable moment, so the only accepted results are none or all
    // 200000.
    std::thread canceller([&cancel] { cancel = true; });
    const std::vector<std::uint32_t> found =
        d.words.search(QStringLiteral("светом"), WordIndex::InMeanings, &cancel);
    canceller.join();
    QVERIFY(found.empty() || found.size() == 200000);
}

QTEST_GUILESS_MAIN(WordSearchTest)
#include "tst_wordsearch.moc"
