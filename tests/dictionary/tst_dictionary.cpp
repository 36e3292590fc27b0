// The dictionary engine over its rules: decoding, lines, header checks with their messages,
// items and values, keys, repeated loads, the analysis and the listing.
#include "Dictionary.h"
#include "DictionaryText.h"
#include "EncodedFiles.h"
#include "KeyHash.h"
#include "LowerCase.h"
#include "RecordingLineList.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The expected error messages, compared character for character with the message of the thrown
// DictionaryError.
const QString kNotADictionary =
    QStringLiteral("Файл поврежден или не является словарем (первая строка - Vyaznoslov) минимум 4 стоки:) ");
const QString kBadVersion =
    QStringLiteral("В словаре во 2 строке должна быть версия словаря (целое число,больше "
                   "ноля) \nстрока не может быть пустой или отрицательной.");
const QString kBadDelimiter = QStringLiteral(
    "В словаре в 3 строке должен быть один знак - разделитель.\nТак же, строка не может быть пустой.");
const QString kMissingTranslation =
    QStringLiteral("В словаре не найден ожидаемый перевод, возможно пропущен "
                   "служебный-разделяющий символ, возможно где то в середине.");
// The message builders take the 1-based pair number that the load counts, one word and one
// translation to a pair.
QString emptyWord(int pair) {
    return QStringLiteral("В словаре присудствует пустое слово удалите его.\nОжидаемое слово по счету - ") +
           QString::number(pair);
}
// The word goes into the message as given, so it is shown as written in the file and not lowered.
QString badWord(const QString& word, int pair) {
    return QStringLiteral("В словаре присудствует слово(") + word +
           QStringLiteral(") содержащее пробелы или переносы - исправте его.\nОжидаемое слово по счету - ") +
           QString::number(pair);
}
QString repeatedWord(const QString& word, int pair) {
    return QStringLiteral("В словаре присудствует дубликат слова(") + word +
           QStringLiteral(") - удалите его.\nОжидаемое слово по счету - ") + QString::number(pair);
}

// A windows-1251 file whose lines are joined with CR LF and end with one.
QByteArray linesFile(const QStringList& lines) {
    return windows1251File(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}
// Prepends the three header lines to the data lines. The one-argument form uses version 1 and ";"
// as the delimiter, which most rows rely on.
QByteArray vzn(const QString& version, const QString& delimiter, const QStringList& data) {
    return linesFile(QStringList{QStringLiteral("Vyaznoslov"), version, delimiter} + data);
}
QByteArray vzn(const QStringList& data) {
    return vzn(QStringLiteral("1"), QStringLiteral(";"), data);
}
// Bytes that may hold a NUL.
template <std::size_t N> QByteArray raw(const char (&bytes)[N]) {
    // N - 1 drops the literal's terminating NUL but keeps the NULs inside it. A QByteArray built
    // from a plain const char* would stop at the first of them.
    return QByteArray(bytes, N - 1);
}

// Keys and values in walking order, alternating.
QStringList entries(const Dictionary& dictionary) {
    // Flattens the engine's table into key, value, key, value, in the order forEach walks it. The
    // expected lists are written in key order, so the walk must come out sorted.
    QStringList all;
    dictionary.words.forEach([&all](QStringView key, QStringView value) {
        all.append(key.toString());
        all.append(value.toString());
    });
    return all;
}

} // namespace

// Fixture files go into one temporary directory that lives as long as the test object. A later
// test that uses the same name overwrites the earlier file.
class DictionaryTest : public QObject {
    Q_OBJECT

  private slots:
    void init();

    void load_data();
    void load();
    void missingFile();
    void directoryIsNoFile();
    void unreadableFile();
    void failureKeepsEarlierPairs();
    void largeFile_data();
    void largeFile();
    void loadAddsToWhatIsThere();
    void repeatedKeyAcrossLoads();
    void mixedEncodingsAcrossLoads();
    void valueLookup();

    void translate_data();
    void translate();
    void translateLongPastedText();
    void translateLongTextInOrder();
    void translateEmptyDictionary();
    void translatePiecesPastSixtyFourUnits();
    void analysisLines_data() { translate_data(); }
    void analysisLines();
    void analysisLinePositions();

    void listAll_data();
    void listAll();
    void listAllCallsClearThenOneAdd();
    void listAllOfALargeFile_data();
    void listAllOfALargeFile();

    void windows1251Tables();
    void keyHashOfCodeBytes();
    void everyWindows1251UnitOfAKey();

  private:
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("test.vzn"));
    QTemporaryDir dir_;
};

// Runs before every test function, so each one fails early if the temporary directory could not be
// made.
void DictionaryTest::init() {
    QVERIFY(dir_.isValid());
}

// Writes the bytes to the named file in the temporary directory, replacing any earlier file of
// that name, and returns the path. A failed or short write aborts the whole run instead of letting
// later checks read a wrong fixture.
QString DictionaryTest::write(const QByteArray& bytes, const QString& name) {
    const QString path = dir_.filePath(name);
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
    return path;
}

