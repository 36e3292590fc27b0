/*
 * Checks Settings, which loads the main window's stored state from the settings key and saves it
 * back. The window it works on is built with the object names the store looks for. Each test
 * starts from a removed key and often writes a key in registry-editor export form with
 * exportedKey. It builds the window before the Settings object, then either Loads and inspects the
 * window, or Saves and inspects what was stored through StoredSettings. The expected exports list
 * values in case-sensitive name order, which is what lets whole exports be compared byte for byte.
 */
#include "OuterBounds.h"
#include "Registry.h"
#include "Settings.h"
#include "SettingsTestSupport.h"
#include "SkinManager.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWindow>

namespace {
const QString calcium = QStringLiteral("Calcium (внутренний)");
const QString wood = QStringLiteral("Wood (внутренний)");

// Stands in for the main window: the controls the store finds by their names, the window style,
// and a record of each run of the change handler with what it saw.
class StandInWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int FormStyle MEMBER formStyle)
  public:
    // Stored names are built from these object names. Some join the form, the control and a
    // property: Form1-sCheckBox1-Checked, Form1-FormStyle from the FormStyle property, and
    // Form1-Left, Top, Width and Height for the bounds. sEdit1, sPageControl1, sSkinManager1 and
    // AllOnTop use the object name alone.
    StandInWindow() {
        setObjectName(QStringLiteral("Form1"));
        auto* layout = new QVBoxLayout(this);
        word = named(new QLineEdit, "sEdit1");
        tabs = named(new QTabWidget, "sPageControl1");
        for (const char* tab : {"Slavic", "English", "Roots"})
            tabs->addTab(new QWidget, QString::fromLatin1(tab));
        pieces = named(new QCheckBox, "sCheckBox1");
        layout->addWidget(word);
        layout->addWidget(tabs);
        layout->addWidget(pieces);
        // The skin manager and the action are not widgets, yet they carry object names just like
        // the controls.
        skins = named(new SkinManager(this), "sSkinManager1");
        allOnTop = named(new QAction(this), "AllOnTop");
        allOnTop->setCheckable(true);
        // The minimum and starting size are both the design size, 430 by 320, which the empty-key
        // tests expect back.
        OuterBounds::setMinimumSize(this, QSize(430, 320));
        resize(430, 320);
        // Each handler run records the whole state at that moment, which is how applyOrder sees
        // what had already been applied when the word and the check box changed.
        connect(word, &QLineEdit::textChanged, this,
                [this] { handlerRuns.append(QStringLiteral("word: ") + state()); });
        connect(pieces, &QCheckBox::toggled, this,
                [this] { handlerRuns.append(QStringLiteral("box: ") + state()); });
        // Registers this window with the application object. Every test builds the window before
        // its Settings object.
        Application::setMainForm(this);
    }

    // Bools print as 0 or 1, and an empty word makes the string start with a space. The design
    // window gives " tab 0 box 0 skin Calcium (внутренний) mark 0 style 0", which is designState.
    QString state() const {
        return QStringLiteral("%1 tab %2 box %3 skin %4 mark %5 style %6")
            .arg(word->text())
            .arg(tabs->currentIndex())
            .arg(pieces->isChecked())
            .arg(skins->skinName())
            .arg(allOnTop->isChecked())
            .arg(formStyle);
    }

    void showAndWait() {
        show();
        QVERIFY(QTest::qWaitForWindowExposed(this));
    }

    QLineEdit* word;
    QTabWidget* tabs;
    QCheckBox* pieces;
    SkinManager* skins;
    QAction* allOnTop;
    int formStyle = 0;
    QStringList handlerRuns;

  private:
    // Sets the object name and hands the control back, so creating and naming fit in one
    // expression.
    template <typename Control> static Control* named(Control* control, const char* name) {
        control->setObjectName(QString::fromLatin1(name));
        return control;
    }
};

const QString designState = QStringLiteral(" tab 0 box 0 skin Calcium (внутренний) mark 0 style 0");

// Formats a dword line as an export writes it, with eight lowercase hex digits:
// dword("Form1-Height", 400) gives "Form1-Height"=dword:00000190, and -1 becomes ffffffff through
// the unsigned cast.
QString dword(const char* name, int value) {
    return QStringLiteral("\"%1\"=dword:%2")
        .arg(QLatin1String(name))
        .arg(static_cast<quint32>(value), 8, 16, QChar(u'0'));
}

