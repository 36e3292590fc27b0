// The main window driven as a user drives it: typing, clicking, the menu commands.

#include "AboutProgramForm.h"
#include "AppTestSupport.h"
#include "ClearFieldButton.h"
#include "DesignFont.h"
#include "HintManager.h"
#include "MainForm.h"
#include "ResultView.h"
#include "Unit6.h"
#include "WindowSet.h"
#include "WordEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWindow>
#include <memory>

namespace {
// Dictionary files loaded once for the whole class by initTestCase.
const QStringList validDictionaries{QStringLiteral("valid/charrus.vzn"), QStringLiteral("valid/chareng.vzn"),
                                    QStringLiteral("valid/charroot.vzn")};
// The full Slavic listing as the result area shows it: CRLF lines, кот's entry spread over two
// lines, and an empty line at the end. Later tests also use it to check that a listing stayed on
// screen.
const QString rusListing =
    QStringLiteral("а - начало\r\nаб - слог\r\nко - к себе\r\nкот - зверь\r\nдомашний\r\nо - око\r\n"
                   "от - прочь\r\nёж - колючий\r\n\r\n");
} // namespace

// Drives the main window as a user would, through keys, clicks, input-method events, menu actions
// and window-manager requests, and checks the field, the tabs, the result area and the window's
// geometry.
class MainFormTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DictionaryFolder> folder_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<WindowSet> windows_;

    // Types into the word field as a user does, the field having the focus.
    static void type(const QString& text) { typeText(Form1->sEdit1, text); }
    // Moves the focus to the result area, so that the next click or Tab enters the word field from
    // outside.
    static void focusResultArea() {
        Form1->Memo1->setFocus(Qt::OtherFocusReason);
        QVERIFY(Form1->Memo1->hasFocus());
    }
    // N2 opens Form5; any other item opens Form6.
    static QWidget* informationWindow(const QString& item) {
        return item == QLatin1String("N2") ? static_cast<QWidget*>(Form5) : static_cast<QWidget*>(Form6);
    }
    // True only on X11 (xcb), where wmctrl can send close requests to the windows.
    static bool onDesktop() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

  private slots:
    // Loading valid dictionaries must raise no message and no error.
    void initTestCase() {
        folder_ = std::make_unique<DictionaryFolder>(validDictionaries);
        answerer_ = std::make_unique<ModalAnswerer>();
        windows_ = std::make_unique<WindowSet>();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->activateWindow();
        QCOMPARE(answerer_->messages, QStringList());
        QCOMPARE(answerer_->errors, QStringList());
        // The page control comes first in the tab order and takes the focus; the word field is
        // entered only when the user goes there.
        QTRY_VERIFY(QApplication::focusWidget());
        QVERIFY(Form1->sPageControl1->isAncestorOf(QApplication::focusWidget()));
    }

    void cleanupTestCase() { windows_.reset(); }

    // Every test starts from an empty word on the first tab with the pieces box clear.
    void init() {
        // Undoes the state that earlier tests leave behind: a window disabled by an information
        // command, the checked pieces box, another tab, and the clear button hidden by tab 2.
        Form1->setEnabled(true);
        Form1->sCheckBox1->setChecked(false);
        Form1->sPageControl1->setCurrentIndex(0);
        Form1->sEdit1->clear();
        Form1->Image1->setVisible(true);
        // Calling the hint timer's handler directly hides any open balloon and stops the timer.
        Form1->sHintTimer1Timer(Form1->sHintTimer1);
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
        QVERIFY(Form1->sEdit1->hasFocus());
    }

    // A first run opens at the designed client area below the menu bar, at the design place;
    // the minimum size holds for the window with its frame and grows it only as far as needed.
    void firstRunOpensAtTheDesignedClientSize() {
        // Waits until the frame margins are known, since every expected size below depends on
        // them.
        QTRY_VERIFY(!Form1->windowHandle()->frameMargins().isNull());
        const QMargins frame = Form1->windowHandle()->frameMargins();
        // The designed client area is 422×270 below a menu bar of whatever height the system gives
        // it.
        const QSize designed(422, 270 + Form1->menuBar()->height());
        // 430×320 is a minimum for the framed window, so the client minimum is that size less the
        // frame. For example, margins of 4 on every side give 422×312: the width of 422 holds, and
        // the height rises to 312 if the menu bar is shorter than 42.
        QTRY_COMPARE(Form1->size(), designed.expandedTo(QSize(430, 320).shrunkBy(frame)));
        QTRY_COMPARE(Form1->frameGeometry().topLeft(), QPoint(0, 0));
        QCOMPARE(Form1->minimumSize(), QSize(430, 320).shrunkBy(frame));
    }

    // Controls are found by their object names, which the other tests use to reach them.
    void controlsCarryTheirNames() {
        QVERIFY(Form1->findChild<QLineEdit*>(QStringLiteral("sEdit1")));
        QVERIFY(Form1->findChild<QTabWidget*>(QStringLiteral("sPageControl1")));
        QVERIFY(Form1->findChild<QCheckBox*>(QStringLiteral("sCheckBox1")));
        QVERIFY(Form1->findChild<ResultView*>(QStringLiteral("Memo1")));
        QVERIFY(Form1->findChild<QAction*>(QStringLiteral("AllOnTop")));
        QVERIFY(Form1->findChild<QObject*>(QStringLiteral("sSkinManager1")));
        QVERIFY(Form1->findChild<HintManager*>(QStringLiteral("sHintManager1")));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Vyaznoslov v2.0"));
    }

    // Columns: the starting tab, the typed text, the field's word after typing, the tab after
    // typing, the result text, and whether the clear button shows.
    void typingLowerCasesAndPicksTheTab_data() {
        QTest::addColumn<int>("startTab");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("buttonShown");
        QTest::newRow("capital Cyrillic on tab 1 goes to tab 0")
            << 1 << QStringLiteral("А") << QStringLiteral("а") << 0 << QStringLiteral("а - начало\r\n")
            << true;
        QTest::newRow("Latin word on tab 0 goes to tab 1")
            << 0 << QStringLiteral("CaT") << QStringLiteral("cat") << 1 << QStringLiteral("cat - кот\r\n")
            << true;
        QTest::newRow("Cyrillic word on tab 1 cannot stay there")
            << 1 << QStringLiteral("Кот") << QStringLiteral("кот") << 0
            << QStringLiteral("кот - зверь\r\nдомашний\r\n") << true;
        // Tab 2 is never changed by typing, and on it the clear button is hidden.
        QTest::newRow("tab 2 never changes and hides the button")
            << 2 << QStringLiteral("РА") << QStringLiteral("ра") << 2 << QStringLiteral("ра - свет\r\n")
            << false;
        QTest::newRow("Latin word on tab 2 stays there")
            << 2 << QStringLiteral("cat") << QStringLiteral("cat") << 2 << QString() << false;
        // "і" is in neither alphabet, so the tab stays and no result appears.
        QTest::newRow("letter outside both alphabets keeps the tab")
            << 1 << QStringLiteral("іat") << QStringLiteral("іat") << 1 << QString() << true;
        // A leading hyphen keeps the tab and gives no result.
        QTest::newRow("hyphen first keeps the tab")
            << 0 << QStringLiteral("-кот") << QStringLiteral("-кот") << 0 << QString() << true;
    }
    // QTEST compares each value with the column of the same name in the current row.
    void typingLowerCasesAndPicksTheTab() {
        QFETCH(int, startTab);
        QFETCH(QString, typed);
        Form1->sPageControl1->setCurrentIndex(startTab);
        type(typed);
        QTEST(Form1->sEdit1->text(), "word");
        QTEST(Form1->sPageControl1->currentIndex(), "tab");
        QTEST(Form1->Memo1->text(), "result");
        QTEST(Form1->Image1->isVisible(), "buttonShown");
        // After the text is rewritten in lower case, the caret must sit at the end of the word.
        QCOMPARE(Form1->sEdit1->cursorPosition(), Form1->sEdit1->text().size());
    }

    // A capital typed in the middle is lowered in place, and the caret then jumps to the end of
    // the word with nothing selected.
    void capitalInTheMiddleMovesTheCaretToTheEnd() {
        type(QStringLiteral("кт"));
        Form1->sEdit1->setCursorPosition(1);
        type(QStringLiteral("О"));
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        QCOMPARE(Form1->sEdit1->cursorPosition(), 3);
        QVERIFY(!Form1->sEdit1->hasSelectedText());
    }

    // Clicking tab 0 switches the tab, but the English analysis stays: switching tabs alone does
    // not rerun the analysis.
    void tabClickAloneDoesNotAnalyse() {
        type(QStringLiteral("cat"));
        QCOMPARE(Form1->sPageControl1->currentIndex(), 1);
        QTest::mouseClick(Form1->sPageControl1->tabBar(), Qt::LeftButton, {},
                          Form1->sPageControl1->tabBar()->tabRect(0).center());
        QCOMPARE(Form1->sPageControl1->currentIndex(), 0);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("cat - кот\r\n"));
    }

    // The click at x = 6 lands on the box's indicator. Checking the box adds the pieces ко, о and
    // от after кот's own entry; unchecking it with Space reruns the analysis without them.
    void piecesBoxRerunsTheAnalysis() {
        type(QStringLiteral("кот"));
        QTest::mouseClick(Form1->sCheckBox1, Qt::LeftButton, {}, QPoint(6, Form1->sCheckBox1->height() / 2));
        QVERIFY(Form1->sCheckBox1->isChecked());
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("кот - зверь\r\nдомашний\r\nко - к себе\r\nо - око\r\n"
                                                      "от - прочь\r\n"));
        QTest::keyClick(Form1->sCheckBox1, Qt::Key_Space);
        QVERIFY(!Form1->sCheckBox1->isChecked());
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("кот - зверь\r\nдомашний\r\n"));
    }

    // The digit is dropped, and a hint balloon opens with a 500 ms timer.
    void digitsAreRefusedWithOneHint() {
        type(QStringLiteral("к1"));
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("к"));
        QVERIFY(Form1->sHintTimer1->isActive());
        QCOMPARE(Form1->sHintTimer1->interval(), 500);
        QWidget* balloon = Form1->sHintManager1->balloon();
        QVERIFY(balloon);

        // A second digit while the hint shows: refused, and neither a new balloon nor a new time.
        const int full = Form1->sHintTimer1->remainingTime();
        // Waits until some time has run, so that a restarted timer would show as more time
        // remaining.
        QTRY_VERIFY(Form1->sHintTimer1->remainingTime() < full);
        const int remaining = Form1->sHintTimer1->remainingTime();
        type(QStringLiteral("2"));
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("к"));
        QCOMPARE(Form1->sHintManager1->balloon(), balloon);
        QVERIFY(Form1->sHintTimer1->remainingTime() <= remaining);

        // Ending the hint by hand stops the timer and removes the balloon; a letter typed
        // afterwards goes in as usual.
        Form1->sHintTimer1Timer(Form1->sHintTimer1);
        QVERIFY(!Form1->sHintTimer1->isActive());
        QVERIFY(!Form1->sHintManager1->balloon());

        type(QStringLiteral("о"));
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("ко"));
    }

    // 490 rather than 500 leaves room for timer coarseness, and 2000 bounds the wait.
    void hintHidesByItselfAfterHalfASecond() {
        QElapsedTimer clock;
        clock.start();
        type(QStringLiteral("7"));
        QVERIFY(Form1->sHintManager1->balloon());
        QTRY_VERIFY_WITH_TIMEOUT(!Form1->sHintManager1->balloon(), 2000);
        QVERIFY(clock.elapsed() >= 490);
        QVERIFY(!Form1->sHintTimer1->isActive());
    }

    // Text an input method commits is typed text: digits in it are refused with the hint.
    void inputMethodTextIsFiltered_data() {
        QTest::addColumn<QString>("committed");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("hint");
        QTest::newRow("letters") << QStringLiteral("Кот") << QStringLiteral("кот") << false;
        QTest::newRow("digit among letters") << QStringLiteral("к1о") << QStringLiteral("ко") << true;
        // A commit made only of digits leaves the field empty and still shows the hint.
        QTest::newRow("digits only") << QStringLiteral("42") << QString() << true;
    }
    void inputMethodTextIsFiltered() {
        QFETCH(QString, committed);
        QInputMethodEvent event;
        event.setCommitString(committed);
        QApplication::sendEvent(Form1->sEdit1, &event);
        QTEST(Form1->sEdit1->text(), "word");
        QTEST(Form1->sHintTimer1->isActive(), "hint");
    }

    // Neither typing nor the change handler's write-back wipes the field's undo history.
    void undoWorksInTheWordField() {
        type(QStringLiteral("кот"));
        QVERIFY(Form1->sEdit1->isUndoAvailable());
        // How much one undo step takes back is left open: the text must be a strict prefix of кот.
        // Ctrl+Shift+Z must then restore the whole word.
        QTest::keyClick(Form1->sEdit1, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY2(QStringLiteral("кот").startsWith(Form1->sEdit1->text()) &&
                     Form1->sEdit1->text() != QStringLiteral("кот"),
                 qPrintable(Form1->sEdit1->text()));
        QTest::keyClick(Form1->sEdit1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
    }

    // Alt with a key is a command, never text; AltGr types (Windows reports it as Ctrl+Alt, X11
    // as a key without Alt).
    void altKeysTypeNothing_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        // Each row starts from "ko". Alt+A and Alt+Shift+X add nothing, while both forms of AltGr
        // add ł.
        QTest::newRow("Alt+A") << Qt::KeyboardModifiers(Qt::AltModifier) << QStringLiteral("a")
                               << QStringLiteral("ko");
        QTest::newRow("Alt+Shift+X") << (Qt::AltModifier | Qt::ShiftModifier) << QStringLiteral("X")
                                     << QStringLiteral("ko");
        QTest::newRow("AltGr on Windows")
            << (Qt::ControlModifier | Qt::AltModifier) << QStringLiteral("ł") << QStringLiteral("koł");
        QTest::newRow("AltGr on X11")
            << Qt::KeyboardModifiers(Qt::GroupSwitchModifier) << QStringLiteral("ł") << QStringLiteral("koł");
    }
    void altKeysTypeNothing() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, text);
        QFETCH(QString, word);
        type(QStringLiteral("ko"));
        // Key_unknown carries only the text, so the modifiers alone decide whether the text is
        // typed.
        QTest::sendKeyEvent(QTest::Press, Form1->sEdit1, Qt::Key_unknown, text, modifiers);
        QTest::sendKeyEvent(QTest::Release, Form1->sEdit1, Qt::Key_unknown, text, modifiers);
        QCOMPARE(Form1->sEdit1->text(), word);
        // The result area shows the analysis of the field's word, as a new run gives it.
        const QString shown = Form1->Memo1->text();
        // Rerunning the change handler must give the text already shown, so the result was up to
        // date after the key.
        Form1->sEdit1Change(nullptr);
        QCOMPARE(Form1->Memo1->text(), shown);
    }

    // Ctrl+Tab and Ctrl+Shift+Tab turn the tabs, round the end, from any control of the window,
    // as a click on the tab does: no analysis runs.
    void ctrlTabTurnsTheTabs_data() {
        // Columns: the object name of the focused control, whether to go backward, and the tab
        // expected after each press.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("back");
        QTest::addColumn<QList<int>>("tabs");
        // From tab 0, going forward gives 1, 2, 0 and going back gives 2, 1, 0, wrapping at the
        // ends.
        QTest::newRow("forward from the word field")
            << QStringLiteral("sEdit1") << false << QList<int>{1, 2, 0};
        QTest::newRow("back from the word field") << QStringLiteral("sEdit1") << true << QList<int>{2, 1, 0};
        QTest::newRow("forward from the check box")
            << QStringLiteral("sCheckBox1") << false << QList<int>{1, 2, 0};
        QTest::newRow("back from the result area") << QStringLiteral("Memo1") << true << QList<int>{2, 1, 0};
        QTest::newRow("forward from the tabs")
            << QStringLiteral("sPageControl1") << false << QList<int>{1, 2, 0};
    }
    void ctrlTabTurnsTheTabs() {
        QFETCH(QString, control);
        QFETCH(bool, back);
        QFETCH(QList<int>, tabs);
        type(QStringLiteral("кот"));
        const QString analysis = Form1->Memo1->text();
        auto* target = Form1->findChild<QWidget*>(control);
        // The tab widget's focus is taken by its tab bar, so the keys go there.
        if (auto* pages = qobject_cast<QTabWidget*>(target))
            target = pages->tabBar();
        target->setFocus(Qt::OtherFocusReason);
        QVERIFY(target->hasFocus());
        for (int tab : tabs) {
            if (back)
                QTest::keyClick(target, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
            else
                QTest::keyClick(target, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(Form1->sPageControl1->currentIndex(), tab);
        }
        // The focus stays where it was, and the unchanged word and analysis show that no analysis
        // ran.
        QVERIFY(target->hasFocus());
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        QCOMPARE(Form1->Memo1->text(), analysis);
    }

    // A word of any length stays whole, however it arrives.
    void wordFieldHasNoLengthLimit_data() {
        QTest::addColumn<bool>("pasted");
        // setText writes the word directly, as the settings do when they restore it.
        QTest::newRow("written, as the settings restore it") << false;
        QTest::newRow("pasted") << true;
    }
    void wordFieldHasNoLengthLimit() {
        QFETCH(bool, pasted);
        const QString word = QString(100000, QChar(u'я'));
        if (pasted) {
            QGuiApplication::clipboard()->setText(word);
            QTest::keyClick(Form1->sEdit1, Qt::Key_V, Qt::ControlModifier);
        } else {
            Form1->sEdit1->setText(word);
        }
        // The size is compared first, so a cut-off word fails with a short message instead of a
        // 100000-character diff.
        QCOMPARE(Form1->sEdit1->text().size(), word.size());
        QCOMPARE(Form1->sEdit1->text(), word);
    }

    // Pasted text keeps its digits without the hint, whereas a typed digit is refused.
    void pastedDigitsAreAnalysed() {
        QGuiApplication::clipboard()->setText(QStringLiteral("ко1"));
        QTest::keyClick(Form1->sEdit1, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("ко1"));
        QVERIFY(!Form1->sHintTimer1->isActive());
    }

    void clearFieldButtonEmptiesWordAndResult() {
        Form1->sCheckBox1->setChecked(true);
        type(QStringLiteral("cat"));
        QVERIFY(!Form1->Memo1->text().isEmpty());
        focusResultArea();
        // The clear button at (6, 6). The word and the result empty, while the tab, the pieces
        // box, the button's visibility and the focus in the result area all stay as they were.
        QTest::mouseClick(Form1->Image1, Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(Form1->sEdit1->text(), QString());
        QCOMPARE(Form1->Memo1->text(), QString());
        QCOMPARE(Form1->sPageControl1->currentIndex(), 1);
        QVERIFY(Form1->sCheckBox1->isChecked());
        QVERIFY(Form1->Image1->isVisible());
        QVERIFY(Form1->Memo1->hasFocus());

        // On an empty field it clears the result area once more and changes nothing else.
        Form1->N02Click(Form1->N02);
        QTest::mouseClick(Form1->Image1, Qt::LeftButton, {}, QPoint(6, 6));
        QCOMPARE(Form1->Memo1->text(), QString());
    }

    void buttonStaysAtTheRightEndOfTheField() {
        const QSize before = Form1->size();
        Form1->resize(before.width() + 150, before.height() + 80);
        // The field is 379 wide at the design width of 422 and grows pixel for pixel with the
        // window: 150 more makes it 529 plus the width difference at the start.
        QTRY_COMPARE(Form1->sEdit1->width(), 379 + before.width() + 150 - 422);
        const auto gapToTheRight = [] {
            return Form1->sEdit1->geometry().right() - Form1->Image1->geometry().right();
        };
        // The button keeps 2 px to the field's right edge and sits 2 px below its top.
        QCOMPARE(gapToTheRight(), 2);
        QCOMPARE(Form1->Image1->y(), Form1->sEdit1->y() + 2);
        Form1->resize(before);
        QTRY_COMPARE(Form1->sEdit1->width(), 379 + before.width() - 422);
        QCOMPARE(gapToTheRight(), 2);
    }

    void windowFollowsItsAnchors() {
        const QSize before = Form1->size();
        const QRect page = Form1->sPageControl1->geometry();
        const QRect word = Form1->sGroupBox2->geometry();
        const QRect result = Form1->sGroupBox1->geometry();
        const QRect box = Form1->sCheckBox1->geometry();
        // The tabs and the result box grow in both directions, while the word box and the pieces
        // box grow in width only.
        Form1->resize(before + QSize(100, 60));
        QTRY_COMPARE(Form1->sPageControl1->geometry(), page.adjusted(0, 0, 100, 60));
        QCOMPARE(Form1->sGroupBox2->geometry(), word.adjusted(0, 0, 100, 0));
        QCOMPARE(Form1->sGroupBox1->geometry(), result.adjusted(0, 0, 100, 60));
        QCOMPARE(Form1->sCheckBox1->geometry(), box.adjusted(0, 0, 100, 0));

        // Asking for 100×100 is held at the framed minimum of 430×320, and the result box stays at
        // x = 15.
        Form1->resize(100, 100);
        QTRY_COMPARE(Form1->frameGeometry().size(), QSize(430, 320));
        QCOMPARE(Form1->sGroupBox1->x(), 15);
        Form1->resize(before);
        QTRY_COMPARE(Form1->size(), before);
    }

    // The first click after entering the field from elsewhere selects the whole word; a second
    // click clears the selection.
    void clicksSelectTheWordOnlyTheFirstTime() {
        type(QStringLiteral("кот"));
        focusResultArea();
        const QPoint inside(10, Form1->sEdit1->height() / 2);
        QTest::mouseClick(Form1->sEdit1, Qt::LeftButton, {}, inside);
        QVERIFY(Form1->sEdit1->hasFocus());
        QCOMPARE(Form1->sEdit1->selectedText(), QStringLiteral("кот"));
        QTest::mouseClick(Form1->sEdit1, Qt::LeftButton, {}, inside);
        QVERIFY(!Form1->sEdit1->hasSelectedText());

        // Leaving the field arms the selection again.
        focusResultArea();
        QTest::mouseClick(Form1->sEdit1, Qt::LeftButton, {}, inside);
        QCOMPARE(Form1->sEdit1->selectedText(), QStringLiteral("кот"));
    }

    void tabKeyEntersWithTheCaretAtTheEnd() {
        type(QStringLiteral("кот"));
        // Shows the Slavic listing first, so that entering the field can be seen to bring the
        // analysis back.
        Form1->N01Click(Form1->N01);
        focusResultArea();
        // Tab from the result area enters the field with the caret at the end and nothing
        // selected, and shows кот's analysis again in place of the listing.
        QTest::keyClick(Form1->Memo1, Qt::Key_Tab);
        QVERIFY(Form1->sEdit1->hasFocus());
        QVERIFY(!Form1->sEdit1->hasSelectedText());
        QCOMPARE(Form1->sEdit1->cursorPosition(), 3);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("кот - зверь\r\nдомашний\r\n"));
    }

    // Rows: the action's object name and the listing it must show, each ending with an empty line.
    void listingCommands_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("listing");
        QTest::newRow("Slavic words") << QStringLiteral("N01") << rusListing;
        QTest::newRow("English words")
            << QStringLiteral("N02") << QStringLiteral("a - первая\r\nat - у\r\ncat - кот\r\n\r\n");
        QTest::newRow("proto-roots") << QStringLiteral("N03")
                                     << QStringLiteral("ар - земля\r\nра - свет\r\n\r\n");
    }
    // A listing changes neither the word nor the tab, which stays 0 for the Cyrillic кот.
    void listingCommands() {
        QFETCH(QString, item);
        type(QStringLiteral("кот"));
        Form1->findChild<QAction*>(item)->trigger();
        QTEST(Form1->Memo1->text(), "listing");
        QCOMPARE(Form1->sEdit1->text(), QStringLiteral("кот"));
        QCOMPARE(Form1->sPageControl1->currentIndex(), 0);
    }

    void clickAfterListingShowsTheAnalysisAgain() {
        type(QStringLiteral("кот"));
        Form1->N01->trigger();
        focusResultArea();
        QCOMPARE(Form1->Memo1->text(), rusListing);
        // Clicking into the field after a listing both selects the word and restores its analysis.
        QTest::mouseClick(Form1->sEdit1, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("кот - зверь\r\nдомашний\r\n"));
        QCOMPARE(Form1->sEdit1->selectedText(), QStringLiteral("кот"));
    }

    void stayOnTopKeepsTheWindowInPlace() {
        // Counts windows that appear besides the main one, so that a rerun of the show handler
        // would be noticed.
        const int splashes = answerer_->otherWindows;
        const QRect place = Form1->geometry();
        // Turning stay-on-top on sets the style, the widget flag and the native window's flag,
        // while the window stays shown at the same place; turning it off clears them again.
        Form1->AllOnTop->trigger();
        QVERIFY(Form1->AllOnTop->isChecked());
        QCOMPARE(Form1->FormStyle(), TForm1::fsStayOnTop);
        QVERIFY(Form1->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(Form1->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(Form1->isVisible());
        QCOMPARE(Form1->geometry(), place);

        Form1->AllOnTop->trigger();
        QVERIFY(!Form1->AllOnTop->isChecked());
        QCOMPARE(Form1->FormStyle(), TForm1::fsNormal);
        QVERIFY(!Form1->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(Form1->isVisible());
        QCOMPARE(Form1->geometry(), place);
        QCOMPARE(answerer_->otherWindows, splashes); // the show handler did not run again
    }

    void stayOnTopFollowsTheMarkNotTheStyle() {
        // As restored from settings that disagree: mark set, window normal.
        Form1->AllOnTop->setChecked(true);
        Form1->setProperty("FormStyle", TForm1::fsNormal);
        // The trigger goes by the mark: a set mark is cleared, and the style stays normal.
        Form1->AllOnTop->trigger();
        QVERIFY(!Form1->AllOnTop->isChecked());
        QCOMPARE(Form1->property("FormStyle").toInt(), TForm1::fsNormal);

        // Setting the style property directly applies the native flag and keeps the window shown;
        // it is set back to normal so that later tests start from a normal window.
        Form1->setProperty("FormStyle", TForm1::fsStayOnTop);
        QVERIFY(Form1->windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(Form1->isVisible());
        Form1->setProperty("FormStyle", TForm1::fsNormal);
    }

    void informationCommandsDisableTheWindow_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("about the program") << QStringLiteral("N2");
        QTest::newRow("about the authors") << QStringLiteral("N3");
    }
    // The command disables the main window without opening a modal one: the information window
    // shows while no modal widget is active.
    void informationCommandsDisableTheWindow() {
        QFETCH(QString, item);
        QWidget* window =
            item == QLatin1String("N2") ? static_cast<QWidget*>(Form5) : static_cast<QWidget*>(Form6);
        Form1->findChild<QAction*>(item)->trigger();
        QVERIFY(!Form1->isEnabled());
        QVERIFY(window->isVisible());
        QVERIFY(!QApplication::activeModalWidget());

        // Keys do not reach the disabled window.
        typeText(Form1->sEdit1, QStringLiteral("кот"));
        QCOMPARE(Form1->sEdit1->text(), QString());

        // Closing the information window enables the main window again.
        window->close();
        QTRY_VERIFY(Form1->isEnabled());
    }

    // The word field gets the focus back when the information window goes, as if its window had
    // only been inactive: no enter or exit handler runs, so the listing stays and the next click
    // does not select the word again.
    void focusComesBackAfterAnInformationWindow_data() { informationCommandsDisableTheWindow_data(); }
    void focusComesBackAfterAnInformationWindow() {
        QFETCH(QString, item);
        type(QStringLiteral("кот"));
        Form1->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        focusResultArea();
        // Selects the word once, so that a later click selecting it again would show that the exit
        // handler had run.
        QTest::mouseClick(Form1->sEdit1, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(Form1->sEdit1->selectedText(), QStringLiteral("кот")); // the first click selects
        // Shows the Slavic listing, which must still be there after the information window closes.
        Form1->N01->trigger();
        QWidget* window = informationWindow(item);
        Form1->findChild<QAction*>(item)->trigger();
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);

        window->close();
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
        QTRY_COMPARE(QApplication::focusWidget(), Form1->sEdit1);
        QCOMPARE(Form1->Memo1->text(), rusListing);
        QTest::mouseClick(Form1->sEdit1, Qt::LeftButton, {}, QPoint(10, 10));
        // The second click selects nothing, because no enter handler rearmed the selection.
        QVERIFY(!Form1->sEdit1->hasSelectedText());
    }

    // Esc closes an information window as it closes a dialog, and the word field has the focus
    // again.
    void escapeClosesAnInformationWindow_data() { informationCommandsDisableTheWindow_data(); }
    void escapeClosesAnInformationWindow() {
        QFETCH(QString, item);
        QWidget* window = informationWindow(item);
        Form1->findChild<QAction*>(item)->trigger();
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window);
        QWidget* focus = QApplication::focusWidget();
        // Esc goes to the widget focused inside the information window, or to the window itself
        // when nothing inside it has the focus.
        QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        QVERIFY(Form1->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), Form1->sEdit1);
    }

    // The window manager's close request (the title bar's button, Alt+F4) is input too: the
    // window out of use refuses it, and the program goes on.
    void closeRequestWhileOutOfUseIsRefused_data() { informationCommandsDisableTheWindow_data(); }
    void closeRequestWhileOutOfUseIsRefused() {
        // Skipped unless on X11.
        if (!onDesktop())
            QSKIP("needs a window manager");
        QFETCH(QString, item);
        QWidget* window = informationWindow(item);
        Form1->findChild<QAction*>(item)->trigger();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Requests reach the program in the order they were sent.
        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                                              QString::number(Form1->winId())}),
                 0);
        QCOMPARE(QProcess::execute(QStringLiteral("wmctrl"), {QStringLiteral("-i"), QStringLiteral("-c"),
                                                              QString::number(window->winId())}),
                 0);
        // Only the information window closes; the main window stays shown and is enabled again,
        // and the program has not terminated.
        QTRY_VERIFY(!window->isVisible());
        QVERIFY(Form1->isVisible());
        QVERIFY(Form1->isEnabled());
        QVERIFY(!Application::terminated());
        QTRY_COMPARE(QApplication::activeWindow(), Form1);
    }

    // Every caption shows whole in the font the system gives: the tabs side by side without
    // scroll buttons, the check box's caption in the box. A bare system has only DejaVu Sans, much
    // wider than the design font's stand-ins; the window then widens as far as it must, and with a
    // stand-in the design minimum stays. Run once more with DejaVu Sans alone (VYAZ_EXPECT_FONT).
    void captionsShowWhole() {
        // The font family actually resolved for the box's font; with VYAZ_EXPECT_FONT set, it must
        // be exactly that family.
        const QString family = QFontInfo(Form1->sCheckBox1->font()).family();
        if (const QString expected = qEnvironmentVariable("VYAZ_EXPECT_FONT"); !expected.isEmpty())
            QCOMPARE(family, expected);
        QTabBar* tabs = Form1->sPageControl1->tabBar();
        // Waits until layout has given the tab bar at least its preferred width.
        QTRY_VERIFY(tabs->width() >= tabs->sizeHint().width());
        // Every tab's rectangle fits inside the bar, and the tab's caption is named in the failure
        // message.
        for (int tab = 0; tab < tabs->count(); ++tab)
            QVERIFY2(tabs->rect().contains(tabs->tabRect(tab)), qPrintable(tabs->tabText(tab)));
        // The bar's scroll buttons are QToolButton children, and none of them may be visible.
        for (const QToolButton* scroll : tabs->findChildren<QToolButton*>())
            QVERIFY(!scroll->isVisible());
        QVERIFY(Form1->sCheckBox1->width() >= Form1->sCheckBox1->sizeHint().width());
        const QStringList standIns{QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"),
                                   QStringLiteral("Arimo"), QStringLiteral("Arial"),
                                   QStringLiteral("Nimbus Sans")};
        // With one of these narrower families, the window keeps the design minimum of 430×320
        // including its frame.
        if (standIns.contains(family))
            QCOMPARE(Form1->minimumSize(), QSize(430, 320).shrunkBy(Form1->windowHandle()->frameMargins()));
    }
};

VYAZ_APP_TEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