void DictionaryTest::load_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("expected"); // key, value, key, value, ... in key order

    const QString rn = QStringLiteral("\r\n");
    const auto row = [](const char* name, const QByteArray& bytes, const QString& error, int version,
                        const QStringList& expected) {
        QTest::newRow(name) << bytes << error << version << expected;
    };

    row("example of three entries",
        vzn(QStringLiteral("3"), QStringLiteral(";"),
            {QStringLiteral(";Кот;cat"), QStringLiteral(";дом;house;мир;peace"), QStringLiteral("world")}),
        {}, 3, {"дом", "house", "кот", "cat", "мир", "peace" + rn + "world"});

    // The data section and its first item
    row("one line without delimiter", vzn({QStringLiteral("plain text")}), {}, 1, {});
    // Empty data lines join into carets only. With no separator they form the discarded first
    // item.
    row("several empty lines", vzn({{}, {}, {}}), {}, 1, {});
    row("exactly four lines, the fourth empty",
        windows1251File(QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n\r\n")), {}, 1, {});
    row("first item not empty is discarded", vzn({QStringLiteral("intro;а;б")}), {}, 1, {"а", "б"});
    // The trailing ";" after "б" makes an empty item where pair 2's word would be. The load fails
    // with the empty-word message but keeps pair 1.
    row("ends with delimiter after a translation", vzn({QStringLiteral(";а;б;")}), emptyWord(2), 1,
        {"а", "б"});
    // A delimiter right after the last word gives that word an empty translation, which is no
    // error.
    row("ends with delimiter after a word", vzn({QStringLiteral(";а;")}), {}, 1, {"а", ""});
    row("odd number of items", vzn({QStringLiteral(";а;б;в")}), kMissingTranslation, 1, {"а", "б"});
    // Once the first item is discarded one item is left, a word with no translation.
    row("word alone", vzn({QStringLiteral(";а")}), kMissingTranslation, 1, {});

    // Line 1
    row("magic with a trailing space", linesFile({"Vyaznoslov ", "1", ";", ";а;б"}), kNotADictionary, -1, {});
    row("magic in other case", linesFile({"vyaznoslov", "1", ";", ";а;б"}), kNotADictionary, -1, {});
    // An empty file has no lines and fails the four-line check, so the version stays -1.
    row("empty file", QByteArray(), kNotADictionary, -1, {});
    // The final line end adds no empty fourth line, so the three header lines alone are rejected.
    row("three lines", linesFile({"Vyaznoslov", "1", ";"}), kNotADictionary, -1, {});
    row("three lines without final line end", windows1251File("Vyaznoslov\r\n1\r\n;"), kNotADictionary, -1,
        {});
    row("utf-8 with byte-order mark",
        "\xEF\xBB\xBF" + QStringLiteral("Vyaznoslov\n2\n;\n;ёж;hedgehog\n").toUtf8(), {}, 2,
        {"ёж", "hedgehog"});
    row("utf-8 with two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBFVyaznoslov\n2\n;\n;a;b\n",
        kNotADictionary, -1, {});
    // Any invalid UTF-8, even in the last item, rejects the whole file with the first-line message
    // and loads nothing.
    row("utf-8 with an invalid byte", "\xEF\xBB\xBFVyaznoslov\n2\n;\n;a;b\xFF\n", kNotADictionary, -1, {});
    row("utf-8 with an encoded surrogate", "\xEF\xBB\xBFVyaznoslov\n2\n;\n;a;\xED\xA0\x80\n", kNotADictionary,
        -1, {});
    row("utf-8 with an overlong form", "\xEF\xBB\xBFVyaznoslov\n2\n;\n;a;\xC0\xAF\n", kNotADictionary, -1,
        {});
    row("utf-8 truncated at the end", "\xEF\xBB\xBFVyaznoslov\n2\n;\n;a;b\xD0", kNotADictionary, -1, {});
    // Invalid bytes after a NUL still reject the file: the text is decoded in full before it is
    // cut at the NUL.
    row("utf-8 invalid after a NUL", raw("\xEF\xBB\xBFVyaznoslov\n2\n;\n;a;b\n\0\xFF"), kNotADictionary, -1,
        {});
    // A character beyond the basic plane arrives as a surrogate pair and is kept as the key.
    row("utf-8 beyond the basic plane", "\xEF\xBB\xBFVyaznoslov\n2\n;\n;\xF0\x9F\x98\x80;smile\n", {}, 2,
        {QString::fromUtf8("\xF0\x9F\x98\x80"), "smile"});
    row("utf-16 little-endian", utf16File(QStringLiteral("Vyaznoslov\r\n4\r\n;\r\n;Ѣ;ять\r\n"), false), {}, 4,
        {"ѣ", "ять"});
    // The odd last byte cannot make a unit and is dropped without error.
    row("utf-16 big-endian with an odd last byte",
        utf16File(QStringLiteral("Vyaznoslov\r\n4\r\n;\r\n;Ѣ;ять"), true) + "\x01", {}, 4, {"ѣ", "ять"});
    // A UTF-16 file may use a delimiter that windows-1251 cannot hold.
    row("utf-16 delimiter outside windows-1251",
        utf16File(QStringLiteral("Vyaznoslov\n4\n‖\n‖а‖б‖в‖г"), false), {}, 4, {"а", "б", "в", "г"});
    // Byte 0x98 decodes to U+0098 instead of failing the load.
    row("windows-1251 byte 0x98", "Vyaznoslov\r\n1\r\n;\r\n;a;\x98\r\n", {}, 1, {"a", QString(QChar(0x98))});
    // Everything from the NUL on is lost, so pairs c and d never load and no error is raised.
    row("a NUL ends the text", raw("Vyaznoslov\r\n1\r\n;\r\n;a;b\0;c;d\r\n"), {}, 1, {"a", "b"});
    row("a NUL before line 4", raw("Vyaznoslov\r\n1\r\n;\0\r\n;a;b\r\n"), kNotADictionary, -1, {});

    // Line ends
    row("lone LF and lone CR", windows1251File("Vyaznoslov\n1\r;\n;a;b\r;c;d"), {}, 1, {"a", "b", "c", "d"});
    // LF then CR is two line ends with an empty line between them. That empty line is an empty
    // piece of the translation, so only one CR LF remains.
    row("LF CR is two line ends", windows1251File("Vyaznoslov\n1\n;\n;a;b\n\rc\n"), {}, 1,
        {"a", "b" + rn + "c"});
    // The extra line end only adds an empty piece after "b", which is dropped.
    row("CR LF CR LF at the end leaves an empty line",
        windows1251File("Vyaznoslov\r\n1\r\n;\r\n;a;b\r\n\r\n"), {}, 1, {"a", "b"});

    // Line 2
    row("version 0", vzn("0", ";", {";a;b"}), {}, 0, {"a", "b"});
    // The sign negates zero to zero, which is accepted.
    row("version -0", vzn("-0", ";", {";a;b"}), {}, 0, {"a", "b"});
    row("version +7", vzn("+7", ";", {";a;b"}), {}, 7, {"a", "b"});
    row("version after spaces", vzn("   7", ";", {";a;b"}), {}, 7, {"a", "b"});
    // Hex 1F is 31.
    row("version $1F", vzn("$1F", ";", {";a;b"}), {}, 31, {"a", "b"});
    row("version 0x1f", vzn("0x1f", ";", {";a;b"}), {}, 31, {"a", "b"});
    row("version x1F", vzn("x1F", ";", {";a;b"}), {}, 31, {"a", "b"});
    row("version 0X10", vzn("0X10", ";", {";a;b"}), {}, 16, {"a", "b"});
    // A minus sign applies to hex too, and the negative result is refused.
    row("version -$10 is negative", vzn("-$10", ";", {";a;b"}), kBadVersion, -1, {});
    row("version 2147483647", vzn("2147483647", ";", {";a;b"}), {}, 2147483647, {"a", "b"});
    row("version $7FFFFFFF", vzn("$7FFFFFFF", ";", {";a;b"}), {}, 2147483647, {"a", "b"});
    row("version $00000001 with leading zeros", vzn("$000000001", ";", {";a;b"}), {}, 1, {"a", "b"});
    row("version 007", vzn("007", ";", {";a;b"}), {}, 7, {"a", "b"});
    // 0x80000000 fills the sign bit, so the 32-bit value reads as negative.
    row("version $80000000 reads negative", vzn("$80000000", ";", {";a;b"}), kBadVersion, -1, {});
    // Nine hex digits give more than 32 bits.
    row("version $100000000 is too wide", vzn("$100000000", ";", {";a;b"}), kBadVersion, -1, {});
    row("version 7 and a space", vzn("7 ", ";", {";a;b"}), kBadVersion, -1, {});
    row("version empty", vzn("", ";", {";a;b"}), kBadVersion, -1, {});
    row("version -1", vzn("-1", ";", {";a;b"}), kBadVersion, -1, {});
    row("version 2147483648", vzn("2147483648", ";", {";a;b"}), kBadVersion, -1, {});
    // The value fits int32, but it is negative and so still refused.
    row("version -2147483648", vzn("-2147483648", ";", {";a;b"}), kBadVersion, -1, {});
    row("version 7a", vzn("7a", ";", {";a;b"}), kBadVersion, -1, {});
    row("version lone sign", vzn("+", ";", {";a;b"}), kBadVersion, -1, {});
    row("version lone prefix", vzn("0x", ";", {";a;b"}), kBadVersion, -1, {});
    // Spaces may come only before the sign, not between the sign and the digits.
    row("version sign after spaces only", vzn(" - 1", ";", {";a;b"}), kBadVersion, -1, {});
    row("version with a tab", vzn("\t1", ";", {";a;b"}), kBadVersion, -1, {});
    // The version is checked first, so it hides the empty delimiter line and stays -1.
    row("version fails before the delimiter", vzn("x", "", {";a;b"}), kBadVersion, -1, {});

    // Line 3
    row("delimiter line empty", vzn("5", "", {";a;b"}), kBadDelimiter, 5, {});
    row("delimiter and a space", vzn("5", "; ", {";a;b"}), kBadDelimiter, 5, {});
    row("delimiter is a letter", vzn("5", "z", {"zаzб"}), {}, 5, {"а", "б"});
    // A space as the delimiter splits the items, so no word can hold one anyway.
    row("delimiter is a space", vzn("5", " ", {" а б в г"}), {}, 5, {"а", "б", "в", "г"});
    // With "^" as the delimiter, the carets that replace line breaks also separate items, so "в"
    // and "г" on their own lines are items.
    row("delimiter is a caret", vzn("5", "^", {"^а^б", "в", "г"}), {}, 5, {"а", "б", "в", "г"});
    // No item here starts with the mark, so quoting never begins: "x" is discarded and the rest
    // splits plainly.
    row("delimiter is a quotation mark", vzn("5", "\"", {"x\"а\"б\"в\"г"}), {}, 5, {"а", "б", "в", "г"});
    // The opening mark starts a quoted first item "а", which the next mark closes. The text after
    // it forms the items, and the quoted first item is discarded.
    row("quoted item with a quotation mark for delimiter", vzn("5", "\"", {"\"а\"б\"в\"г\"д"}), {}, 5,
        {"б", "в", "г", "д"});

    // Words
    row("words differing in case", vzn({";Кот;cat;кОТ;tomcat"}), repeatedWord("кОТ", 2), 1, {"кот", "cat"});
    // ё is not folded to е. "еж" lists first because ё has the larger code unit.
    row("ё and е are different keys", vzn({";ёж;1;еж;2"}), {}, 1, {"еж", "2", "ёж", "1"});
    // Only a space or a line break is refused in a word; a tab and a no-break space are allowed.
    row("a word with a tab and a no-break space", vzn({QStringLiteral(";a\tb\u00A0c;d")}), {}, 1,
        {QStringLiteral("a\tb\u00A0c"), "d"});
    row("a word with a space", vzn({";a b;c"}), badWord("a b", 1), 1, {});
    row("a word made of one space", vzn({"; ;c"}), badWord(" ", 1), 1, {});
    row("a word with a caret", vzn({";x;y;a^b;c"}), badWord("a^b", 2), 1, {"x", "y"});
    // A word that runs over a line end is reported with "^" where the break was.
    row("a word over a line end", vzn({";x;y;ab", "cd;e"}), badWord("ab^cd", 2), 1, {"x", "y"});
    // The break between "x" and "y" joins them into pair 1's word.
    row("a word before a line end", vzn({";x", "y;e;f"}), badWord("x^y", 1), 1, {});
    row("an empty word in the middle", vzn({";a;b;;c"}), emptyWord(2), 1, {"a", "b"});
    // Lowering reaches beyond Cyrillic: the Latin capitals become small letters, and İ becomes a
    // plain "i".
    row("keys keep other letters", utf8File("Vyaznoslov\n1\n;\n;ÀÉ-Ĳİ;x"), {}, 1, {"àé-ĳi", "x"});
    // A capital beyond the basic plane is stored as written, not lowered.
    row("a capital beyond the basic plane stays", "\xEF\xBB\xBFVyaznoslov\n1\n;\n;\xF0\x90\x90\x80;deseret\n",
        {}, 1, {QString::fromUtf8("\xF0\x90\x90\x80"), "deseret"});

    // Translations
    row("translation over several lines", vzn({";a;one", "two", "three"}), {}, 1,
        {"a", "one" + rn + "two" + rn + "three"});
    // Empty lines give empty pieces, which are dropped.
    row("blank lines inside a translation vanish", vzn({";a;one", "", "", "two"}), {}, 1,
        {"a", "one" + rn + "two"});
    // The first piece is kept even when empty, so the value starts with CR LF.
    row("line end right after the delimiter", vzn({";a;", "one"}), {}, 1, {"a", rn + "one"});
    // The first of the two breaks opens an empty first piece that is kept. The second gives an
    // empty later piece, which is dropped.
    row("two line ends right after the delimiter", vzn({";a;", "", "one"}), {}, 1, {"a", rn + "one"});
    // A break just before the next delimiter leaves a trailing "^", which is dropped.
    row("line end at the end of a translation", vzn({";a;one", ";b;two"}), {}, 1, {"a", "one", "b", "two"});
    row("caret typed in a translation", vzn({";a;one^two^^three^"}), {}, 1,
        {"a", "one" + rn + "two" + rn + "three"});
    // An empty translation is allowed, and the next item is then pair 2's word.
    row("two delimiters after a word", vzn({";a;;b;c"}), {}, 1, {"a", "", "b", "c"});
    // Spaces in a translation are kept, at its ends too.
    row("spaces around a translation stay", vzn({";a;  one  ^ two "}), {}, 1,
        {"a", "  one  " + rn + " two "});
    row("last value without line end", windows1251File("Vyaznoslov\r\n1\r\n;\r\n;a;b"), {}, 1, {"a", "b"});

    // Quotation marks
    row("quoted word", vzn({";\"Кот\";cat"}), {}, 1, {"кот", "cat"});
    row("quoted translation with a delimiter", vzn({";a;\"b;c\";d;e"}), {}, 1, {"a", "b;c", "d", "e"});
    // Inside a quoted item a doubled mark gives one mark.
    row("doubled quotation marks", vzn({";a;\"say \"\"hi\"\"\";b;c"}), {}, 1, {"a", "say \"hi\"", "b", "c"});
    row("empty quoted item", vzn({";a;\"\";b;c"}), {}, 1, {"a", "", "b", "c"});
    // After the closing mark, "c" becomes an item of its own. Words and translations then swap
    // places, and the last word has no translation.
    row("text after the closing mark shifts the pairs", vzn({";a;\"b\"c;d;e"}), kMissingTranslation, 1,
        {"a", "b", "c", "d"});
    // A mark that is not at the start of an item is plain text.
    row("quotation mark inside an item is plain", vzn({";a;b\"c\";d;e"}), {}, 1, {"a", "b\"c\"", "d", "e"});
    row("quoted item over a line end", vzn({";a;\"one", "two\";b;c"}), {}, 1,
        {"a", "one" + rn + "two", "b", "c"});
    // A quoted word may cross a line break, but the break becomes "^" and fails the word check.
    row("quoted word over a line end", vzn({";\"a", "b\";c"}), badWord("a^b", 1), 1, {});
    row("quoted word with a delimiter", vzn({";\"a;b\";c"}), {}, 1, {"a;b", "c"});
    // The unclosed quote swallows the rest of the data into one translation, delimiters included.
    row("unclosed quotation mark takes the rest", vzn({";a;\"b;c;d"}), {}, 1, {"a", "b;c;d"});
    // Here the unclosed quote stands where a word should be, and that word is left without a
    // translation.
    row("unclosed quoted word takes the rest", vzn({";a;b;\"c;d"}), kMissingTranslation, 1, {"a", "b"});
    // Quoting applies again when a translation splits on "^": "y^z" stays whole, and the text
    // after its closing mark becomes a further piece.
    row("quoted piece inside a translation", vzn({";a;x^\"y^z\" w"}), {}, 1,
        {"a", "x" + rn + "y^z" + rn + " w"});
    // The outer quoting removes one level of marks and leaves "x^y" quoted for the piece split, so
    // it stays one piece.
    row("quoted first piece after unquoting", vzn({";a;\"\"\"x^y\"\"\";b;c"}), {}, 1, {"a", "x^y", "b", "c"});
    // An empty quoted piece after the first is dropped like any other empty piece.
    row("empty quoted later piece vanishes", vzn({";a;x^\"\"^y"}), {}, 1, {"a", "x" + rn + "y"});
    row("unclosed quoted piece", vzn({";a;x^\"y^z"}), {}, 1, {"a", "x" + rn + "y^z"});
    // A quoted first item may hide delimiters, and it is discarded whole.
    row("first item quoted across delimiters", vzn({"\"x;y\";a;b"}), {}, 1, {"a", "b"});
    // Text after the first item's closing mark becomes an item, which shifts the pairs.
    row("a quoted first item and text after it", vzn({"\"x\"a;b;c"}), kMissingTranslation, 1, {"a", "b"});

    // Repeated keys and the order of failures
    row("repeated key", vzn({";a;1;b;2;a;3"}), repeatedWord("a", 3), 1, {"a", "1", "b", "2"});
    // The repeat at pair 2 is found before the empty word at pair 3 is reached.
    row("repeated key before an empty word", vzn({";a;1;a;2;;3"}), repeatedWord("a", 2), 1, {"a", "1"});
    row("empty word before a repeated key", vzn({";a;1;;2;a;3"}), emptyWord(2), 1, {"a", "1"});
    // The repeat of "a" at pair 2 comes before "b", which lacks a translation.
    row("repeated key before a missing translation", vzn({";a;1;A;2;b"}), repeatedWord("A", 2), 1,
        {"a", "1"});
    // Only the first repeat is reported: "A" at pair 3 repeats "a".
    row("three times the same key", vzn({";a;1;b;2;A;3;a;4"}), repeatedWord("A", 3), 1, {"a", "1", "b", "2"});

    // Faults on either side of the middle, where a large file is split between two readers
    row("faults on both sides, the first wins", vzn({";a;1", ";b c;2", ";d;3", ";e f;4"}), badWord("b c", 2),
        1, {"a", "1"});
    row("a late fault counts every pair before it", vzn({";a;1", ";b;2", ";c;3", ";d;4", ";e f;5"}),
        badWord("e f", 5), 1, {"a", "1", "b", "2", "c", "3", "d", "4"});
    row("a key repeated across the middle", vzn({";a;1", ";b;2", ";c;3", ";A;4"}), repeatedWord("A", 4), 1,
        {"a", "1", "b", "2", "c", "3"});
    // The trailing delimiter makes an empty fourth word.
    row("a late empty word", vzn({";a;1", ";b;2", ";c;3;"}), emptyWord(4), 1, {"a", "1", "b", "2", "c", "3"});
    row("a quoted item early", vzn({";\"a;x\";1", ";b;2", ";c;3", ";d;4"}), {}, 1,
        {"a;x", "1", "b", "2", "c", "3", "d", "4"});
    row("a line that opens a translation in the middle", vzn({";a;1;b", ";2;c;3", ";d;4"}), badWord("b^", 2),
        1, {"a", "1"});
    // A quoted item that runs across the middle hides the line where the second reader would
    // start; the file is then read again on one side.
    row("a quoted translation across the middle", vzn({";a;1", ";b;\"x", ";y", ";z", ";w\";c;3", ";d;4"}), {},
        1, {"a", "1", "b", "x" + rn + ";y" + rn + ";z" + rn + ";w", "c", "3", "d", "4"});
    // The quote carries the word over three lines, and each break shows as "^".
    row("a quoted word across the middle", vzn({";a;1", ";\"b", ";c", ";d\";2", ";e;3"}),
        badWord("b^;c^;d", 2), 1, {"a", "1"});

    // Words that hold what would be placeholders in a message template come through as written,
    // next to the right pair number, in either message and from either kind of file.
    for (const QString& word :
         {QStringLiteral("%1"), QStringLiteral("%2"), QStringLiteral("%0"), QStringLiteral("%%"),
          QStringLiteral("%"), QStringLiteral("100%"), QStringLiteral("%L2"), QStringLiteral("%99")}) {
        // For each such word and each encoding there are two rows: the word after a space fails at
        // pair 2, and the word repeated fails at pair 3. The expected key is the word lowered, so
        // "%L2" becomes "%l2".
        const QString spaced = QStringLiteral("кот ") + word;
        const QString spacedData = QStringLiteral(";x;y;") + spaced + QStringLiteral(";z");
        const QString repeatedData = ";" + word + ";one;x;y;" + word + ";two";
        for (const bool wide : {false, true}) {
            const auto file = [wide](const QString& data) {
                return wide ? utf16File(QStringLiteral("Vyaznoslov\r\n1\r\n;\r\n") + data, false)
                            : vzn({data});
            };
            // The encoding goes into the row names so that both rows for a word get distinct
            // names.
            const QByteArray encoding = wide ? "utf-16" : "windows-1251";
            QTest::addRow("word %s with a space, %s", qPrintable(word), encoding.constData())
                << file(spacedData) << badWord(spaced, 2) << 1 << QStringList{"x", "y"};
            QTest::addRow("word %s repeated, %s", qPrintable(word), encoding.constData())
                << file(repeatedData) << repeatedWord(word, 3) << 1
                << QStringList{word.toLower(), "one", "x", "y"};
        }
    }
}

void DictionaryTest::load() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QFETCH(int, version);
    QFETCH(QStringList, expected);

    // Each file is read as a small one, then as large ones are: from both sides of its middle,
    // with the index built by two threads.
    for (const LoadOptions& options : {LoadOptions{}, LoadOptions{0, 0}}) {
        // A fresh dictionary for each pass, so the second pass never meets the first pass's keys
        // as repeats.
        Dictionary dictionary;
        QString thrown;
        try {
            dictionary.Load(write(bytes), options);
        } catch (const DictionaryError& failure) {
            thrown = failure.message();
        }
        QCOMPARE(thrown, error);
        QCOMPARE(dictionary.version, version);
        QCOMPARE(entries(dictionary), expected);
        // Checks the table's own count as well as what forEach walks, so that the two agree.
        QCOMPARE(dictionary.words.size(), static_cast<std::size_t>(expected.size() / 2));
    }
}

