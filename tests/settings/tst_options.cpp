/*
 * Checks Options, a store of declared flags, numbers and texts kept in an Options subkey under the
 * settings key. Each test starts from a removed key and declares the same three entries. It then
 * reads the stored result back through Registry to see which key each value landed in.
 */
#include "Options.h"
#include "Registry.h"
#include "SettingsTestSupport.h"

namespace {
const QString settingsKey = QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\");

// Declares the three names with their defaults. Declaring a name a second time throws, so call
// this once per Options object.
void declareAll(Options& options) {
    options.declare(QStringLiteral("Flag"), false);
    options.declare(QStringLiteral("Number"), qint32{100});
    options.declare(QStringLiteral("Text"), QStringLiteral("первый"));
}

} // namespace

class OptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { removeSettings(); }

    // A first start reads the declared values, writes nothing, and so adds no subkey.
    void firstStartKeepsDefaultsAndWritesNothing() {
        Options options(settingsKey);
        declareAll(options);
        // The subkey name is appended to the given key, which is why that key ends with a
        // backslash.
        QCOMPARE(options.key(), QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\Options"));
        int loads = 0;
        connect(&options, &Options::loaded, this, [&] { ++loads; });
        options.Load();
        QCOMPARE(loads, 1);
        QCOMPARE(options.flag(QStringLiteral("Flag")), false);
        QCOMPARE(options.number(QStringLiteral("Number")), 100);
        QCOMPARE(options.text(QStringLiteral("Text")), QStringLiteral("первый"));
        // With every value still at its default, Save is expected to create nothing, so the subkey
        // must not open.
        options.Save();
        Registry registry;
        QVERIFY(!registry.openKey(options.key(), false));
    }

    // What the user set survives a restart, in the subkey only; the key's own values stay alone.
    void roundTripInTheSubkey() {
        {
            Registry registry;
            // A value of the parent key, written beforehand; the checks below require Options to
            // leave it untouched.
            registry.openKey(settingsKey, true);
            registry.writeString(QStringLiteral("sEdit1"), QStringLiteral("слово"));
            registry.closeKey();
        }
        {
            Options options(settingsKey);
            declareAll(options);
            options.Load();
            options.set(QStringLiteral("Flag"), true);
            // The newline inside the text must survive the store and the reload unchanged.
            options.set(QStringLiteral("Text"), QStringLiteral("вода\nсвет"));
            options.Save();
        }
        Options options(settingsKey);
        declareAll(options);
        options.Load();
        QCOMPARE(options.flag(QStringLiteral("Flag")), true);
        QCOMPARE(options.number(QStringLiteral("Number")), 100);
        QCOMPARE(options.text(QStringLiteral("Text")), QStringLiteral("вода\nсвет"));

        Registry registry;
        QVERIFY(registry.openKey(settingsKey, false));
        QCOMPARE(registry.readString(QStringLiteral("sEdit1")), QStringLiteral("слово"));
        QVERIFY(!registry.valueExists(QStringLiteral("Flag")));
        registry.closeKey();
        QVERIFY(registry.openKey(options.key(), false));
        QCOMPARE(registry.readString(QStringLiteral("Text")), QStringLiteral("вода\nсвет"));
        // Number stayed at its default, and the test expects such a value not to be written at
        // all.
        QVERIFY(!registry.valueExists(QStringLiteral("Number")));
        registry.closeKey();
    }

    // A value of the wrong type keeps its default and spoils none of the others.
    void wrongTypeKeepsDefault() {
        {
            Registry registry;
            registry.openKey(settingsKey + QStringLiteral("Options"), true);
            // A text where a number belongs, and an integer where a flag belongs. The number falls
            // back to 100, while the integer 1 is accepted as true.
            registry.writeString(QStringLiteral("Number"), QStringLiteral("много"));
            registry.writeInteger(QStringLiteral("Flag"), 1);
            registry.closeKey();
        }
        Options options(settingsKey);
        declareAll(options);
        options.Load();
        QCOMPARE(options.number(QStringLiteral("Number")), 100);
        QCOMPARE(options.flag(QStringLiteral("Flag")), true);
    }

    // Using a name that was never declared, or with another type, is a programming error.
    void undeclaredNameThrows() {
        Options options(settingsKey);
        declareAll(options);
        QVERIFY_THROWS_EXCEPTION(std::logic_error, options.flag(QStringLiteral("Other")));
        // Setting a flag value on a name declared as a number is rejected, just like an undeclared
        // name.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, options.set(QStringLiteral("Number"), true));
        // Redeclaring an existing name also throws, even with the same type.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, options.declare(QStringLiteral("Flag"), true));
    }
};

VYAZ_SETTINGS_TEST_MAIN(OptionsTest)
#include "tst_options.moc"