QString text(const char* name, const QString& value) {
    return QStringLiteral("\"%1\"=\"%2\"").arg(QLatin1String(name), value);
}

// Ten values unlike the window's design, in key order.
QStringList storedKey() {
    // Listed in case-sensitive name order, uppercase before lowercase. So Form1-sCheckBox1-Checked
    // follows Form1-Width, and the names starting with s come last; the expected exports rely on
    // this order.
    return {dword("AllOnTop", 1),
            dword("Form1-FormStyle", 3),
            dword("Form1-Height", 400),
            dword("Form1-Left", 100),
            dword("Form1-Top", 50),
            dword("Form1-Width", 500),
            dword("Form1-sCheckBox1-Checked", 1),
            text("sEdit1", QStringLiteral("слово")),
            dword("sPageControl1", 2),
            text("sSkinManager1", wood)};
}

// Replaces the line whose part before the first '=' matches, or appends the line at the end when
// no line has that name. For example, withLine(storedKey(), text("sEdit1", "x")) swaps the eighth
// line and keeps the count at ten.
QStringList withLine(QStringList lines, const QString& line) {
    const QString name = line.section(u'=', 0, 0);
    for (QString& existing : lines)
        if (existing.section(u'=', 0, 0) == name)
            existing = line;
    if (!lines.contains(line))
        lines.append(line);
    return lines;
}

// Calls the member through the pointer and requires a RegistryError with exactly this message. Any
// other exception type passes through and fails the test.
void expectError(Settings& settings, void (Settings::*operation)(), const QString& error) {
    try {
        (settings.*operation)();
        QFAIL("no error");
    } catch (const RegistryError& e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
}
} // namespace

class SettingsTest : public QObject {
    Q_OBJECT