void DictionaryTest::missingFile() {
    // A missing path throws a DictionaryError with its own message, and the version stays -1.
    Dictionary dictionary;
    try {
        dictionary.Load(dir_.filePath(QStringLiteral("absent.vzn")));
        QFAIL("a missing file loaded");
    } catch (const DictionaryError& failure) {
        QCOMPARE(failure.message(), QStringLiteral("Не найден файл словаря."));
    }
    QCOMPARE(dictionary.version, -1);
}

void DictionaryTest::directoryIsNoFile() {
    // A directory named like a dictionary is reported as a missing file, not as a read failure.
    QVERIFY(QDir(dir_.path()).mkdir(QStringLiteral("folder.vzn")));
    Dictionary dictionary;
    try {
        dictionary.Load(dir_.filePath(QStringLiteral("folder.vzn")));
        QFAIL("a directory loaded");
    } catch (const DictionaryError& failure) {
        QCOMPARE(failure.message(), QStringLiteral("Не найден файл словаря."));
    }
}

void DictionaryTest::unreadableFile() {
    // A file that exists but cannot be read is not a dictionary error. A file without read
    // permission where that stops reading; where it does not (root, as CI runs, or a system
    // without such a permission), /proc/self/mem, which exists and fails to read at its start.
    QString path = write(vzn({";a;b"}));
    // Only the owner's write permission is left, so opening for reading fails wherever permissions
    // apply.
    QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    if (QFile probe(path); probe.open(QIODevice::ReadOnly)) {
        if (!QFile::exists(QStringLiteral("/proc/self/mem")))
            QSKIP("no unreadable file can be made here");
        path = QStringLiteral("/proc/self/mem");
    }
    Dictionary dictionary;
    try {
        dictionary.Load(path);
        QFAIL("an unreadable file loaded");
    } catch (const DictionaryError& failure) {
        QFAIL(qPrintable(QStringLiteral("a dictionary error instead: ") + failure.message()));
    } catch (const FileReadError& failure) {
        QVERIFY2(failure.message().contains(path), qPrintable(failure.message()));
    }
    // Nothing is loaded from a file that could not be read.
    QVERIFY(dictionary.words.isEmpty());
}

