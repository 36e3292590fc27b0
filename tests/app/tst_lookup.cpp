// Looking up from anywhere: the command line, the hand-over to a running instance, the clipboard's
// word, the history of words and the result area's size.

#include "AppTestSupport.h"
#include "ClipboardLookup.h"
#include "CommandLine.h"
#include "InstanceLink.h"
#include "MainForm.h"
#include "Options.h"
#include "ResultView.h"
#include "ResultZoom.h"
#include "StoredSettings.h"
#include "WindowSet.h"
#include "WordEdit.h"
#include "WordHistory.h"

#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QSignalSpy>
#include <QTabWidget>
#include <QWheelEvent>
#include <atomic>
#include <thread>

namespace {
// Storage key shared by every Options in this file, so a second Options built on it reads what the
// first one saved; init removes the stored settings before each test.
const QString settingsKey = QStringLiteral("SOFTWARE\\Vyaznoslov_v2.0\\");
// Dictionary files handed to DictionaryFolder by the window tests below, whose lookups and
// analyses are made from them.
const QStringList validDictionaries = {QStringLiteral("valid/charrus.vzn"),
                                       QStringLiteral("valid/chareng.vzn"),
                                       QStringLiteral("valid/charroot.vzn")};

// Builds the raw byte arguments that CommandLine::parse takes; bytes pass through unchanged, so a
// row can carry byte sequences that are not valid UTF-8.
QList<QByteArray> args(std::initializer_list<const char*> list) {
    QList<QByteArray> out;
    for (const char* arg : list)
        out.append(QByteArray(arg));
    return out;
}

// Finds one of the main window's actions by object name; findChild gives null when no child has
// that name, which clipboardItemsStartOff relies on for the selection item.
QAction* action(const char* name) {
    return Form1->findChild<QAction*>(QString::fromLatin1(name));
}
} // namespace