  private slots:
    // The screen layout written by prepareEnvironment. The expected positions in offScreenPosition
    // are computed from this 1280 by 1024 primary screen at the origin.
    void initTestCase() { QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1280, 1024)); }

    // Every test starts with no stored key.
    void init() { removeSettings(); }

    void firstRunWithoutFile() {
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        QCOMPARE(window.state(), designState);
        QCOMPARE(window.handlerRuns, QStringList());
        // With nothing stored, the bounds stay the design ones at the origin.
        QCOMPARE(OuterBounds::of(&window), QRect(0, 0, 430, 320));
        // Loading stores nothing.
        if (StoredSettings::isAFile())
            QVERIFY(!QFile::exists(settingsFile()));
        QVERIFY(!storedValue(QStringLiteral("sSkinManager1")));

        // A save with nothing loaded still writes all ten values, taken from the window as
        // designed.
        settings.Save();
        QCOMPARE(readSettingsFile(),
                 exportedKey({dword("AllOnTop", 0), dword("Form1-FormStyle", 0), dword("Form1-Height", 320),
                              dword("Form1-Left", 0), dword("Form1-Top", 0), dword("Form1-Width", 430),
                              dword("Form1-sCheckBox1-Checked", 0), text("sEdit1", QString()),
                              dword("sPageControl1", 0), text("sSkinManager1", calcium)}));
        QCOMPARE(settings.values.size(), 10);
        // Pins the kinds recorded for a text entry, a flag entry and a bounds entry to these
        // numbers.
        QCOMPARE(settings.values.value(QStringLiteral("sEdit1")).kind(), quint16(258));
        QCOMPARE(settings.values.value(QStringLiteral("AllOnTop")).kind(), quint16(11));
        QCOMPARE(settings.values.value(QStringLiteral("Form1-Left")).kind(), quint16(3));
    }

    // Close in one state, start again: the same state, and the same file at the next close.
    void roundTrip_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("tab");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("skin");
        QTest::addColumn<bool>("mark");
        QTest::addColumn<int>("style");
        QTest::addColumn<QRect>("bounds");
        QTest::addColumn<int>("windowState");
        const int normal = Qt::WindowNoState;
        QTest::newRow("plain") << "дом" << 0 << false << wood << false << 0 << QRect(100, 50, 500, 400)
                               << normal;
        QTest::newRow("stay-on-top mark without the style")
            << "дом" << 0 << false << calcium << true << 0 << QRect(10, 20, 640, 480) << normal;
        QTest::newRow("mark and style")
            << "" << 1 << false << calcium << true << 3 << QRect(0, 0, 440, 330) << normal;
        QTest::newRow("ticked check box")
            << "слово" << 0 << true << calcium << false << 0 << QRect(300, 200, 450, 330) << normal;
        QTest::newRow("tab 2 with a Latin word")
            << "house" << 2 << false << calcium << false << 0 << QRect(5, 5, 700, 500) << normal;
        QTest::newRow("negative position on the screen to the left")
            << "дом" << 0 << false << calcium << false << 0 << QRect(-1100, -20, 600, 450) << normal;
        QTest::newRow("maximised") << "дом" << 0 << false << calcium << false << 0
                                   << QRect(100, 100, 500, 400) << int(Qt::WindowMaximized);
        QTest::newRow("minimised") << "дом" << 0 << false << calcium << false << 0
                                   << QRect(100, 100, 500, 400) << int(Qt::WindowMinimized);
    }
    void roundTrip() {
        QFETCH(QString, word);
        QFETCH(int, tab);
        QFETCH(bool, box);
        QFETCH(QString, skin);
        QFETCH(bool, mark);
        QFETCH(int, style);
        QFETCH(QRect, bounds);
        QFETCH(int, windowState);

        QRect expectedBounds = bounds;
        QString expectedState;
        QByteArray firstClose;
        {
            StandInWindow window;
            Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
            settings.Load();
            window.showAndWait();
            window.word->setText(word);
            window.tabs->setCurrentIndex(tab);
            window.pieces->setChecked(box);
            window.skins->setSkinName(skin);
            window.allOnTop->setChecked(mark);
            window.formStyle = style;
            const QMargins frame = window.windowHandle()->frameMargins();
            window.move(bounds.topLeft());
            // The size set excludes the frame, so the frame geometry matches the row. For example,
            // with a frame of 8 on each side, a 500 by 400 row resizes the window to 484 by 384.
            window.resize(bounds.size().shrunkBy(frame));
            QCOMPARE(window.frameGeometry(), bounds);
            // Read off the window after the changes, so state() formats the values exactly as the
            // reload will.
            expectedState = window.state();
            if (windowState == Qt::WindowMaximized) {
                window.showMaximized();
                QTRY_VERIFY(window.frameGeometry() != bounds);
                // A maximised window is stored with its maximised frame, and the reload expects
                // exactly that geometry, but in the normal state.
                expectedBounds = window.frameGeometry();
            } else if (windowState == Qt::WindowMinimized) {
                window.showMinimized();
                // A minimised window keeps the normal bounds set above as the expected ones.
                QTRY_VERIFY(window.isMinimized());
            }
            settings.Save();
            firstClose = readSettingsFile();
        }
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        QCOMPARE(window.state(), expectedState);
        // The bounds already apply after Load, before the window is shown.
        QCOMPARE(OuterBounds::of(&window), expectedBounds);
        window.showAndWait();
        QCOMPARE(window.frameGeometry(), expectedBounds);
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        settings.Save();
        // The second save must produce the same export byte for byte, so nothing drifts across
        // restarts.
        QCOMPARE(readSettingsFile(), firstClose);
    }

    // The word is applied first, the check box after tab, skin, mark and style.
    void applyOrder() {
        // All ten stored values differ from the design, so any value already applied would show up
        // in a handler run.
        QVERIFY(writeSettingsFile(exportedKey(storedKey())));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        // The word is applied while everything else is still at design. By the time the box
        // toggles, tab 2, Wood, mark 1 and style 3 are in place. Only the line edit and the check
        // box are connected, hence just two runs.
        QCOMPARE(
            window.handlerRuns,
            QStringList({QStringLiteral("word: слово") + designState,
                         QStringLiteral("box: слово tab 2 box 1 skin Wood (внутренний) mark 1 style 3")}));
        // Values equal to the window's raise nothing.
        window.handlerRuns.clear();
        // Loading the same key again sets equal values, and the test expects no handler to fire.
        settings.Load();
        QCOMPARE(window.handlerRuns, QStringList());
    }

    void readingRules_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("state");
        QTest::newRow("no values") << QStringList() << designState;
        // Any nonzero dword ticks the box, so 7 gives box 1.
        QTest::newRow("check box 7") << QStringList{dword("Form1-sCheckBox1-Checked", 7)}
                                     << " tab 0 box 1 skin Calcium (внутренний) mark 0 style 0";
        QTest::newRow("mark 0") << QStringList{dword("AllOnTop", 0)} << designState;
        // -1 is stored as ffffffff and sets the mark, while 0 leaves it clear.
        QTest::newRow("mark -1") << QStringList{dword("AllOnTop", -1)}
                                 << " tab 0 box 0 skin Calcium (внутренний) mark 1 style 0";
        // Value names match regardless of case.
        QTest::newRow("value names in another case")
            << QStringList{dword("allontop", 1), dword("SPAGECONTROL1", 1)}
            << " tab 1 box 0 skin Calcium (внутренний) mark 1 style 0";
        // With three tabs, only indexes 0 to 2 apply; 3 here and -1 below both leave tab 0.
        QTest::newRow("tab 3") << QStringList{dword("sPageControl1", 3)} << designState;
        QTest::newRow("tab -1") << QStringList{dword("sPageControl1", -1)} << designState;
        // The style is handed to the window as stored, even 5.
        QTest::newRow("style 5 handed on") << QStringList{dword("Form1-FormStyle", 5)}
                                           << " tab 0 box 0 skin Calcium (внутренний) mark 0 style 5";
        // An empty or unknown skin name leaves the design skin in place.
        QTest::newRow("empty skin name") << QStringList{text("sSkinManager1", QString())} << designState;
        QTest::newRow("unknown skin name")
            << QStringList{text("sSkinManager1", QStringLiteral("Nope"))} << designState;
        QTest::newRow("word with digits")
            << QStringList{text("sEdit1", QStringLiteral("Дом12"))} << "Дом12" + designState;
        // An expandable-text value is read as its plain text, with %x% staying %x%.
        QTest::newRow("word as expandable text")
            << QStringList{QStringLiteral("\"sEdit1\"=hex(2):25,00,78,00,25,00,00,00")}
            << "%x%" + designState;
        // An empty binary value reads as an empty word.
        QTest::newRow("word as empty binary")
            << QStringList{QStringLiteral("\"sEdit1\"=hex:")} << designState;
    }
    void readingRules() {
        QFETCH(QStringList, lines);
        QFETCH(QString, state);
        QVERIFY(writeSettingsFile(exportedKey(lines)));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        QCOMPARE(window.state(), state);
        // What the window ended with is what the next close stores.
        settings.Save();
        // Out-of-range or unknown values are not carried over: what gets stored is the window's
        // own skin and tab.
        QCOMPARE(storedValue(QStringLiteral("sSkinManager1")),
                 RegistryValue::fromString(window.skins->skinName()));
        QCOMPARE(storedValue(QStringLiteral("sPageControl1")),
                 RegistryValue::fromDword(static_cast<quint32>(window.tabs->currentIndex())));
    }

    // A wrong type stops the load with the platform's error; nothing is applied, and the next
    // close writes every value with its proper type.
    void wrongType_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("error");
        // For the tab and mark, which are dwords, the message follows the stored size. The text
        // "12" with its terminator is six UTF-16 bytes and the hex(b) value is eight, and both
        // give 'Failed to get data'. Four-byte values of the wrong type give 'Invalid data type'.
        // Text entries give 'Invalid data type' whatever their size.
        QTest::newRow("tab as text of two characters")
            << text("sPageControl1", QStringLiteral("12")) << "Failed to get data for 'sPageControl1'";
        QTest::newRow("tab as text of one character")
            << text("sPageControl1", QStringLiteral("1")) << "Invalid data type for 'sPageControl1'";
        QTest::newRow("mark as eight bytes") << "\"AllOnTop\"=hex(b):01,00,00,00,00,00,00,00"
                                             << "Failed to get data for 'AllOnTop'";
        QTest::newRow("check box as four binary bytes") << "\"Form1-sCheckBox1-Checked\"=hex:01,00,00,00"
                                                        << "Invalid data type for 'Form1-sCheckBox1-Checked'";
        QTest::newRow("word as number") << dword("sEdit1", 1) << "Invalid data type for 'sEdit1'";
        QTest::newRow("skin as binary") << "\"sSkinManager1\"=hex:41,00"
                                        << "Invalid data type for 'sSkinManager1'";
    }
    void wrongType() {
        QFETCH(QString, line);
        QFETCH(QString, error);
        // The value name between the first pair of quotes, such as sPageControl1 for the first
        // row.
        const QString failing = line.section(u'"', 1, 1);
        // The full ten-value key with the failing line swapped in, so every other value in it is
        // valid.
        QVERIFY(writeSettingsFile(exportedKey(withLine(storedKey(), line))));
        StandInWindow window;
        // A position away from the origin lets the stored Form1-Left below show that it came from
        // the window.
        window.move(30, 40);
        Settings design(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        // Collect fills design.values from the window as it stands, in the design state at 30,40,
        // for comparison.
        design.Collect();
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        expectError(settings, &Settings::Load, error);

        QCOMPARE(window.state(), designState);
        QCOMPARE(window.handlerRuns, QStringList());
        QCOMPARE(OuterBounds::of(&window), QRect(30, 40, 430, 320));
        // Read up to the failing value, which is left empty; nothing after it is read.
        for (auto entry = settings.values.cbegin(); entry != settings.values.cend(); ++entry) {
            // Every stored value differs from the design, so an entry that was read must differ
            // from the design snapshot. Entries are taken in the case-sensitive name order that
            // this check assumes the load follows.
            if (entry.key() < failing)
                QVERIFY2(!(*entry == design.values.value(entry.key())), qPrintable(entry.key()));
            else if (entry.key() == failing)
                QCOMPARE(entry->kind(), quint16(Variant::Empty));
            else
                QVERIFY2(*entry == design.values.value(entry.key()), qPrintable(entry.key()));
        }

        settings.Save();
        // Each value is written back with its proper type from the untouched window: mark 0, left
        // 30, tab 0, empty word, Calcium, box 0.
        QCOMPARE(storedValue(QStringLiteral("AllOnTop")), RegistryValue::fromDword(0));
        QCOMPARE(storedValue(QStringLiteral("Form1-Left")), RegistryValue::fromDword(30));
        QCOMPARE(storedValue(QStringLiteral("sPageControl1")), RegistryValue::fromDword(0));
        QCOMPARE(storedValue(QStringLiteral("sEdit1")), RegistryValue::fromString(QString()));
        QCOMPARE(storedValue(QStringLiteral("sSkinManager1")), RegistryValue::fromString(calcium));
        QCOMPARE(storedValue(QStringLiteral("Form1-sCheckBox1-Checked")), RegistryValue::fromDword(0));
        StandInWindow next;
        Settings repaired(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        repaired.Load();
        // The repaired key loads without error into the design state.
        QCOMPARE(next.state(), designState);
    }

    // A window that no screen would show comes up on the primary one.
    void offScreenPosition_data() {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("shown");
        // Both coordinates are brought to the primary screen's origin.
        QTest::newRow("far above and left") << QRect(-5000, -5000, 500, 400) << QRect(0, 0, 500, 400);
        // Moved back onto the primary: the right edge 1280 minus the width 500 gives left 780, and
        // the top stays 100.
        QTest::newRow("right of the primary") << QRect(3000, 100, 500, 400) << QRect(780, 100, 500, 400);
        // The top becomes 1024 minus 400, which is 624.
        QTest::newRow("below every screen") << QRect(100, 5000, 500, 400) << QRect(100, 624, 500, 400);
        // A window still partly on the primary is left where it is.
        QTest::newRow("corner still on the primary")
            << QRect(1270, 1000, 500, 400) << QRect(1270, 1000, 500, 400);
        // The left screen spans -1280 to 0, so this position stays.
        QTest::newRow("on the screen to the left")
            << QRect(-1000, 100, 500, 400) << QRect(-1000, 100, 500, 400);
        // A few pixels above the primary are also kept as stored.
        QTest::newRow("slightly above the primary") << QRect(-8, -8, 500, 400) << QRect(-8, -8, 500, 400);
    }
    void offScreenPosition() {
        QFETCH(QRect, stored);
        QFETCH(QRect, shown);
        QVERIFY(writeSettingsFile(
            exportedKey({dword("Form1-Height", stored.height()), dword("Form1-Left", stored.left()),
                         dword("Form1-Top", stored.top()), dword("Form1-Width", stored.width())})));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        window.showAndWait();
        QCOMPARE(window.frameGeometry(), shown);
    }

    void minimumSizeHolds() {
        // 100 by 100 is below the design minimum, and the minimum wins.
        QVERIFY(writeSettingsFile(exportedKey({dword("Form1-Height", 100), dword("Form1-Width", 100)})));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        window.showAndWait();
        QCOMPARE(window.frameGeometry().size(), QSize(430, 320));
    }

    // Kinds the store does not handle are reported once per entry and skipped; the rest goes on.
    void unknownKind() {
        QVERIFY(writeSettingsFile(exportedKey(storedKey())));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        // Entries of kinds the store does not handle, placed before Load at both ends of the name
        // order.
        settings.values.insert(QStringLiteral("Aaa"), Variant(65535, 0));
        settings.values.insert(QStringLiteral("Zzz"), Variant(5, 1.5));
        {
            // The recorder confirms each message box; it is destroyed at the end of this scope,
            // which stops its polling timer.
            MessageRecorder messages;
            settings.Load();
            QCOMPARE(messages.texts, QStringList({QStringLiteral("Неизвестный тип для сохранения: 65535"),
                                                  QStringLiteral("Неизвестный тип для сохранения: 5")}));
        }
        // The load went on past the unhandled entries, so the stored word was applied.
        QCOMPARE(window.word->text(), QStringLiteral("слово"));
        // The unhandled entry stays exactly as it was inserted.
        QCOMPARE(settings.values.value(QStringLiteral("Zzz")), Variant(5, 1.5));
        // Removed so that only this Save decides what is stored.
        removeSettings();
        {
            MessageRecorder messages;
            settings.Save();
            // Saving reports the two unhandled entries again, one message each.
            QCOMPARE(messages.texts.size(), 2);
        }
        // The unhandled entry is skipped, while the others, such as the skin, are written.
        QVERIFY(!storedValue(QStringLiteral("Zzz")));
        QCOMPARE(storedValue(QStringLiteral("sSkinManager1")), RegistryValue::fromString(wood));
    }

    // Keys exported by a registry editor, or kept in UTF-8 by hand, are read, and whatever else
    // they hold survives a save.
    void exportedFiles_data() {
        QTest::addColumn<bool>("utf16");
        QTest::newRow("UTF-16, CR LF") << true;
        QTest::newRow("UTF-8, LF") << false;
    }
    void exportedFiles() {
        // Only where the key is a file can other keys and unknown values sit beside ours.
        if (!StoredSettings::isAFile())
            QSKIP("other keys of the file: the registry keeps them itself");
        QFETCH(bool, utf16);
        const QString foreign = QStringLiteral("[HKEY_CURRENT_USER\\SOFTWARE\\Vyaznoslov_v2.0\\Later]\n"
                                               "\"Note\"=\"kept\"\n\n");
        // Extra is a value the window has no control for. It goes at the end, out of name order,
        // and is expected to stay there after the save.
        const QStringList lines = withLine(storedKey(), QStringLiteral("\"Extra\"=hex:01,02"));
        QByteArray bytes = exportedKey(lines, foreign);
        if (!utf16) {
            // Drops the two-byte byte-order mark, decodes the UTF-16 rest, turns CR LF into LF,
            // and re-encodes as UTF-8 with no mark.
            bytes = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                       (bytes.size() - 2) / 2)
                        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                        .toUtf8();
        }
        QVERIFY(writeSettingsFile(bytes));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        QCOMPARE(window.state(), QStringLiteral("слово tab 2 box 1 skin Wood (внутренний) mark 1 style 3"));
        QCOMPARE(OuterBounds::of(&window), QRect(100, 50, 500, 400));
        window.word->setText(QStringLiteral("другое"));
        settings.Save();
        // Both rows expect the save back in UTF-16 with CR LF, with the foreign subkey and the
        // Extra value in place and only sEdit1 changed.
        QCOMPARE(readSettingsFile(),
                 exportedKey(withLine(lines, text("sEdit1", QStringLiteral("другое"))), foreign));
    }

    void unreadableFile() {
        if (!StoredSettings::isAFile())
            QSKIP("the registry has no file to be unreadable");
        QVERIFY(writeSettingsFile("not a registry file"));
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        QCOMPARE(window.state(), designState);
        settings.Save();
        // The unreadable file is kept beside the new one under this name, with its bytes
        // unchanged.
        QFile kept(QDir(settingsFolder()).filePath(QStringLiteral("settings.unreadable.reg")));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("not a registry file"));
        // Save then writes a fresh key from the window.
        QCOMPARE(storedValue(QStringLiteral("sSkinManager1")), RegistryValue::fromString(calcium));
    }

    // A file where the settings folder belongs: reading finds nothing, writing fails at once.
    void unwritableFolder() {
        if (!StoredSettings::isAFile())
            QSKIP("no file here to block");
        QFile blocker(settingsFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        StandInWindow window;
        Settings settings(QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\"));
        settings.Load();
        QCOMPARE(window.state(), designState);
        // The save fails on AllOnTop, the first value in name order.
        expectError(settings, &Settings::Save, QStringLiteral("Failed to set data for 'AllOnTop'"));
    }
};

VYAZ_SETTINGS_TEST_MAIN(SettingsTest)
#include "tst_settings.moc"