// 200,000 pairs make a file of more than 8 MiB. Each fault is placed by pair number, so the
// expected message and the number of entries follow from it.
void DictionaryTest::largeFile_data() {
    QTest::addColumn<int>("badPair");      // a word with a space at this pair, or 0
    QTest::addColumn<int>("repeatedPair"); // this pair repeats pair 10's key, or 0
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("nulPair");    // a NUL opens this pair's line, ending the text, or 0
    QTest::addColumn<QString>("spaced"); // the bad pair's word is this, a space, its number
    constexpr int kPairs = 200000;
    const QString w = QStringLiteral("w");
    QTest::newRow("good") << 0 << 0 << QString() << 0 << w;
    // Pair 199997 is written as "w 199996": a word's number is its pair number minus one.
    QTest::newRow("a fault near the end") << kPairs - 3 << 0 << badWord("w 199996", kPairs - 3) << 0 << w;
    // Pair 199995 is "W9", which lowers to pair 10's key "w9".
    QTest::newRow("a key of the start repeated near the end")
        << 0 << kPairs - 5 << repeatedWord("W9", kPairs - 5) << 0 << w;
    QTest::newRow("faults near both ends, the first wins")
        << 12 << kPairs - 5 << badWord("w 11", 12) << 0 << w;
    // A NUL on pair 66666's line ends the text there without an error, so 66665 pairs load.
    QTest::newRow("a NUL in the first half") << 0 << 0 << QString() << kPairs / 3 << w;
    // The NUL at pair 133333 comes before the bad word at pair 199997, so that fault is never read
    // and no message results.
    QTest::newRow("a NUL in the second half, a fault after it")
        << kPairs - 3 << 0 << QString() << kPairs * 2 / 3 << w;
    // Words hashed unit by unit rather than all at once.
    QTest::newRow("a long word with a space") << 1000 << 0 << badWord("длинное-длинное-слово 999", 1000) << 0
                                              << QStringLiteral("длинное-длинное-слово");
    // Ё stays a capital in the message, because the word is reported as written.
    QTest::newRow("a word with Ё, ё and a space")
        << kPairs - 3 << 0 << badWord("Ёлка-ёж 199996", kPairs - 3) << 0 << QStringLiteral("Ёлка-ёж");
    QTest::newRow("a word with Ґ and a space")
        << kPairs - 3 << 0 << badWord("Ґ 199996", kPairs - 3) << 0 << QStringLiteral("Ґ");
}

