/*
 * Tests the settings store kept in a .reg text file. RegFile parses and writes the registry
 * editor's text format keyed by full paths, and RegFileRegistry puts one such file behind the
 * Registry calls openKey, read, write and closeKey, where key paths leave out the hive. The tests
 * check reading every form a registry editor imports, writing its export byte for byte, that a
 * parse, save and parse again keeps the contents and the bytes, and that an unreadable or linked
 * file is treated with care. They also check that read errors carry the platform's messages. init
 * empties the temporary folder before each test, so each one builds only the files it needs.
 */
#include "RegFile.h"
#include "RegFileRegistry.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The full key path as RegFile stores it. Registry callers pass "SOFTWARE\\Vyaznoslov_v2.0" and
// reach this same key, so the hive HKEY_CURRENT_USER is added below the Registry calls.
const QString ourKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0");

// A file that cannot be opened reads as empty bytes, so comparisons against a missing file simply
// fail to match.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed open or a short write marks the test failed, but returns only from this helper.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A .reg text as a registry editor stores it: UTF-16LE, byte-order mark, CR LF.
QByteArray asExport(QString text) {
    // Texts are written with LF in the tests; each becomes CR LF here.
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    // The two leading bytes are the UTF-16 little-endian byte-order mark, followed by the text in
    // that encoding.
    return QByteArray("\xff\xfe") + QStringEncoder(QStringEncoder::Utf16LE)(text);
}

// A whole export holding one line in our key: version header, a blank line, the key line, then the
// given line.
QByteArray withOneValue(const QString& line) {
    return asExport(QStringLiteral("Windows Registry Editor Version 5.00\n\n[%1]\n%2\n").arg(ourKey, line));
}

// Builds a value from hex digits, for example "0102" gives the two bytes 01 02.
RegistryValue hexValue(quint32 type, const QByteArray& hex) {
    return {type, QByteArray::fromHex(hex)};
}

// FIXTURES is a folder path given at build time.
QString fixture(const QString& name) {
    return QStringLiteral(FIXTURES "/") + name;
}

// Skips the two-byte byte-order mark and reads the rest as UTF-16 units; an odd last byte is
// dropped by the division.
QString textOf(const QByteArray& saved) {
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2),
                              (saved.size() - 2) / 2);
}

// Lines of a file in our key, as a registry editor writes them or as people type them.
QString inOurKey(const QString& lines) {
    // The same frame as withOneValue but left as text, so a row can lowercase it, extend it or
    // pick its own encoding.
    return QStringLiteral("Windows Registry Editor Version 5.00\n\n[%1]\n%2\n").arg(ourKey, lines);
}

// Stops a save just before the new file would replace the old one.
class InterruptedRegFile : public RegFileRegistry {
  public:
    using RegFileRegistry::RegFileRegistry;

  protected:
    // cancelWriting makes QSaveFile's commit discard the temporary file and return false, so the
    // save fails exactly where the old file would be replaced.
    bool commit(QSaveFile& file) override {
        file.cancelWriting();
        return file.commit();
    }
};
} // namespace

// Needed so RegistryValue can be a QTest data column.
Q_DECLARE_METATYPE(RegistryValue)

