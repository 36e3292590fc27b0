// The registry access object on the real registry of the current user, checked against the
// system's own reg tool: what the program writes is what reg shows, what reg adds is what the
// program reads, and wrong types fail with the texts the old program showed.
#include "Registry.h"

#include <QProcess>
#include <QTest>

namespace {
// Both constants name the same key: this one is relative to the current user's hive and goes to
// openKey, while fullKey carries the hive prefix that reg.exe needs.
const QString key = QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\");
const QString fullKey = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0");

// exitCode keeps -1 and out stays empty when reg.exe does not start, runs past the wait or
// crashes, so a failed run can never pass a check for 0 or 1.
struct RegRun {
    int exitCode = -1;
    QString out;
};

// Takes the argument list by value and puts the key right after the subcommand, so the list
// {"query", "/v", "x"} runs as reg query HKEY_CURRENT_USER\SOFTWARE\Vyaznoslov_v2.0 /v x.
RegRun reg(QStringList arguments) {
    QProcess process;
    arguments.insert(1, fullKey);
    process.start(QStringLiteral("reg.exe"), arguments);
    RegRun run;
    // Waits up to sixty seconds, and reads standard output only once the process has ended
    // normally.
    if (process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
        run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    return run;
}

// reg add KEY /v NAME /t TYPE /d DATA /f
bool regAdd(const QString& name, const QString& type, const QString& data) {
    // The /f switch overwrites an existing value without a prompt, which would otherwise block the
    // wait.
    return reg({QStringLiteral("add"), QStringLiteral("/v"), name, QStringLiteral("/t"), type,
                QStringLiteral("/d"), data, QStringLiteral("/f")})
               .exitCode == 0;
}
} // namespace

class WindowsRegistryTest : public QObject {
    Q_OBJECT

  private slots:
    // Deletes the whole key before every test function and data row, so each one starts with no
    // key. The result is ignored because the delete fails when the key is already gone.
    void init() { reg({QStringLiteral("delete"), QStringLiteral("/f")}); }
    // Removes the key that the last test left behind.
    void cleanupTestCase() { init(); }