// A file of several megabytes, read the way large files are: the read, the pairs and the
// index each shared between two threads.
void DictionaryTest::largeFile() {
    QFETCH(int, badPair);
    QFETCH(int, repeatedPair);
    QFETCH(QString, error);
    QFETCH(int, nulPair);
    QFETCH(QString, spaced);
    constexpr int kPairs = 200000;
    // Every pair sits on its own CR LF line, as ";word;value".
    QByteArray bytes = "Vyaznoslov\r\n1\r\n;\r\n";
    for (int pair = 1; pair <= kPairs; ++pair) {
        // The NUL goes before the pair's leading delimiter, so that pair and all after it vanish.
        if (pair == nulPair)
            bytes += '\0';
        const QByteArray number = QByteArray::number(pair - 1);
        // windows1251File turns the bad pair's Cyrillic word into the file's encoding. Every other
        // word is ASCII.
        const QByteArray word = pair == badPair        ? windows1251File(spaced) + " " + number
                                : pair == repeatedPair ? "W9"
                                                       : "w" + number;
        bytes += ";" + word + ";\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 " + number + " and some more text\r\n";
    }
    // Makes sure the generated file really exceeds 8 MiB (8 << 20 bytes).
    QVERIFY(bytes.size() > 8 << 20);
    Dictionary dictionary;
    QString thrown;
    try {
        dictionary.Load(write(bytes));
    } catch (const DictionaryError& failure) {
        thrown = failure.message();
    }
    QCOMPARE(thrown, error);
    // The first pair that stops the load, or kPairs + 1 when none does, and every pair before it
    // loads. For example bad 12 and repeat 199995 give 12, so 11 entries.
    const int firstFailing =
        std::min({badPair ? badPair : kPairs + 1, repeatedPair ? repeatedPair : kPairs + 1,
                  nulPair ? nulPair : kPairs + 1});
    QCOMPARE(dictionary.words.size(), static_cast<std::size_t>(std::min(firstFailing - 1, kPairs)));
    // Samples the first pair, both sides of the middle and the last pair loaded, skipping any the
    // load never reached. Each value must come back decoded, with its number.
    for (const int pair : {1, kPairs / 2, kPairs / 2 + 1, firstFailing - 1}) {
        if (pair >= firstFailing)
            continue; // not loaded: the load ends at the first fault
        const QString number = QString::number(pair - 1);
        QCOMPARE(dictionary.words.value(QString(u'w') + number),
                 std::optional<QString>(QStringLiteral("значение ") + number +
                                        QStringLiteral(" and some more text")));
    }
}

// Pair 3, "c d", fails; pairs 1 and 2 stay and list in key order.
void DictionaryTest::failureKeepsEarlierPairs() {
    Dictionary dictionary;
    QVERIFY_THROWS_EXCEPTION(DictionaryError, dictionary.Load(write(vzn({";b;2;a;1;c d;3;e;4"}))));
    QCOMPARE(dictionary.version, 1);
    QCOMPARE(entries(dictionary), (QStringList{"a", "1", "b", "2"}));
    // The entries kept are whole: the analysis and a look-up find them.
    QCOMPARE(dictionary.words.value(u"a"), std::optional<QString>(QStringLiteral("1")));
    QCOMPARE(dictionary.words.value(u"c d"), std::nullopt);
}

// The second load adds to the first with its own delimiter, and its version replaces the earlier
// one. "A0" is stored lowered.
void DictionaryTest::loadAddsToWhatIsThere() {
    Dictionary dictionary;
    dictionary.Load(write(vzn(QStringLiteral("3"), QStringLiteral(";"), {";b;2;a;1"}), "one.vzn"));
    dictionary.Load(write(vzn(QStringLiteral("8"), QStringLiteral("|"), {"|c|3|A0|4"}), "two.vzn"));
    QCOMPARE(dictionary.version, 8);
    QCOMPARE(entries(dictionary), (QStringList{"a", "1", "a0", "4", "b", "2", "c", "3"}));
    QCOMPARE(dictionary.words.value(u"b"), std::optional<QString>(QStringLiteral("2")));
    QCOMPARE(dictionary.words.value(u"a0"), std::optional<QString>(QStringLiteral("4")));
}