class RegistryTest : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test: the folder is removed and made again, so no file of an earlier test
    // remains, and the settings folder under it does not exist yet.
    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Vyaznoslov_v2.0/settings.reg"));
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void defaultFileIsInUserConfigFolder() {
        // The default store is settings.reg in a Vyaznoslov_v2.0 folder; only the end of the path
        // is checked, since the user's folder differs by system.
        QVERIFY(RegFileRegistry::defaultFilePath().endsWith(QStringLiteral("/Vyaznoslov_v2.0/settings.reg")));
    }

    // Three exports of the same settings in different encodings and versions;
    // saveKeepsForeignKeysAndValues reuses these rows.
    void readsExportedFiles_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("regedit 5, UTF-16") << QStringLiteral("regedit5-utf16.reg");
        QTest::newRow("regedit 5, UTF-8, hand-edited") << QStringLiteral("regedit5-utf8.reg");
        QTest::newRow("REGEDIT4") << QStringLiteral("regedit4.reg");
    }
    void readsExportedFiles() {
        QFETCH(QString, fixture);
        QDir().mkpath(QFileInfo(path_).path());
        QVERIFY(QFile::copy(QStringLiteral(FIXTURES "/") + fixture, path_));

        // The trailing backslash on the path must be accepted. "form1-left" is asked in other
        // letter case than the fixture's Form1-Left, so value names match regardless of case.
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("AllOnTop")), 1);
        QCOMPARE(registry.readInteger(QStringLiteral("form1-left")), -10);
        QCOMPARE(registry.readString(QStringLiteral("sEdit1")), QStringLiteral("дом \"на\" C:\\холме"));
        QCOMPARE(registry.readString(QStringLiteral("sSkinManager1")), QStringLiteral("Wood (внутренний)"));
        // An expandable path comes back as stored, with its variable not expanded.
        QCOMPARE(registry.readString(QStringLiteral("Path")), QStringLiteral("%APPDATA%\\x"));
        QVERIFY(!registry.valueExists(QStringLiteral("x")));
        // A second key is opened without closing the first one.
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Other"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("x")), 5);
    }

    // A registry editor's export of the key after a real run, foreign values added: read as
    // written, and written back byte for byte as the editor wrote it.
    void readsAndWritesRegeditExport() {
        // A real registry editor export: its values must read as written, and toBytes must
        // reproduce the input byte for byte.
        const QByteArray exported = readAll(fixture(QStringLiteral("exported-by-regedit.reg")));
        const auto file = RegFile::parse(exported);
        QVERIFY(file);
        const QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\Vyaznoslov_v2.0");
        QCOMPARE(file->value(key, QStringLiteral("Form1-Width")), RegistryValue::fromDword(432));
        QCOMPARE(file->value(key, QStringLiteral("sSkinManager1")),
                 RegistryValue::fromString(QStringLiteral("Wood (внутренний)")));
        // An empty name stands for the key's default value.
        QCOMPARE(file->value(key, QString()), RegistryValue::fromString(QStringLiteral("по умолчанию")));
        // A 300-byte binary spans several continued lines in the export.
        QCOMPARE(file->value(key, QStringLiteral("Длинное двоичное"))->data.size(), 300);
        QCOMPARE(file->value(key, QStringLiteral("С \"кавычками\" и \\ чертой")),
                 RegistryValue::fromString(QStringLiteral("значение с \"кавычками\" и C:\\путь\\")));
        QCOMPARE(file->value(key + QStringLiteral("\\Другой ключ"), QStringLiteral("x")),
                 RegistryValue::fromDword(42));
        QCOMPARE(file->toBytes(), exported);
    }

    // Comments, a key path ending in a backslash, value and key deletions: the program reads what
    // the registry editor imported, and saves a file that imports as the same.
    void handWrittenReadsAsImported() {
        // Two fixtures: the hand-written file and the form that a registry editor's import of it
        // leaves behind. Both must parse to the same contents.
        const auto imported =
            RegFile::parse(readAll(fixture(QStringLiteral("hand-written.as-imported.reg"))));
        QVERIFY(imported);
        QDir().mkpath(QFileInfo(path_).path());
        QVERIFY(QFile::copy(fixture(QStringLiteral("hand-written.reg")), path_));
        QCOMPARE(RegFile::parse(readAll(path_))->contents(), imported->contents());

        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), false));
        // The hand-written file deletes sEdit1, so it reads as absent.
        QVERIFY(!registry.valueExists(QStringLiteral("sEdit1")));
        QCOMPARE(registry.readInteger(QStringLiteral("sPageControl1")), 1);
        // The same value is written again; the checks after closeKey read the file as saved.
        registry.writeInteger(QStringLiteral("sPageControl1"), 1);
        registry.closeKey();
        // The hand-written file deletes this key, so opening it without creating fails.
        QVERIFY(!registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\Старый ключ"), false));

        const QString saved = textOf(readAll(path_));
        QCOMPARE(RegFile::parse(readAll(path_))->contents(), imported->contents());
        // The saved file applies the deletions instead of keeping deletion lines, yet keeps
        // comment lines and a comment after a value.
        QVERIFY2(!saved.contains(QStringLiteral("=-")) && !saved.contains(QStringLiteral("[-")),
                 qPrintable(saved));
        QVERIFY2(saved.contains(QStringLiteral("\r\n; written by hand\r\n")), qPrintable(saved));
        QVERIFY2(saved.contains(QStringLiteral("\"sPageControl1\"=dword:00000001 ; tab 1\r\n")),
                 qPrintable(saved));
    }

    // Forms a registry editor imports, each read as the editor reads it.
    void readsWhatRegistryEditorImports_data() {
        // The value expected for "v" in our key; a value of type None means "v" must be absent.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<RegistryValue>("expected"); // of "v" in our key; type None: absent
        const RegistryValue absent;
        const RegistryValue one = RegistryValue::fromDword(1);
        // UTF-16 little-endian text without the byte-order mark.
        const auto utf16 = [](const QString& text) { return asExport(text).sliced(2); };
        QTest::newRow("comment after the value") << asExport(inOurKey("\"v\"=dword:00000001 ; one")) << one;
        QTest::newRow("comment right after a string")
            << asExport(inOurKey("\"v\"=\"a;b\";c")) << RegistryValue::fromString("a;b");
        QTest::newRow("spaces after commas")
            << asExport(inOurKey("\"v\"=hex: 01, 02")) << hexValue(RegistryValue::Binary, "0102");
        // A space before a comma makes the whole hex line unreadable, so "v" is absent.
        QTest::newRow("space before a comma") << asExport(inOurKey("\"v\"=hex:01 ,02")) << absent;
        QTest::newRow("comment after hex")
            << asExport(inOurKey("\"v\"=hex:01,02;c")) << hexValue(RegistryValue::Binary, "0102");
        QTest::newRow("comment after the key line")
            << asExport(QStringLiteral("Windows Registry Editor Version 5.00\n[%1] ; ours\n\"v\"=dword:1\n")
                            .arg(ourKey))
            << one;
        QTest::newRow("text after the key line")
            << asExport(
                   QStringLiteral("Windows Registry Editor Version 5.00\n[%1]x\n\"v\"=dword:1\n").arg(ourKey))
            << one;
        // The key path runs to the last bracket on the line, so it names another key and "v" lands
        // there.
        QTest::newRow("bracket in the comment after the key line") // the path ends at the last bracket
            << asExport(QStringLiteral("Windows Registry Editor Version 5.00\n[%1] ; [x]\n\"v\"=dword:1\n")
                            .arg(ourKey))
            << absent;
        QTest::newRow("key path ending in a backslash")
            << asExport(QStringLiteral("Windows Registry Editor Version 5.00\n[%1\\]\n\"v\"=dword:1\n")
                            .arg(ourKey))
            << one;
        // Key paths and value names both match regardless of letter case.
        QTest::newRow("key path of other case")
            << asExport(QStringLiteral("Windows Registry Editor Version 5.00\n[%1]\n\"V\"=dword:1\n")
                            .arg(ourKey.toUpper()))
            << one;
        // After a continuation backslash, blank and comment lines are skipped before the hex data
        // goes on.
        QTest::newRow("continuation, then a blank line")
            << asExport(inOurKey("\"v\"=hex:01,\\\n\n  02")) << hexValue(RegistryValue::Binary, "0102");
        QTest::newRow("continuation, then a comment line")
            << asExport(inOurKey("\"v\"=hex:01,\\\n; between\n  02"))
            << hexValue(RegistryValue::Binary, "0102");
        QTest::newRow("lower-case header") << asExport(inOurKey("\"v\"=dword:1").toLower()) << one;
        QTest::newRow("REGEDIT4 in lower case")
            << QStringLiteral("regedit4\r\n[%1]\r\n\"v\"=dword:1\r\n").arg(ourKey).toUtf8() << one;
        // A NUL at the very end of the file is ignored, in either encoding.
        QTest::newRow("trailing NUL, UTF-16")
            << asExport(inOurKey("\"v\"=dword:1")) + QByteArray(2, '\0') << one;
        QTest::newRow("trailing NUL, UTF-8")
            << inOurKey("\"v\"=dword:1").toUtf8() + QByteArray(1, '\0') << one;
        QTest::newRow("UTF-16 without a byte-order mark")
            << utf16(inOurKey("\"v\"=\"слово\"")) << RegistryValue::fromString("слово");
        QTest::newRow("UTF-16 big-endian")
            << QByteArray("\xfe\xff") + QStringEncoder(QStringEncoder::Utf16BE)(inOurKey("\"v\"=\"ё\""))
            << RegistryValue::fromString("ё");
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xef\xbb\xbf" + inOurKey("\"v\"=\"ё\"").toUtf8() << RegistryValue::fromString("ё");
        // A lone surrogate inside quotes is kept as it stands.
        QTest::newRow("unpaired surrogate in quotes")
            << asExport(inOurKey(QStringLiteral("\"v\"=\"") + QChar(0xdc00) + u'"'))
            << RegistryValue::fromString(QString(QChar(0xdc00)));
        QTest::newRow("ANSI export, windows-1251")
            << QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\r\n\"v\"="
                          "\"\xe4\xee\xec\"\r\n")
            << RegistryValue::fromString("дом");
        // ANSI hex(2) bytes are decoded as windows-1251 and stored as UTF-16 little-endian with a
        // closing zero unit.
        QTest::newRow("ANSI export, windows-1251 hex(2)")
            << QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\r\n\"v\"=hex(2):25,"
                          "e4,25,00\r\n")
            << RegistryValue{RegistryValue::ExpandString,
                             QStringEncoder(QStringEncoder::Utf16LE)(QStringLiteral("%д%")) +
                                 QByteArray(2, '\0')};
        // A deletion written in other letter case removes "v" all the same.
        QTest::newRow("value deleted") << asExport(inOurKey("\"v\"=dword:1\n\"V\"=-")) << absent;
        QTest::newRow("value deleted in a later section")
            << asExport(inOurKey(QStringLiteral("\"v\"=dword:1\n[%1]\n\"v\" = - ; gone").arg(ourKey)))
            << absent;
        QTest::newRow("value set again after deletion")
            << asExport(inOurKey("\"v\"=dword:2\n\"v\"=-\n\"v\"=dword:1")) << one;
        QTest::newRow("key deleted") << asExport(inOurKey(QStringLiteral("\"v\"=dword:1\n[-%1]").arg(ourKey)))
                                     << absent;
        // Deleting a parent key removes our key with it.
        QTest::newRow("parent key deleted")
            << asExport(inOurKey(QStringLiteral("\"v\"=dword:1\n[-HKEY_CURRENT_USER\\SOFTWARE\\]")))
            << absent;
        // A key whose name only begins with ours is another key, so deleting it leaves "v".
        QTest::newRow("sibling with a longer name deleted")
            << asExport(inOurKey(QStringLiteral("\"v\"=dword:1\n[-%1x]").arg(ourKey))) << one;
        // An unclosed key line is skipped, so the value that follows stays in the key opened
        // before it.
        QTest::newRow("value after an unclosed key line stays in the key before")
            << asExport(inOurKey("[HKEY_CURRENT_USER\\Other\n\"v\"=dword:1")) << one;
        // Values after a key deletion belong to no key until the next key line.
        QTest::newRow("value after a key deletion goes nowhere")
            << asExport(inOurKey(QStringLiteral("[-%1]\n\"v\"=dword:1").arg(ourKey))) << absent;
        QTest::newRow("last line for a value wins")
            << asExport(inOurKey("\"v\"=dword:2\n\"v\"=dword:1")) << one;
    }
    // ANSI rows need a windows-1251 converter, which not every Qt build offers.
    void readsWhatRegistryEditorImports() {
        QFETCH(QByteArray, bytes);
        QFETCH(RegistryValue, expected);
        // Windows keeps the settings in the registry, not in this file, and its Qt has no ICU.
        if (QByteArray(QTest::currentDataTag()).startsWith("ANSI export") &&
            !QStringDecoder("windows-1251").isValid())
            QSKIP("this Qt has no windows-1251 converter");
        const auto file = RegFile::parse(bytes);
        QVERIFY(file);
        const auto value = file->value(ourKey, QStringLiteral("v"));
        // On failure the unexpected value's data is printed in hex.
        if (expected.type == RegistryValue::None)
            QVERIFY2(!value, value ? value->data.toHex().constData() : "");
        else
            QCOMPARE(value, expected);
    }

    // For any file the reader accepts, the saved file reads the same values, and saving that
    // again gives the same bytes. The fuzz target checks the same on generated files.
    void savedFileReadsTheSame_data() {
        // Every fixture, plus rows built to cover odd lines: kept garbage, values before any key,
        // unclosed key lines, comments inside hex data, NULs and an odd byte count.
        QTest::addColumn<QByteArray>("bytes");
        for (const QString& name : QDir(QStringLiteral(FIXTURES)).entryList({QStringLiteral("*.reg")}))
            QTest::newRow(qPrintable(name)) << readAll(fixture(name));
        QTest::newRow("kept lines around values") << asExport(
            inOurKey(QStringLiteral("garbage\n\"a\"=hex:01,\\\n  zz\n\"b\"=dword:1 ;c\n\"c\"=hex:01,\\")));
        QTest::newRow("lines before the first key")
            << asExport(QStringLiteral("REGEDIT4\n\"a\"=\"x\"\n\"b\"=hex:01,\\\n;c\n[k]\n\"a\"=-"));
        QTest::newRow("lines after a key deletion")
            << asExport(QStringLiteral("REGEDIT4\n[k]\n\"a\"=dword:1\n[-k]\n\"a\"=\"x\"\n;c\n[k]\n"));
        QTest::newRow("unclosed key line")
            << asExport(QStringLiteral("REGEDIT4\n[k\n\"a\"=\"x\"\n[k]\n\"a\"=dword:1"));
        QTest::newRow("comments inside hex data")
            << asExport(inOurKey("\"a\"=hex:01,\\ ;one\n;two\n  02 ;three"));
        QTest::newRow("brackets in a key line") << asExport(
            QStringLiteral("REGEDIT4\n[k]x] ;[c] y\n\"a\"=dword:1\n[-k]x] ;[c]\n[k]]]\n[k]\n\"a\"=-"));
        QTest::newRow("NUL inside") << asExport(
            inOurKey(QStringLiteral("\"a") + QChar(0) + QStringLiteral("\"=\"b") + QChar(0) + u'"'));
        // One stray byte after UTF-16 text.
        QTest::newRow("odd UTF-16") << asExport(inOurKey("\"a\"=dword:1")) + 'x';
        QTest::newRow("ANSI with hex text")
            << QByteArray("REGEDIT4\n[k]\n@=\"\xe4\"\n\"a\"=hex(7):e4,00,00\n");
    }
    // One save reaches a fixed point: reading the saved bytes gives the same contents, and saving
    // again gives the same bytes.
    void savedFileReadsTheSame() {
        QFETCH(QByteArray, bytes);
        const auto file = RegFile::parse(bytes);
        QVERIFY(file);
        const QByteArray saved = file->toBytes();
        const auto back = RegFile::parse(saved);
        QVERIFY2(back, qPrintable(textOf(saved)));
        QCOMPARE(back->contents(), file->contents());
        QCOMPARE(back->toBytes(), saved);
    }

    // Dotfiles kept in a repository and linked: the link stays a link and the file it points to
    // gets the new content; a target that cannot be read is first copied aside whole.
    void symbolicLinkStaysLink_data() {
        // keptAside tells whether the old target must be copied aside before it is replaced.
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<bool>("keptAside");
        QTest::newRow("readable target") << asExport(inOurKey("\"Form1-Top\"=dword:00000003")) << false;
        QTest::newRow("unparsable target") << QByteArray("not a registry file\n") << true;
    }
    void symbolicLinkStaysLink() {
        QFETCH(QByteArray, target);
        QFETCH(bool, keptAside);
        const QString dotfile = dir_.filePath(QStringLiteral("dotfiles/settings.reg"));
        QDir().mkpath(QFileInfo(dotfile).path());
        QDir().mkpath(QFileInfo(path_).path());
        writeAll(dotfile, target);
        // QFile::link makes a shortcut file rather than a symbolic link on some systems, so the
        // test skips there.
        QVERIFY(QFile::link(dotfile, path_));
        if (!QFileInfo(path_).isSymLink())
            QSKIP("this system makes shortcuts, not symbolic links");

        Registry registry(std::make_unique<RegFileRegistry>(path_));
        // Creating the key, writing and closing it saves the file.
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), true);
        registry.writeInteger(QStringLiteral("AllOnTop"), 1);
        registry.closeKey();

        QVERIFY(QFileInfo(path_).isSymLink());
        // The link still points at the dotfile, so the save wrote through the link instead of
        // replacing it.
        QCOMPARE(QFileInfo(path_).symLinkTarget(), QFileInfo(dotfile).absoluteFilePath());
        const auto saved = RegFile::parse(readAll(dotfile));
        QVERIFY(saved);
        QCOMPARE(saved->value(ourKey, QStringLiteral("AllOnTop")), RegistryValue::fromDword(1));
        // The old Form1-Top survives only when the target could be read; an unreadable target's
        // content is replaced after being copied aside.
        QCOMPARE(saved->value(ourKey, QStringLiteral("Form1-Top")).has_value(), !keptAside);
        // The copy is made in the link's folder as settings.unreadable.reg.
        const QString kept = QFileInfo(path_).dir().filePath(QStringLiteral("settings.unreadable.reg"));
        QCOMPARE(QFileInfo::exists(kept), keptAside);
        if (keptAside) {
            // The copy is a regular file holding the old target's exact bytes.
            QVERIFY(!QFileInfo(kept).isSymLink());
            QCOMPARE(readAll(kept), target);
        }
    }

    // Whatever the file holds beyond the values written survives a save, in the export format.
    void saveKeepsForeignKeysAndValues_data() { readsExportedFiles_data(); }
    // Beyond the two values written, every listed key and value must keep its data. The saved file
    // always starts with the UTF-16 byte-order mark and the version 5 header, even when the
    // fixture was REGEDIT4 or UTF-8.
    void saveKeepsForeignKeysAndValues() {
        QFETCH(QString, fixture);
        QDir().mkpath(QFileInfo(path_).path());
        QVERIFY(QFile::copy(QStringLiteral(FIXTURES "/") + fixture, path_));
        const auto before = RegFile::parse(readAll(path_));
        QVERIFY(before);

        Registry registry(std::make_unique<RegFileRegistry>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), true);
        registry.writeInteger(QStringLiteral("AllOnTop"), 0);
        registry.writeString(QStringLiteral("sPageControl1"), QStringLiteral("new"));
        registry.closeKey();

        const QByteArray saved = readAll(path_);
        QVERIFY(saved.startsWith(asExport(QStringLiteral("Windows Registry Editor Version 5.00\n\n["))));
        const auto after = RegFile::parse(saved);
        QVERIFY(after);
        QCOMPARE(after->value(ourKey, QStringLiteral("AllOnTop")), RegistryValue::fromDword(0));
        QCOMPARE(after->value(ourKey, QStringLiteral("sPageControl1")),
                 RegistryValue::fromString(QStringLiteral("new")));
        const QList<QPair<QString, QString>> kept = {
            {ourKey, QStringLiteral("Form1-Left")},
            {ourKey, QStringLiteral("sEdit1")},
            {ourKey, QStringLiteral("Path")},
            {ourKey, QStringLiteral("Blob")},
            {ourKey, QStringLiteral("Multi")},
            {ourKey + QStringLiteral("\\Extra"), QString()},
            {ourKey + QStringLiteral("\\Extra"), QStringLiteral("Big")},
            {QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Other"), QStringLiteral("x")}};
        for (const auto& [key, name] : kept) {
            QVERIFY2(after->value(key, name).has_value(), qPrintable(key + u' ' + name));
            QCOMPARE(after->value(key, name), before->value(key, name));
        }
        // Only the UTF-8 fixture holds this hand comment, which must survive the save.
        if (fixture == QStringLiteral("regedit5-utf8.reg"))
            QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2),
                                       (saved.size() - 2) / 2)
                        .contains(QStringLiteral("\r\n; kept by hand\r\n")));
    }

    // What the writer produces is byte for byte what a registry editor exports for the key.
    void writesRegeditExport() {
        // A dword is written as eight lower-case hex digits, so -1 becomes ffffffff. Backslashes
        // and quotes inside strings are doubled or escaped, and the file ends with a blank line.
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), true);
        registry.writeInteger(QStringLiteral("AllOnTop"), 10);
        registry.writeInteger(QStringLiteral("Form1-Left"), -1);
        registry.writeString(QStringLiteral("sEdit1"), QStringLiteral("a\\b \"c\" слово"));
        registry.closeKey();
        QCOMPARE(readAll(path_), asExport(QStringLiteral("Windows Registry Editor Version 5.00\n\n"
                                                         "[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\n"
                                                         "\"AllOnTop\"=dword:0000000a\n"
                                                         "\"Form1-Left\"=dword:ffffffff\n"
                                                         "\"sEdit1\"=\"a\\\\b \\\"c\\\" слово\"\n\n")));
    }

    // Data the quoted or dword forms cannot carry exactly goes out as hex and comes back the same.
    void valuesRoundTrip_data() {
        // form is how the value line must begin after "v"=.
        QTest::addColumn<RegistryValue>("value");
        QTest::addColumn<QString>("form");
        QTest::newRow("long binary, wrapped")
            << RegistryValue{RegistryValue::Binary, QByteArray(100, '\x5a')} << "hex:";
        QTest::newRow("expand string")
            << hexValue(RegistryValue::ExpandString, "25004100250000") << "hex(2):";
        // Two bytes with no closing zero unit cannot be written as a quoted string, so they go out
        // as hex(1).
        QTest::newRow("string without NUL") << hexValue(RegistryValue::String, "6100") << "hex(1):";
        QTest::newRow("string with line break")
            << RegistryValue::fromString(QStringLiteral("a\r\nb")) << "hex(1):";
        QTest::newRow("string with unpaired high surrogate")
            << RegistryValue::fromString(QStringLiteral("a") + QChar(0xd800) + u'"') << "hex(1):";
        QTest::newRow("string with unpaired low surrogate")
            << hexValue(RegistryValue::String, "00dc0000") << "hex(1):";
        QTest::newRow("string with a pair")
            << RegistryValue::fromString(QString::fromUtf8("\xf0\x9f\x98\x80;")) << "\"";
        QTest::newRow("empty string") << RegistryValue::fromString(QString()) << "\"";
        // One byte cannot be written as dword:, which carries four bytes.
        QTest::newRow("short dword") << hexValue(RegistryValue::Dword, "01") << "hex(4):";
        // Type 11 is written as hex(b), the type in hex digits.
        QTest::newRow("qword") << hexValue(11, "0100000000000080") << "hex(b):";
        // A value of type None with no data still gets a line.
        QTest::newRow("no data") << RegistryValue{RegistryValue::None, {}} << "hex(0):";
    }
    void valuesRoundTrip() {
        QFETCH(RegistryValue, value);
        QFETCH(QString, form);
        // A new empty RegFile; setValue makes the key as it sets the value.
        RegFile file;
        file.setValue(ourKey, QStringLiteral("v"), value);
        const QByteArray bytes = file.toBytes();
        const auto back = RegFile::parse(bytes);
        QVERIFY(back);
        QCOMPARE(back->value(ourKey, QStringLiteral("v")), value);
        const QStringList lines = textOf(bytes).split(QStringLiteral("\r\n"));
        QVERIFY2(std::any_of(
                     lines.begin(), lines.end(),
                     [&](const QString& line) { return line.startsWith(QStringLiteral("\"v\"=") + form); }),
                 qPrintable(textOf(bytes)));
        // No line may pass 80 characters, which makes the 100-byte binary wrap onto continued
        // lines.
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // The platform's registry errors for a value of the wrong data type.
    void readErrors_data() {
        // As the rows show, data of the wrong type at most four bytes long gives the type error
        // ("5" with its closing zero is four bytes, and so is the binary), while larger data gives
        // the failure to get data ("12" with its zero is six bytes, the qword eight). A missing
        // value fails the same way.
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("asInteger");
        QTest::addColumn<QString>("error");
        QTest::newRow("string of one character as integer")
            << "\"v\"=\"5\"" << true << "Invalid data type for 'v'";
        QTest::newRow("string of two characters as integer")
            << "\"v\"=\"12\"" << true << "Failed to get data for 'v'";
        QTest::newRow("empty string as integer") << "\"v\"=\"\"" << true << "Invalid data type for 'v'";
        QTest::newRow("qword as integer")
            << "\"v\"=hex(b):01,00,00,00,00,00,00,00" << true << "Failed to get data for 'v'";
        QTest::newRow("four bytes binary as integer")
            << "\"v\"=hex:01,00,00,00" << true << "Invalid data type for 'v'";
        QTest::newRow("missing as integer") << "\"w\"=dword:00000001" << true << "Failed to get data for 'v'";
        QTest::newRow("dword as string") << "\"v\"=dword:00000001" << false << "Invalid data type for 'v'";
        QTest::newRow("binary as string") << "\"v\"=hex:41,00" << false << "Invalid data type for 'v'";
    }
    void readErrors() {
        QFETCH(QString, line);
        QFETCH(bool, asInteger);
        QFETCH(QString, error);
        QDir().mkpath(QFileInfo(path_).path());
        writeAll(path_, withOneValue(line));
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false));
        // If the read does not throw, QFAIL ends the test.
        try {
            if (asInteger)
                registry.readInteger(QStringLiteral("v"));
            else
                registry.readString(QStringLiteral("v"));
            QFAIL("no error");
        } catch (const RegistryError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    // readString returns an expandable string unexpanded, stops at the first zero unit, and gives
    // an empty text for empty binary data or a missing value instead of throwing.
    void readsStrings_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("expand string, not expanded") << "\"v\"=hex(2):25,00,41,00,25,00,00,00"
                                                     << "%A%";
        QTest::newRow("cut at the first NUL") << "\"v\"=hex(1):61,00,00,00,62,00,00,00"
                                              << "a";
        QTest::newRow("empty binary") << "\"v\"=hex:"
                                      << "";
        QTest::newRow("missing") << "\"w\"=\"x\""
                                 << "";
    }
    void readsStrings() {
        QFETCH(QString, line);
        QFETCH(QString, text);
        QDir().mkpath(QFileInfo(path_).path());
        writeAll(path_, withOneValue(line));
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false);
        QCOMPARE(registry.readString(QStringLiteral("v")), text);
    }

    // Without a file, opening without creating fails, while opening with creating succeeds.
    // Closing a key with nothing written must not create the file.
    void missingKey() {
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(!registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), true));
        QVERIFY(!registry.valueExists(QStringLiteral("AllOnTop")));
        registry.closeKey();
        QVERIFY2(!QFile::exists(path_), "opening alone writes nothing");
    }

    // A file that is not a registry file at all reads as an empty key and is kept aside,
    // unchanged, at the next save.
    void unreadableFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no header") << QByteArray(
            "[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\r\n\"AllOnTop\"=dword:1\r\n");
        static const char elf[] = "\x7f"
                                  "ELF\x02\x01\x01\0\0\0\xff\xfe\x03\x00";
        QTest::newRow("binary garbage") << QByteArray(elf, sizeof elf - 1);
        QTest::newRow("UTF-16 garbage") << QByteArray("\xff\xfe\x00\xd8[\x00", 6);
        QTest::newRow("header not first")
            << asExport(QStringLiteral("; x\nWindows Registry Editor Version 5.00\n"));
        QTest::newRow("empty file") << QByteArray();
    }
    // The refused file reads as an empty key. The first save copies its bytes aside unchanged,
    // then the new file serves the value just written.
    void unreadableFile() {
        QFETCH(QByteArray, bytes);
        QDir().mkpath(QFileInfo(path_).path());
        writeAll(path_, bytes);
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), true));
        QVERIFY(!registry.valueExists(QStringLiteral("AllOnTop")));
        registry.writeInteger(QStringLiteral("AllOnTop"), 1);
        registry.closeKey();

        QCOMPARE(readAll(QFileInfo(path_).dir().filePath(QStringLiteral("settings.unreadable.reg"))), bytes);
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("AllOnTop")), 1);
    }

    // A line that cannot be read costs that line: the values around it are read, it stays in
    // the file as it stands through a save, and nothing is moved aside.
    void badLineCostsOnlyThatLine_data() {
        // Each bad line sits between a good value and a second section of our key, so the test
        // sees both the values before it and the values after it.
        QTest::addColumn<QString>("bad");
        QTest::newRow("garbage line") << "AllOnTop=1";
        QTest::newRow("bad hex") << "\"Blob\"=hex:zz";
        QTest::newRow("unterminated string") << "\"sEdit1\"=\"abc";
        QTest::newRow("text after the string") << "\"sEdit1\"=\"abc\" x";
        QTest::newRow("dword too long") << "\"Form1-Top\"=dword:000000001";
        QTest::newRow("dword with sign") << "\"Form1-Top\"=dword:-1";
        QTest::newRow("unknown data form") << "\"Form1-Top\"=str(2):\"x\"";
        QTest::newRow("no data") << "\"Form1-Top\"=";
        QTest::newRow("hex continued by garbage") << "\"Blob\"=hex:01,\\\n  zz";
        QTest::newRow("hex continued by a value line") << "\"Blob\"=hex:01,\\";
        QTest::newRow("deletion with text after it") << "\"AllOnTop\"=-1";
        QTest::newRow("unclosed key line") << "[HKEY_CURRENT_USER\\x";
        QTest::newRow("empty key") << "[]";
        QTest::newRow("empty key deletion") << "[-\\]";
    }
    void badLineCostsOnlyThatLine() {
        QFETCH(QString, bad);
        QDir().mkpath(QFileInfo(path_).path());
        // The bad line is followed by our key line again and a value after it.
        writeAll(path_, asExport(inOurKey(QStringLiteral("\"AllOnTop\"=dword:00000001\n%1\n"
                                                         "[%2]\n\"sEdit1\"=\"after\"")
                                              .arg(bad, ourKey))));
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("AllOnTop")), 1);
        QCOMPARE(registry.readString(QStringLiteral("sEdit1")), QStringLiteral("after"));
        QVERIFY(!registry.valueExists(QStringLiteral("Form1-Top")));
        QVERIFY(!registry.valueExists(QStringLiteral("Blob")));
        registry.writeInteger(QStringLiteral("Form1-Left"), 7);
        registry.closeKey();

        // The bad line survives the save verbatim, its LFs turned into CR LF.
        QVERIFY(textOf(readAll(path_))
                    .contains(QString(bad).replace(u'\n', QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        // Only settings.reg is in the folder, so nothing was moved aside.
        QCOMPARE(QDir(QFileInfo(path_).path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("settings.reg")});
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("Form1-Left")), 7);
        QCOMPARE(registry.readInteger(QStringLiteral("AllOnTop")), 1);
    }

    // An earlier kept copy at keptFilePath stays untouched; the new unreadable file goes to
    // settings.unreadable-2.reg instead.
    void earlierKeptFileIsNotOverwritten() {
        QDir().mkpath(QFileInfo(path_).path());
        const QString first = RegFileRegistry::keptFilePath(path_);
        writeAll(first, "first");
        writeAll(path_, "second");
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), true);
        registry.writeInteger(QStringLiteral("AllOnTop"), 1);
        registry.closeKey();
        QCOMPARE(readAll(first), QByteArray("first"));
        QCOMPARE(readAll(QFileInfo(path_).dir().filePath(QStringLiteral("settings.unreadable-2.reg"))),
                 QByteArray("second"));
    }

    // A file where the folder should be: nothing can be written, and the first value says so.
    void unwritableFolder() {
        // A file named like the settings folder makes the folder impossible to create.
        writeAll(dir_.filePath(QStringLiteral("Vyaznoslov_v2.0")), "not a folder");
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), true);
        QVERIFY(!registry.valueExists(QStringLiteral("AllOnTop")));
        try {
            // The first write must fail at once, with the platform's message naming the value.
            registry.writeInteger(QStringLiteral("AllOnTop"), 1);
            QFAIL("no error");
        } catch (const RegistryError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to set data for 'AllOnTop'"));
        }
        registry.closeKey();
    }

    // InterruptedRegFile fails the commit, so closeKey throws. The message names AllOnTop, the
    // first value written, though Form1-Left was written as well.
    void interruptedSaveKeepsOldFile() {
        QDir().mkpath(QFileInfo(path_).path());
        const QByteArray old = withOneValue(QStringLiteral("\"AllOnTop\"=dword:00000001"));
        writeAll(path_, old);
        Registry registry(std::make_unique<InterruptedRegFile>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), true);
        registry.writeInteger(QStringLiteral("AllOnTop"), 0);
        registry.writeInteger(QStringLiteral("Form1-Left"), 5);
        try {
            registry.closeKey();
            QFAIL("no error");
        } catch (const RegistryError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to set data for 'AllOnTop'"));
        }
        // The old file keeps its bytes, and no temporary or kept file remains in the folder.
        QCOMPARE(readAll(path_), old);
        QCOMPARE(QDir(QFileInfo(path_).path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("settings.reg")});
    }

  private:
    // One temporary folder for the whole object; init empties it before each test.
    QTemporaryDir dir_;
    // Always dir_/Vyaznoslov_v2.0/settings.reg, set by init.
    QString path_;
};

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
