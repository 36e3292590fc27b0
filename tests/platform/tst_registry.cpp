#include "RegFile.h"
#include "RegFileRegistry.h"
#include "Registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString ourKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0");

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A .reg text as a registry editor stores it: UTF-16LE, byte-order mark, CR LF.
QByteArray asExport(QString text) {
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return QByteArray("\xff\xfe") + QStringEncoder(QStringEncoder::Utf16LE)(text);
}

QByteArray withOneValue(const QString& line) {
    return asExport(QStringLiteral("Windows Registry Editor Version 5.00\n\n[%1]\n%2\n").arg(ourKey, line));
}

RegistryValue hexValue(quint32 type, const QByteArray& hex) { return {type, QByteArray::fromHex(hex)}; }

// Stops a save just before the new file would replace the old one.
class InterruptedRegFile : public RegFileRegistry {
public:
    using RegFileRegistry::RegFileRegistry;

protected:
    bool commit(QSaveFile& file) override {
        file.cancelWriting();
        return file.commit();
    }
};
} // namespace

Q_DECLARE_METATYPE(RegistryValue)

class RegistryTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        path_ = dir_.filePath(QStringLiteral("Vyaznoslov_v2.0/settings.reg"));
        QDir(dir_.path()).removeRecursively();
        QDir().mkpath(dir_.path());
    }

    void defaultFileIsInUserConfigFolder() {
        QVERIFY(RegFileRegistry::defaultFilePath().endsWith(QStringLiteral("/Vyaznoslov_v2.0/settings.reg")));
    }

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

        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("AllOnTop")), 1);
        QCOMPARE(registry.readInteger(QStringLiteral("form1-left")), -10);
        QCOMPARE(registry.readString(QStringLiteral("sEdit1")), QStringLiteral("дом \"на\" C:\\холме"));
        QCOMPARE(registry.readString(QStringLiteral("sSkinManager1")), QStringLiteral("Wood (внутренний)"));
        QCOMPARE(registry.readString(QStringLiteral("Path")), QStringLiteral("%APPDATA%\\x"));
        QVERIFY(!registry.valueExists(QStringLiteral("x")));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Other"), false));
        QCOMPARE(registry.readInteger(QStringLiteral("x")), 5);
    }

    // Whatever the file holds beyond the values written survives a save, in the export format.
    void saveKeepsForeignKeysAndValues_data() { readsExportedFiles_data(); }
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
        QCOMPARE(after->value(ourKey, QStringLiteral("sPageControl1")), RegistryValue::fromString(QStringLiteral("new")));
        const QList<QPair<QString, QString>> kept = {
            {ourKey, QStringLiteral("Form1-Left")},     {ourKey, QStringLiteral("sEdit1")},
            {ourKey, QStringLiteral("Path")},           {ourKey, QStringLiteral("Blob")},
            {ourKey, QStringLiteral("Multi")},          {ourKey + QStringLiteral("\\Extra"), QString()},
            {ourKey + QStringLiteral("\\Extra"), QStringLiteral("Big")},
            {QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Other"), QStringLiteral("x")}};
        for (const auto& [key, name] : kept) {
            QVERIFY2(after->value(key, name).has_value(), qPrintable(key + u' ' + name));
            QCOMPARE(after->value(key, name), before->value(key, name));
        }
        if (fixture == QStringLiteral("regedit5-utf8.reg"))
            QVERIFY(QString::fromUtf16(reinterpret_cast<const char16_t*>(saved.constData() + 2), (saved.size() - 2) / 2)
                        .contains(QStringLiteral("\r\n; kept by hand\r\n")));
    }

    // What the writer produces is byte for byte what a registry editor exports for the key.
    void writesRegeditExport() {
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
        QTest::addColumn<RegistryValue>("value");
        QTest::newRow("long binary, wrapped") << RegistryValue{RegistryValue::Binary, QByteArray(100, '\x5a')};
        QTest::newRow("expand string") << hexValue(RegistryValue::ExpandString, "25004100250000");
        QTest::newRow("string without NUL") << hexValue(RegistryValue::String, "6100");
        QTest::newRow("string with line break") << RegistryValue::fromString(QStringLiteral("a\r\nb"));
        QTest::newRow("empty string") << RegistryValue::fromString(QString());
        QTest::newRow("short dword") << hexValue(RegistryValue::Dword, "01");
        QTest::newRow("qword") << hexValue(11, "0100000000000080");
        QTest::newRow("no data") << RegistryValue{RegistryValue::None, {}};
    }
    void valuesRoundTrip() {
        QFETCH(RegistryValue, value);
        RegFile file;
        file.setValue(ourKey, QStringLiteral("v"), value);
        const QByteArray bytes = file.toBytes();
        const auto back = RegFile::parse(bytes);
        QVERIFY(back);
        QCOMPARE(back->value(ourKey, QStringLiteral("v")), value);
        const QStringList lines = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                                     (bytes.size() - 2) / 2)
                                      .split(QStringLiteral("\r\n"));
        for (const QString& line : lines)
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    // The platform's registry errors for a value of the wrong data type.
    void readErrors_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("asInteger");
        QTest::addColumn<QString>("error");
        QTest::newRow("string of one character as integer")
            << "\"v\"=\"5\"" << true << "Invalid data type for 'v'";
        QTest::newRow("string of two characters as integer")
            << "\"v\"=\"12\"" << true << "Failed to get data for 'v'";
        QTest::newRow("empty string as integer") << "\"v\"=\"\"" << true << "Invalid data type for 'v'";
        QTest::newRow("qword as integer") << "\"v\"=hex(b):01,00,00,00,00,00,00,00" << true
                                          << "Failed to get data for 'v'";
        QTest::newRow("four bytes binary as integer") << "\"v\"=hex:01,00,00,00" << true
                                                      << "Invalid data type for 'v'";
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

    void readsStrings_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("text");
        QTest::newRow("expand string, not expanded") << "\"v\"=hex(2):25,00,41,00,25,00,00,00" << "%A%";
        QTest::newRow("cut at the first NUL") << "\"v\"=hex(1):61,00,00,00,62,00,00,00" << "a";
        QTest::newRow("empty binary") << "\"v\"=hex:" << "";
        QTest::newRow("missing") << "\"w\"=\"x\"" << "";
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

    void missingKey() {
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        QVERIFY(!registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), false));
        QVERIFY(registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0"), true));
        QVERIFY(!registry.valueExists(QStringLiteral("AllOnTop")));
        registry.closeKey();
        QVERIFY2(!QFile::exists(path_), "opening alone writes nothing");
    }

    // An unreadable file reads as an empty key and is kept aside, unchanged, at the next save.
    void unreadableFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no header") << QByteArray("[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\r\n\"AllOnTop\"=dword:1\r\n");
        QTest::newRow("garbage line") << withOneValue(QStringLiteral("AllOnTop=1"));
        QTest::newRow("bad hex") << withOneValue(QStringLiteral("\"AllOnTop\"=hex:zz"));
        QTest::newRow("unterminated string") << withOneValue(QStringLiteral("\"sEdit1\"=\"abc"));
        QTest::newRow("dword too long") << withOneValue(QStringLiteral("\"AllOnTop\"=dword:000000001"));
        QTest::newRow("hex continued by a value line")
            << withOneValue(QStringLiteral("\"Blob\"=hex:01,\\\n\"x\"=dword:00000001"));
        QTest::newRow("odd UTF-16") << withOneValue(QStringLiteral("\"AllOnTop\"=dword:00000001")) + 'x';
        QTest::newRow("not UTF-8") << QByteArray("REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0]\r\n"
                                                 "\"sEdit1\"=\"\xe4\xee\xec\"\r\n");
        QTest::newRow("empty file") << QByteArray();
    }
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
        writeAll(dir_.filePath(QStringLiteral("Vyaznoslov_v2.0")), "not a folder");
        Registry registry(std::make_unique<RegFileRegistry>(path_));
        registry.openKey(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"), true);
        QVERIFY(!registry.valueExists(QStringLiteral("AllOnTop")));
        try {
            registry.writeInteger(QStringLiteral("AllOnTop"), 1);
            QFAIL("no error");
        } catch (const RegistryError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Failed to set data for 'AllOnTop'"));
        }
        registry.closeKey();
    }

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
        QCOMPARE(readAll(path_), old);
        QCOMPARE(QDir(QFileInfo(path_).path()).entryList(QDir::Files), QStringList{QStringLiteral("settings.reg")});
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

QTEST_GUILESS_MAIN(RegistryTest)
#include "tst_registry.moc"