// A key from an earlier load counts as a repeat in a later one. The failing load keeps its pairs
// that come before the repeat.
void DictionaryTest::repeatedKeyAcrossLoads() {
    Dictionary dictionary;
    dictionary.Load(write(vzn({";a;1;b;2"}), "one.vzn"));
    try {
        dictionary.Load(write(vzn({";c;3;B;4;d;5"}), "two.vzn"));
        QFAIL("a repeated key loaded");
    } catch (const DictionaryError& failure) {
        QCOMPARE(failure.message(), repeatedWord("B", 2));
    }
    QCOMPARE(entries(dictionary), (QStringList{"a", "1", "b", "2", "c", "3"}));
    // Loading the same file again fails at its first word.
    try {
        // Every key is already present, so the load fails at pair 1, adds nothing, and the count
        // stays 3.
        dictionary.Load(write(vzn({";a;1;b;2"}), "one.vzn"));
        QFAIL("the same file loaded twice");
    } catch (const DictionaryError& failure) {
        QCOMPARE(failure.message(), repeatedWord("a", 1));
    }
    QCOMPARE(dictionary.words.size(), std::size_t{3});
}

// Entries from windows-1251 and UTF-16 files share one table and one order. Keys sort by UTF-16
// unit, so ω comes before the Cyrillic keys, and ё and ѣ come after я.
void DictionaryTest::mixedEncodingsAcrossLoads() {
    Dictionary dictionary;
    dictionary.Load(write(vzn({";Ёж;колючий;Ж;жук"}), "narrow.vzn"));
    dictionary.Load(
        write(utf16File(QStringLiteral("Vyaznoslov\r\n2\r\n;\r\n;Ѣ;ять;ω;omega\r\n"), false), "wide.vzn"));
    dictionary.Load(write(vzn({";я;last"}), "narrow2.vzn"));
    QCOMPARE(entries(dictionary),
             (QStringList{"ω", "omega", "ж", "жук", "я", "last", "ёж", "колючий", "ѣ", "ять"}));
    QCOMPARE(dictionary.words.value(u"ёж"), std::optional<QString>(QStringLiteral("колючий")));
    QCOMPARE(dictionary.words.value(u"ѣ"), std::optional<QString>(QStringLiteral("ять")));
}

void DictionaryTest::valueLookup() {
    // A look-up needs the exact lowered key: a capitalised or partial word finds nothing, and an
    // empty value is found as an empty string, not nullopt.
    Dictionary dictionary;
    dictionary.Load(write(vzn({";Кот;cat;пусто;;мир;peace", "world"})));
    QCOMPARE(dictionary.words.value(u"кот"), std::optional<QString>(QStringLiteral("cat")));
    QCOMPARE(dictionary.words.value(u"Кот"), std::nullopt);
    QCOMPARE(dictionary.words.value(u"пусто"), std::optional<QString>(QString()));
    QCOMPARE(dictionary.words.value(u"мир"), std::optional<QString>(QStringLiteral("peace\r\nworld")));
    QCOMPARE(dictionary.words.value(u""), std::nullopt);
    QCOMPARE(dictionary.words.value(u"ко"), std::nullopt);
    QVERIFY(!dictionary.words.isEmpty());
}

// Every row uses one dictionary: a, ab, abc, b with an empty value, bc over two lines, and c.
// Pieces come after the whole word, by start and then by length.
void DictionaryTest::translate_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("pieces");
    QTest::addColumn<QStringList>("expected");

    const QString rn = QStringLiteral("\r\n");
    QTest::newRow("abc alone") << "abc" << false << QStringList{"abc - sixth"};
    QTest::newRow("abc with pieces") << "abc" << true
                                     << QStringList{"abc - sixth", "a - first", "ab - second",
                                                    "bc - third" + rn + "fourth", "c - fifth"};
    // "cab" is no key, so only pieces list: c, then a and ab from start 1.
    QTest::newRow("cab, not itself known")
        << "cab" << true << QStringList{"c - fifth", "a - first", "ab - second"};
    // Repeated pieces list once per start. "abab", "aba" and "bab" are unknown, and b's empty
    // value is skipped.
    QTest::newRow("abab repeats its pieces")
        << "abab" << true << QStringList{"a - first", "ab - second", "a - first", "ab - second"};
    // Nothing lowers the typed word, so no piece that holds "A" is found.
    QTest::newRow("Abc with a capital")
        << "Abc" << true << QStringList{"bc - third" + rn + "fourth", "c - fifth"};
    QTest::newRow("empty word") << "" << false << QStringList{};
    QTest::newRow("empty word with pieces") << "" << true << QStringList{};
    QTest::newRow("one letter with pieces") << "a" << true << QStringList{"a - first"};
    // A key with an empty translation is never listed.
    QTest::newRow("a word with an empty translation") << "b" << false << QStringList{};
    QTest::newRow("pieces of a word with an empty translation")
        << "bc" << true << QStringList{"bc - third" + rn + "fourth", "c - fifth"};
    QTest::newRow("unknown word without pieces") << "abcd" << false << QStringList{};
    // Here "abc" lists as a piece because the word is longer than it; pieces longer than every key
    // find nothing.
    QTest::newRow("longer than every key")
        << "abcabc" << true
        << QStringList{"a - first", "ab - second", "abc - sixth", "bc - third" + rn + "fourth", "c - fifth",
                       "a - first", "ab - second", "abc - sixth", "bc - third" + rn + "fourth", "c - fifth"};
}

void DictionaryTest::translate() {
    QFETCH(QString, word);
    QFETCH(bool, pieces);
    QFETCH(QStringList, expected);

    Dictionary dictionary;
    dictionary.Load(write(vzn({";a;first;ab;second;abc;sixth;b;;bc;third", "fourth;c;fifth"})));
    RecordingLineList out;
    // A leftover item and a cleared call log show that Translate clears the list first, and only
    // once.
    out.Add(QStringLiteral("left over"));
    out.calls.clear();
    dictionary.Translate(word, out, pieces);
    QCOMPARE(out.items, expected);
    QCOMPARE(out.clears, 1);
    QCOMPARE(out.calls.first(), QStringLiteral("clear"));
}

void DictionaryTest::translateLongPastedText() {
    // A pasted text of 100,000 letters against a dictionary whose keys run up to 30 letters:
    // pieces longer than the longest key are never looked up, so this takes a moment at most.
    QStringList data;
    QString alphabet = QStringLiteral("абвгдежзиклмнопрстуфхцчшщыэюя");
    for (int i = 0; i < 2000; ++i) {
        QString key;
        // Keys of 2 to 30 letters from a simple multiplying sequence, each followed by its index,
        // so all 2000 keys differ.
        unsigned v = static_cast<unsigned>(i);
        for (int k = 0; k < 2 + i % 29; ++k, v = v * 31 + 7)
            key.append(alphabet[static_cast<qsizetype>(v % 29)]);
        data.append(QStringLiteral(";%1%2;значение %2").arg(key).arg(i));
    }
    Dictionary dictionary;
    dictionary.Load(write(vzn(data)));
    QString text;
    for (int i = 0; i < 100000; ++i)
        text.append(alphabet[(i * 7 + i / 13) % 29]);
    RecordingLineList out;
    QElapsedTimer timer;
    timer.start();
    dictionary.Translate(text, out, true);
    // Trying every piece would take hours; the limit leaves room for a sanitizer build.
    QVERIFY2(timer.elapsed() < 20000, qPrintable(QString::number(timer.elapsed()) + " ms"));
}