// Exercises the ways a word reaches a lookup: command-line parsing, the clipboard's word, the
// hand-over between instances, the word history, and the zoom of the result area.
class LookupTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test function, so history and zoom values never carry over from one test
    // to the next.
    void init() { StoredSettings::remove(); }

    // Each row gives raw arguments, the expected action as an int, the expected word, and a
    // fragment the error text must contain; an empty error column means no error may be reported
    // at all.
    void commandLine_data() {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("error");
        const QString none;
        QTest::newRow("nothing") << args({}) << int(CommandLine::Start) << none << none;
        QTest::newRow("a word") << args({"Вода"}) << int(CommandLine::LookUp) << QStringLiteral("Вода")
                                << none;
        QTest::newRow("digits and a line break, as pasted")
            << args({"во2\nда"}) << int(CommandLine::LookUp) << QStringLiteral("во2\nда") << none;
        // After "--" everything is a word, even "-то" or "--help"; without "--" the error text
        // suggests the "vyaznoslov -- -то" form instead.
        QTest::newRow("after --, a leading hyphen")
            << args({"--", "-то"}) << int(CommandLine::LookUp) << QStringLiteral("-то") << none;
        QTest::newRow("after --, an option's name")
            << args({"--", "--help"}) << int(CommandLine::LookUp) << QStringLiteral("--help") << none;
        QTest::newRow("a leading hyphen without --")
            << args({"-то"}) << int(CommandLine::Error) << none << QStringLiteral("vyaznoslov -- -то");
        QTest::newRow("unknown option") << args({"--frobnicate"}) << int(CommandLine::Error) << none
                                        << QStringLiteral("unknown option --frobnicate");
        // Help wins even when a word follows it.
        QTest::newRow("help") << args({"--help", "вода"}) << int(CommandLine::Help) << none << none;
        QTest::newRow("short help") << args({"-h"}) << int(CommandLine::Help) << none << none;
        QTest::newRow("version") << args({"--version"}) << int(CommandLine::Version) << none << none;
        QTest::newRow("clipboard") << args({"--clipboard"}) << int(CommandLine::LookUpClipboard) << none
                                   << none;
        QTest::newRow("clipboard and a word") << args({"--clipboard", "вода"}) << int(CommandLine::Error)
                                              << none << QStringLiteral("takes no word");
        // Qt's own options are skipped together with their values ("offscreen" belongs to
        // -platform), which leaves "вода" as the one word.
        QTest::newRow("Qt's options pass") << args({"-platform", "offscreen", "-reverse", "вода"})
                                           << int(CommandLine::LookUp) << QStringLiteral("вода") << none;
        QTest::newRow("two words") << args({"вода", "свет"}) << int(CommandLine::Error) << none
                                   << QStringLiteral("one word at a time");
        QTest::newRow("empty word") << args({""}) << int(CommandLine::Error) << none
                                    << QStringLiteral("empty");
        // A byte sequence that is not valid UTF-8; the next row has a lone lead byte whose
        // continuation is cut off.
        QTest::newRow("invalid UTF-8")
            << args({"\xd0\x76\xff"}) << int(CommandLine::Error) << none << QStringLiteral("not valid UTF-8");
        QTest::newRow("cut UTF-8 sequence")
            << args({"\xd0"}) << int(CommandLine::Error) << none << QStringLiteral("not valid UTF-8");
        // The limit counts characters, not bytes: 1000 'ж' is 2000 UTF-8 bytes and still passes,
        // while 1001 fails.
        QTest::newRow("1000 characters") << QList<QByteArray>{QString(1000, u'ж').toUtf8()}
                                         << int(CommandLine::LookUp) << QString(1000, u'ж') << none;
        QTest::newRow("1001 characters")
            << QList<QByteArray>{QString(1001, u'ж').toUtf8()} << int(CommandLine::Error) << none
            << QStringLiteral("longer than 1000");
    }
    // The action is compared as an int because the column stores the enum that way.
    void commandLine() {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(int, action);
        QFETCH(QString, word);
        QFETCH(QString, error);
        const CommandLine parsed = CommandLine::parse(arguments);
        QCOMPARE(int(parsed.action), action);
        QCOMPARE(parsed.word, word);
        // Only a fragment of the error is pinned; on a failure the whole parsed error text is
        // printed.
        if (error.isEmpty())
            QVERIFY(parsed.error.isEmpty());
        else
            QVERIFY2(parsed.error.contains(error), qPrintable(parsed.error));
    }

    // wordIn gives the single word found in the clipboard text, or an empty string when there is
    // none.
    void clipboardWord_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::newRow("a word") << QStringLiteral("вода") << QStringLiteral("вода");
        // Surrounding spaces, guillemets, the comma and the line break are trimmed, while the
        // capital letter stays as it is.
        QTest::newRow("spaces and punctuation trimmed")
            << QStringLiteral("  «Вода»,\n") << QStringLiteral("Вода");
        // A hyphen inside the word stays, and the trailing dot goes.
        QTest::newRow("inner hyphen kept") << QStringLiteral("кто-то.") << QStringLiteral("кто-то");
        QTest::newRow("two words") << QStringLiteral("чистая вода") << QString();
        QTest::newRow("no letter") << QStringLiteral("12345") << QString();
        QTest::newRow("empty") << QString() << QString();
        // 64 letters is the longest word accepted; 65 gives nothing.
        QTest::newRow("64 letters") << QString(64, u'а') << QString(64, u'а');
        QTest::newRow("65 letters") << QString(65, u'а') << QString();
        // The raw text's length counts: 2000 spaces around one word are refused, even though
        // trimming would leave a single word.
        QTest::newRow("a word in many spaces") << QString(2000, u' ') + QStringLiteral("вода") << QString();
        QTest::newRow("ten megabytes") << QString(10 * 1024 * 1024, u'а') << QString();
    }
    // Compares the extracted word with the expected one, where empty means no word was found.
    void clipboardWord() {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QCOMPARE(ClipboardLookup::wordIn(text), word);
    }

    // Newest last, each word once, the current one skipped, the oldest dropped past 100; back
    // and forward walk the list and stop at its ends.
    void historyOrderAndLimits() {
        // The history is built on the options before Load, the same order as declare and then Load
        // in the zoom test, so its stored words are read in.
        Options options(settingsKey);
        WordHistory history(options);
        options.Load();
        // Trace: вода, свет → [вода, свет]; вода again moves to the end → [свет, вода]; the third
        // вода is the current word and is skipped; огонь → [свет, вода, огонь].
        for (const char* word : {"вода", "свет", "вода", "вода", "огонь"})
            history.record(QString::fromUtf8(word));
        // An empty word, a word with a line break and a word of 1001 characters are all refused.
        for (const QString& refused : {QString(), QStringLiteral("во\nда"), QString(1001, u'я')})
            history.record(refused);
        QCOMPARE(history.words(),
                 (QStringList{QStringLiteral("свет"), QStringLiteral("вода"), QStringLiteral("огонь")}));
        // Each back call moves one step toward the oldest word; at the oldest it gives an empty
        // string and stays put, so the forward call that follows gives вода.
        QCOMPARE(history.back(), QStringLiteral("вода"));
        QCOMPARE(history.back(), QStringLiteral("свет"));
        QCOMPARE(history.back(), QString());
        QCOMPARE(history.forward(), QStringLiteral("вода"));
        history.record(QStringLiteral("вода")); // the current word: nothing changes
        // Position 1 is вода's index, so recording the current word neither added an entry nor
        // moved one.
        QCOMPARE(history.position(), 1);
        QCOMPARE(history.forward(), QStringLiteral("огонь"));
        QCOMPARE(history.forward(), QString());

        // Adding 105 words to the 3 already there makes 108, and 8 are dropped from the front:
        // свет, вода, огонь and слово0 to слово4, leaving слово5 to слово104.
        for (int i = 0; i < WordHistory::capacity + 5; ++i)
            history.record(QStringLiteral("слово%1").arg(i));
        QCOMPARE(history.words().size(), WordHistory::capacity);
        QCOMPARE(history.words().front(), QStringLiteral("слово5"));
        QCOMPARE(history.words().back(), QStringLiteral("слово104"));
    }

    // The inner block saves and then destroys its Options before a fresh one loads from the same
    // key.
    void historyIsKeptInTheOptions() {
        {
            Options options(settingsKey);
            WordHistory history(options);
            options.Load();
            history.record(QStringLiteral("вода"));
            // A word containing |, ;, a quote and a backslash must survive the round trip intact.
            history.record(QStringLiteral("a|b;c\"d\\e"));
            options.Save();
        }
        Options options(settingsKey);
        WordHistory history(options);
        options.Load();
        QCOMPARE(history.words(), (QStringList{QStringLiteral("вода"), QStringLiteral("a|b;c\"d\\e")}));
        // After loading, the position is on the newest word, index 1 of the two.
        QCOMPARE(history.position(), 1);
    }

    // Columns: starting percent, direction (+1 up, -1 down), and the expected percent. Near 100
    // the steps are 10 apart, and the ends are 400 and 50.
    void zoomSteps_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("to");
        QTest::newRow("up from normal") << 100 << 1 << 110;
        QTest::newRow("down from normal") << 100 << -1 << 90;
        QTest::newRow("up at the top") << 400 << 1 << 400;
        QTest::newRow("down at the bottom") << 50 << -1 << 50;
        // From a value between steps, the move goes to the nearest step in that direction: 105
        // goes up to 110 and down to 100.
        QTest::newRow("up between steps") << 105 << 1 << 110;
        QTest::newRow("down between steps") << 105 << -1 << 100;
    }
    void zoomSteps() {
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(int, to);
        QCOMPARE(ResultZoom::nextStep(from, direction), to);
    }

    // Keys and Ctrl+wheel on the area, held within 50 % and 400 %, remembered; 100 % is the
    // window's font again.
    void zoomOnTheResultArea() {
        // The three helpers are locals, so they last only for this test.
        DictionaryFolder folder(validDictionaries);
        ModalAnswerer answerer;
        WindowSet windows;
        Form1->show();
        ResultView* area = Form1->Memo1;
        // The font size at 100 %, used as the base for the later checks.
        const qreal normalSize = area->font().pointSizeF();
        // One Ctrl+Plus moves from 100 to 110 and enlarges the font.
        QTest::keyClick(area, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(Form1->zoom->percent(), 110);
        QVERIFY(area->font().pointSizeF() > normalSize);
        // Ctrl+= zooms in as Ctrl+Plus does; twenty presses must end held at the largest step,
        // with the font at four times its normal size, matching 400 %.
        for (int i = 0; i < 20; ++i)
            QTest::keyClick(area, Qt::Key_Equal, Qt::ControlModifier);
        QCOMPARE(Form1->zoom->percent(), ResultZoom::largest);
        QCOMPARE(area->font().pointSizeF(), normalSize * 4);
        // With Ctrl held, each wheel notch of -120 (toward the user) zooms out one step; the event
        // goes to the viewport, where the area's wheel input arrives.
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(QPointF(5, 5), area->viewport()->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(area->viewport(), &wheel);
        }
        QCOMPARE(Form1->zoom->percent(), ResultZoom::smallest);
        // Ctrl+0 returns to 100 %, and the font is then the same as the surrounding group box's
        // font rather than a scaled copy.
        QTest::keyClick(area, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(Form1->zoom->percent(), ResultZoom::normal);
        QCOMPARE(area->font(), Form1->sGroupBox1->font());
        // One step down from 100 gives 90, which Save writes to the stored settings.
        QTest::keyClick(area, Qt::Key_Minus, Qt::ControlModifier);
        Form1->options.Save();

        Options options(settingsKey);
        // The entry is declared with a qint32 default before Load so that Load has it to read; the
        // stored 90 must come back.
        options.declare(QStringLiteral("ResultZoom"), qint32(0));
        options.Load();
        QCOMPARE(options.number(QStringLiteral("ResultZoom")), 90);
    }

    // A word from outside goes in as a paste would: lower-cased, the tab following it; the same
    // word again replaces a listing with its analysis. The history's commands bring words back.
    void wordFromOutsideAndHistoryInTheWindow() {
        DictionaryFolder folder(validDictionaries);
        ModalAnswerer answerer;
        WindowSet windows;
        Form1->show();
        // Starts on tab 1 so that the switch to tab 0 for a Cyrillic word can be seen.
        Form1->sPageControl1->setCurrentIndex(1);
        Form1->lookUpFromOutside(QStringLiteral("Кот"), false);
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        QCOMPARE(Form1->sPageControl1->currentIndex(), 0);
        QVERIFY(Form1->Memo1->text().startsWith(QStringLiteral("кот - ")));
        // Shows the English listing in the result area before the same word arrives again from
        // outside.
        Form1->N02Click(Form1->N02);
        Form1->lookUpFromOutside(QStringLiteral("кот"), false);
        QVERIFY(Form1->Memo1->text().startsWith(QStringLiteral("кот - ")));
        // A word from outside is recorded at once; typed words after a pause in typing.
        QCOMPARE(Form1->history->words(), QStringList{QStringLiteral("кот")});
        // Clearing and typing "аб" records nothing at once; QTRY_COMPARE waits through the pause
        // until "аб" is added.
        Form1->sEdit1->clear();
        typeText(Form1->sEdit1, QStringLiteral("аб"));
        QCOMPARE(Form1->history->words(), QStringList{QStringLiteral("кот")});
        QTRY_COMPARE(Form1->history->words(), (QStringList{QStringLiteral("кот"), QStringLiteral("аб")}));
        // Back writes the previous word, кот, into the field; forward returns to аб.
        action("HistoryBack")->trigger();
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        action("HistoryForward")->trigger();
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("аб"));
        // Window shortcuts fire only in the active window, so the window is activated and the
        // result area focused before Alt+Left is pressed.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->Memo1->setFocus();
        QTest::keyClick(Form1->Memo1, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        // The key that went back is the HistoryBack action's own shortcut.
        QCOMPARE(action("HistoryBack")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Left));
    }

    // The clipboard items are off at first, and while off a copied word changes nothing. (What
    // the program copies itself is known only to a real window system: the desktop test.)
    void clipboardItemsStartOff() {
        DictionaryFolder folder(validDictionaries);
        ModalAnswerer answerer;
        WindowSet windows;
        Form1->show();
        // The clipboard item starts unchecked.
        QVERIFY(!action("LookUpClipboard")->isChecked());
        // The selection item may be absent; it is checked only when it exists.
        if (QAction* selection = action("LookUpSelection"))
            QVERIFY(!selection->isChecked());
        QGuiApplication::clipboard()->setText(QStringLiteral("кот"));
        // Lets the clipboard change be delivered before the field is checked, so an empty field
        // shows the copied word was ignored.
        QCoreApplication::processEvents();
        QCOMPARE(Form1->sEdit1->text(), QString());
    }

    // A second start hands its word over and gets a receipt; a second server for the same user
    // stands back; a socket left behind by a crash does not block the next one.
    void handOver() {
        // The server listens before any client starts; the spies record each arrived word and each
        // clipboard request.
        InstanceLink link;
        QVERIFY(link.listen());
        QSignalSpy words(&link, &InstanceLink::wordArrived);
        QSignalSpy clipboards(&link, &InstanceLink::clipboardWordRequested);
        for (const QString& word : {QStringLiteral("вода"), QStringLiteral("во2\nда")}) {
            // handOver waits for the receipt, so it runs on its own thread while QTRY_COMPARE
            // keeps the test's event loop turning and the server can answer; -1 means it has not
            // returned yet, and 1 means a receipt came back.
            std::atomic<int> delivered = -1;
            std::thread client(
                [&] { delivered = InstanceLink::handOver(InstanceLink::Request::Word, word); });
            QTRY_COMPARE(delivered.load(), 1);
            client.join();
            // The word arrives unchanged, including the digit and the line break.
            QCOMPARE(words.takeFirst().at(0).toString(), word);
        }
        std::atomic<int> delivered = -1;
        // A clipboard request carries no word and raises clipboardWordRequested exactly once.
        std::thread client([&] { delivered = InstanceLink::handOver(InstanceLink::Request::ClipboardWord); });
        QTRY_COMPARE(delivered.load(), 1);
        client.join();
        QCOMPARE(clipboards.size(), 1);

        // The system takes the probe's connection before the first server accepts it.
        InstanceLink second;
        // A second server for the same name fails to listen while the first is still listening.
        QVERIFY(!second.listen());
    }

    void staleSocketDoesNotBlock() {
#ifdef Q_OS_WIN
        QSKIP("a named pipe goes with its process");
#else
        const QString name = InstanceLink::serverName();
        {
            // An ordinary file left at the server's path, as a crash would leave a socket file.
            QFile leftOver(name);
            QVERIFY(leftOver.open(QIODevice::WriteOnly));
        }
        // Handing over to that path delivers nothing, and a new server can still listen there
        // afterwards.
        QVERIFY(!InstanceLink::handOver(InstanceLink::Request::Word, QStringLiteral("вода")));
        InstanceLink link;
        QVERIFY(link.listen());
#endif
    }
};

VYAZ_APP_TEST_MAIN(LookupTest)
#include "tst_lookup.moc"