    void writtenValuesShowInReg_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown"); // type and data as reg query prints them
        QTest::newRow("zero") << "AllOnTop" << QVariant(0) << "REG_DWORD    0x0";
        QTest::newRow("style") << "Form1-FormStyle" << QVariant(3) << "REG_DWORD    0x3";
        // -700 is stored as the 32-bit pattern 2^32 - 700 = 4294966596, which reg prints as
        // 0xfffffd44.
        QTest::newRow("negative, two's complement")
            << "Form1-Left" << QVariant(-700) << "REG_DWORD    0xfffffd44";
        QTest::newRow("word") << "sEdit1" << QVariant(QStringLiteral("house")) << "REG_SZ    house";
        // For an empty string reg prints the type and separator with nothing after it, and the
        // line ends in the carriage return of reg's CRLF output.
        QTest::newRow("empty word") << "sEdit1" << QVariant(QString()) << "REG_SZ    \r";
        QTest::newRow("skin with spaces")
            << "sSkinManager1" << QVariant(QStringLiteral("Air (x)")) << "REG_SZ    Air (x)";
    }
    void writtenValuesShowInReg() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        {
            Registry registry;
            QVERIFY(registry.openKey(key, true));
            // Int rows go through writeInteger; every other row holds a QString and goes through
            // writeString.
            if (value.typeId() == QMetaType::Int)
                registry.writeInteger(name, value.toInt());
            else
                registry.writeString(name, value.toString());
            registry.closeKey();
        }
        const RegRun query = reg({QStringLiteral("query"), QStringLiteral("/v"), name});
        QCOMPARE(query.exitCode, 0);
        // reg query prints name, type and data separated by four spaces. On failure the full
        // output is shown.
        QVERIFY2(query.out.contains(QStringLiteral("    %1    %2").arg(name, shown)), qPrintable(query.out));
    }

    void valuesAddedWithRegAreRead_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("dword") << "REG_DWORD"
                               << "430" << QVariant(430);
        // 4294967196 is 2^32 - 100, so readInteger reads it back as the signed 32-bit value -100.
        QTest::newRow("dword above 2^31 reads negative") << "REG_DWORD"
                                                         << "4294967196" << QVariant(-100);
        QTest::newRow("Cyrillic word")
            << "REG_SZ" << QStringLiteral("слово") << QVariant(QStringLiteral("слово"));
        // readString must return the stored text as is, with %WINDIR% left unsubstituted.
        QTest::newRow("expandable string is not expanded")
            << "REG_EXPAND_SZ"
            << "%WINDIR%\\x" << QVariant(QStringLiteral("%WINDIR%\\x"));
    }
    void valuesAddedWithRegAreRead() {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(QVariant, expected);
        QVERIFY(regAdd(QStringLiteral("v"), type, data));
        Registry registry;
        // Opens without creating the key, because reg has just made it.
        QVERIFY(registry.openKey(key, false));
        QVERIFY(registry.valueExists(QStringLiteral("v")));
        if (expected.typeId() == QMetaType::Int)
            QCOMPARE(registry.readInteger(QStringLiteral("v")), expected.toInt());
        else
            QCOMPARE(registry.readString(QStringLiteral("v")), expected.toString());
    }

    void wrongTypesFail_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("asInteger");
        QTest::addColumn<QString>("message");
        // The integer rows differ by data size. "12" as REG_SZ is three UTF-16 units, or six
        // bytes, and a REG_QWORD is eight bytes; these rows expect the data failure. "1" as REG_SZ
        // is four bytes, like the binary 01020304, and those rows expect the type text.
        QTest::newRow("long string for an integer") << "REG_SZ"
                                                    << "12" << true << "Failed to get data for 'v'";
        QTest::newRow("one-letter string for an integer") << "REG_SZ"
                                                          << "1" << true << "Invalid data type for 'v'";
        QTest::newRow("eight-byte number for an integer") << "REG_QWORD"
                                                          << "1" << true << "Failed to get data for 'v'";
        QTest::newRow("binary for an integer") << "REG_BINARY"
                                               << "01020304" << true << "Invalid data type for 'v'";
        // For strings, each non-string type expects the type text whatever its size.
        QTest::newRow("dword for a string") << "REG_DWORD"
                                            << "1" << false << "Invalid data type for 'v'";
        QTest::newRow("binary for a string") << "REG_BINARY"
                                             << "41" << false << "Invalid data type for 'v'";
        QTest::newRow("string list for a string") << "REG_MULTI_SZ"
                                                  << "a" << false << "Invalid data type for 'v'";
    }
    void wrongTypesFail() {
        QFETCH(QString, type);
        QFETCH(QString, data);
        QFETCH(bool, asInteger);
        QFETCH(QString, message);
        QVERIFY(regAdd(QStringLiteral("v"), type, data));
        Registry registry;
        QVERIFY(registry.openKey(key, false));
        try {
            if (asInteger)
                registry.readInteger(QStringLiteral("v"));
            else
                registry.readString(QStringLiteral("v"));
            // Reached only when the read returned instead of throwing.
            QFAIL("read without an error");
        } catch (const RegistryError& error) {
            // The exception text must match exactly.
            QCOMPARE(QString::fromStdString(error.what()), message);
        }
    }

    // The key is made when missing, and a key that reg deleted is made again.
    void openCreatesTheKey() {
        // init deleted the key, so querying it exits with 1.
        QCOMPARE(reg({QStringLiteral("query")}).exitCode, 1);
        Registry registry;
        // Opening without create must fail on a missing key and leave it absent.
        QVERIFY(!registry.openKey(key, false));
        QVERIFY(registry.openKey(key, true));
        registry.closeKey();
        // Exit code 0 shows that openKey with create made the key.
        QCOMPARE(reg({QStringLiteral("query")}).exitCode, 0);
    }
};

// Runs the tests with a console application object and no GUI.
QTEST_GUILESS_MAIN(WindowsRegistryTest)
#include "tst_registry_windows.moc"