void DictionaryTest::translateLongTextInOrder() {
    // Long enough to be read in two halves: the pieces still come by start, then by length.
    Dictionary dictionary;
    // The keys are a, ab, b, c, and ca with an empty value that is never listed. The expected
    // lines are built letter by letter, with "ab - 2" placed before the "b" that completes it,
    // because pieces come by start.
    dictionary.Load(write(vzn({";a;1;ab;2;b;3;c;4;ca;"})));
    QString text;
    QStringList expected;
    // A fixed linear congruential sequence picks the letters, so the text is the same on every
    // run.
    for (unsigned i = 0, v = 1; i < 80000; ++i, v = v * 1103515245u + 12345u) {
        const char letter = "abc"[(v >> 16) % 3];
        text.append(QLatin1Char(letter));
        expected << QStringLiteral("%1 - %2")
                        .arg(QLatin1Char(letter))
                        .arg(letter == 'a'   ? 1
                             : letter == 'b' ? 3
                                             : 4);
        if (letter == 'b' && text.size() >= 2 && text[text.size() - 2] == u'a')
            expected.insert(expected.size() - 1, QStringLiteral("ab - 2")); // before the "b" it ends with
    }
    RecordingLineList out;
    dictionary.Translate(text, out, true);
    QCOMPARE(out.items.size(), expected.size());
    QCOMPARE(out.items, expected);
}

// Pieces are looked up sixty-four lengths at a time: keys found in the second and third batch.
void DictionaryTest::translatePiecesPastSixtyFourUnits() {
    // The typed word is 131 units long. "q" sits at start 0 with length 1, and the two long keys
    // at start 1 with lengths 70 and 130.
    const QString longKey(70, u'x');
    const QString longerKey = longKey + QString(60, u'y');
    Dictionary dictionary;
    dictionary.Load(write(vzn({";q;one;" + longKey + ";long;" + longerKey + ";longer"})));
    RecordingLineList out;
    dictionary.Translate("q" + longerKey, out, true);
    QCOMPARE(out.items, QStringList({"q - one", longKey + " - long", longerKey + " - longer"}));
}

// The lines with positions are Translate's lines, in its order, each naming its own piece.
void DictionaryTest::analysisLines() {
    QFETCH(QString, word);
    QFETCH(bool, pieces);
    QFETCH(QStringList, expected);

    Dictionary dictionary;
    dictionary.Load(write(vzn({";a;first;ab;second;abc;sixth;b;;bc;third", "fourth;c;fifth"})));
    QStringList texts;
    for (const AnalysisLine& line : dictionary.AnalysisLines(word, pieces)) {
        texts.append(line.text);
        // Each line's place must lie inside the word, and its text must begin with exactly that
        // piece followed by " - ".
        QVERIFY(line.start >= 0 && line.length > 0 && line.start + line.length <= word.size());
        QCOMPARE(line.text.left(line.length + 3), word.mid(line.start, line.length) + " - ");
    }
    QCOMPARE(texts, expected);
}

// For "abcab" the places come by start and then by length, and meaning gives only the value part.
// b's empty value makes no line at (1, 1).
void DictionaryTest::analysisLinePositions() {
    Dictionary dictionary;
    dictionary.Load(write(vzn({";a;first;ab;second;abc;sixth;b;;bc;third", "fourth;c;fifth"})));
    QList<QPair<qsizetype, qsizetype>> places;
    QStringList meanings;
    for (const AnalysisLine& line : dictionary.AnalysisLines(u"abcab", true)) {
        places.append({line.start, line.length});
        meanings.append(line.meaning().toString());
    }
    const QList<QPair<qsizetype, qsizetype>> expected{{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 1}, {3, 1}, {3, 2}};
    QCOMPARE(places, expected);
    QCOMPARE(meanings,
             QStringList({"first", "second", "sixth", "third\r\nfourth", "fifth", "first", "second"}));
}

// With no entries, Translate only clears, and ListAll still adds one item, an empty string.
void DictionaryTest::translateEmptyDictionary() {
    Dictionary dictionary;
    RecordingLineList out;
    dictionary.Translate(QStringLiteral("слово"), out, true);
    QCOMPARE(out.calls, QStringList{QStringLiteral("clear")});
    dictionary.ListAll(out);
    QCOMPARE(out.items, QStringList{QString()});
    QVERIFY(!dictionary.words.value(u"слово"));
}

void DictionaryTest::listAll_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("worked example") << vzn({";a;first;ab;second;abc;sixth;b;;bc;third", "fourth;c;fifth"})
                                    << QStringLiteral("a - first\r\nab - second\r\nabc - sixth\r\nb - \r\n"
                                                      "bc - third\r\nfourth\r\nc - fifth\r\n");
    // Ordinal order by UTF-16 unit, after the capitals are lowered: "10" before "9", digits before
    // Latin, Latin before а to я, then ё, є and ї, which lie above я.
    QTest::newRow("ordinal order") << vzn({";ёлка;1;яма;2;Ель;3;zed;4;Zebra;5;10;6;9;7;ab;8;a;9;ї;10;є;11"})
                                   << QStringLiteral(
                                          "10 - 6\r\n9 - 7\r\na - 9\r\nab - 8\r\nzebra - 5\r\nzed - 4\r\n"
                                          "ель - 3\r\nяма - 2\r\nёлка - 1\r\nє - 11\r\nї - 10\r\n");
    // Long shared prefixes compare unit by unit: "aaaaaaaaa" comes before its longer extensions,
    // and "aaaaaaaab" after every key with more a's.
    QTest::newRow("keys sharing long prefixes")
        << vzn({";aaaaaaaaaab;1;aaaaaaaaaa;2;aaaaaaaaaaa;3;aaaaaaaab;4;aaaaaaaaa;5"})
        << QStringLiteral(
               "aaaaaaaaa - 5\r\naaaaaaaaaa - 2\r\naaaaaaaaaaa - 3\r\naaaaaaaaaab - 1\r\naaaaaaaab - 4\r\n");
    // A data line without a delimiter loads nothing, and the listing is one empty item.
    QTest::newRow("no entries") << vzn({""}) << QString();
    // The key beyond the basic plane lists last: its high surrogate is above every basic-plane
    // letter here, and it is not lowered.
    QTest::newRow("utf-16 keys") << utf16File(
                                        QStringLiteral("Vyaznoslov\n1\n;\n;Яблоко;1;ѣ;2;ёж;3;ЖУК;4;𐐀;5"),
                                        false)
                                 << QStringLiteral("жук - 4\r\nяблоко - 1\r\nёж - 3\r\nѣ - 2\r\n𐐀 - 5\r\n");
}

void DictionaryTest::listAll() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    Dictionary dictionary;
    dictionary.Load(write(bytes));
    RecordingLineList out;
    dictionary.ListAll(out);
    QCOMPARE(out.items, QStringList{expected});
    // A second listing is the same.
    dictionary.ListAll(out);
    QCOMPARE(out.items, QStringList{expected});
}

// Exactly one clear and then one add, whatever the list held before.
void DictionaryTest::listAllCallsClearThenOneAdd() {
    Dictionary dictionary;
    dictionary.Load(write(vzn({";a;1;b;2;c;3"})));
    RecordingLineList out;
    out.Add(QStringLiteral("left over"));
    out.calls.clear();
    dictionary.ListAll(out);
    QCOMPARE(out.calls, (QStringList{QStringLiteral("clear"), QStringLiteral("add")}));
}

// Listed sixteen units at a time where they allow, by the tables where they do not, in two
// halves at once, the keys sorted in two runs at once: every windows-1251 unit, at every place
// in a key or a value, with line breaks.
void DictionaryTest::listAllOfALargeFile_data() {
    QTest::addColumn<QByteArray>("lead");
    QTest::newRow("keys all over") << QByteArray();
    QTest::newRow("keys that all begin alike") << QByteArray("\xEF\xF0"); // "пр"
}

void DictionaryTest::listAllOfALargeFile() {
    QFETCH(QByteArray, lead);
    QByteArray units; // what keys may hold, but for the "~" that ends a key's own part
    // Byte 0 is skipped because a NUL would end the text. The delimiter, the caret, the quotation
    // mark, the space and the line breaks are left out so the random parts never split, quote or
    // break an item.
    for (int byte = 1; byte < 256; ++byte) {
        if (!QByteArray(";^\" \r\n~").contains(static_cast<char>(byte)))
            units += static_cast<char>(byte);
    }
    QRandomGenerator random(1);
    // Returns up to most random units. The seeded generator keeps the file the same on every run.
    const auto some = [&](int most) {
        QByteArray bytes;
        for (int i = static_cast<int>(random.bounded(most + 1)); i > 0; --i)
            bytes += units[static_cast<qsizetype>(random.bounded(static_cast<quint32>(units.size())))];
        return bytes;
    };
    QByteArray bytes = "Vyaznoslov\r\n1\r\n;\r\n";
    QList<std::pair<QString, QString>> lines;
    for (int pair = 0; pair < 70000; ++pair) { // enough for every step to take two threads
        // The "~" and the pair number keep every key distinct after lowering, so no load fails as
        // a repeat.
        const QByteArray key = lead + some(24) + "~" + QByteArray::number(pair);
        QByteArray value = some(40);
        if (random.bounded(8) == 0)
            value += "^x" + some(20); // a break that ends a value is not kept
        bytes += ";" + key + ";" + value + "\r\n";
        // The expected listing comes from the tables alone: keys through the lower-case table, and
        // values through the decoding table with each "^" as CR LF.
        QString listedKey;
        QString listedValue;
        for (const char byte : key)
            listedKey += QChar(kWindows1251Lower[static_cast<std::uint8_t>(byte)]);
        for (const char byte : value)
            listedValue += byte == '^' ? QStringLiteral("\r\n")
                                       : QString(QChar(kWindows1251[static_cast<std::uint8_t>(byte)]));
        lines.append({listedKey, listedValue});
    }
    // std::sort on QString pairs orders by key with QString's ordinal comparison, the listing's
    // own order. The keys all differ, so the values never decide.
    std::sort(lines.begin(), lines.end());
    QString expected;
    for (const auto& [key, value] : std::as_const(lines))
        expected += key + QStringLiteral(" - ") + value + QStringLiteral("\r\n");

    Dictionary dictionary;
    dictionary.Load(write(bytes));
    RecordingLineList out;
    dictionary.ListAll(out);
    QCOMPARE(out.items.size(), 1);
    // Comparing sizes first gives a short failure message before the full text comparison.
    QCOMPARE(out.items.first().size(), expected.size());
    QCOMPARE(out.items.first(), expected);
}

// Compares the engine's decoding table with Qt's converter for every byte except 0x98, which must
// hold U+0098. It also checks that the lower-case table equals lowerCaseKey applied to each
// decoded unit.
void DictionaryTest::windows1251Tables() {
    QStringDecoder decoder("windows-1251");
    if (!decoder.isValid())
        QSKIP("this Qt has no windows-1251 converter to compare with (no ICU)");
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto b = static_cast<std::uint8_t>(byte);
        if (byte != 0x98) {
            const QString decoded = decoder.decode(QByteArray(1, static_cast<char>(b)));
            QCOMPARE(QString(QChar(kWindows1251[b])), decoded);
        } else {
            QCOMPARE(kWindows1251[b], char16_t(0x98));
        }
        QCOMPARE(QString(QChar(kWindows1251Lower[b])), lowerCaseKey(QString(QChar(kWindows1251[b]))));
    }
}

// The loader hashes short keys from their codes' bytes, the look-ups unit by unit: both must
// agree at every length.
void DictionaryTest::keyHashOfCodeBytes() {
    const std::array<char16_t, 16> units = {u'а', u'z', u'я', u'ж', u'1', u'q',    u'ы', u'%',
                                            u'п', u'~', u'ю', u'a', u'ё', u'\x7f', u'щ', u'o'};
    // For lengths 0 to 16, packs the codes little-endian into low and high, eight to each, each
    // cut to its low byte, with unused slots zero. Hashing from those bytes with the length must
    // equal adding the units one at a time.
    for (unsigned length = 0; length <= units.size(); ++length) {
        KeyHash stepByStep;
        std::array<std::uint8_t, 16> codes{};
        for (unsigned i = 0; i < length; ++i) {
            stepByStep.add(units[i]);
            codes[i] = static_cast<std::uint8_t>(KeyHash::code(units[i]));
        }
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        for (unsigned i = 0; i < 8; ++i) {
            low |= std::uint64_t{codes[i]} << (8 * i);
            high |= std::uint64_t{codes[8 + i]} << (8 * i);
        }
        QCOMPARE(KeyHash::ofCodeBytes(low, high, length).value(), stepByStep.value());
    }
    // Small Cyrillic and Latin-1 letters trade codes: no two units share one.
    QCOMPARE(KeyHash::code(u'а'), char16_t(0xE0));
    QCOMPARE(KeyHash::code(0x00E0), char16_t(0x0430));
    QCOMPARE(KeyHash::code(u'ё'), char16_t(0xB8));
    QCOMPARE(KeyHash::code(0x00B8), u'ё');
    QCOMPARE(KeyHash::code(u'A'), u'A');
}

// The loader hashes a short windows-1251 key from its bytes, the look-up the word typed: a key
// made of any one unit, in the first and the second eight of its units, is found by its
// lower-cased form.
void DictionaryTest::everyWindows1251UnitOfAKey() {
    // Each key is "x" and eleven copies of one byte, twelve units in all, so the unit fills the
    // end of the first eight and the start of the second. A quotation mark is allowed because it
    // never starts the item.
    for (unsigned byte = 1; byte < 256; ++byte) {
        if (byte == ';' || byte == '^' || byte == ' ' || byte == '\r' || byte == '\n')
            continue; // the delimiter, a line break, a space
        const QByteArray key = "x" + QByteArray(11, static_cast<char>(byte));
        Dictionary dictionary;
        dictionary.Load(write("Vyaznoslov\r\n1\r\n;\r\n;" + key + ";v\r\n"));
        // The look-up uses the key as the lower-case table maps it, and a failure names the byte
        // in hex.
        const QString lowered = "x" + QString(11, QChar(kWindows1251Lower[byte]));
        QVERIFY2(dictionary.words.value(lowered) == QStringLiteral("v"),
                 qPrintable(QString::number(byte, 16)));
    }
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(DictionaryTest)
#include "tst_dictionary.moc"
