// The word map: its rows, and its links with the result area in the real main window.
#include "AppTestSupport.h"
#include "MainForm.h"
#include "ResultView.h"
#include "WindowSet.h"
#include "WordEdit.h"
#include "WordMap.h"
#include "WordMapBinding.h"
#include "WordMapLayout.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QMenu>
#include <QPoint>
#include <QToolTip>
#include <memory>

namespace {
const QStringList mapDictionaries{QStringLiteral("wordmap/charrus.vzn"),
                                  QStringLiteral("wordmap/chareng.vzn"),
                                  QStringLiteral("wordmap/charroot.vzn")};
// Pieces as (start, length).
using Places = QList<QPoint>;
} // namespace

// Runs the pure layout function, then the real Form1 with its map. The map is made the first time
// it is turned on; turnedOnItTakesTheTopOfTheResultBox leaves it on, and each later slot relies on
// that, in declaration order.
class WordMapTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DictionaryFolder> folder_;
    std::unique_ptr<ModalAnswerer> answerer_;
    std::unique_ptr<WindowSet> windows_;

    // Null until the map is turned on for the first time.
    static WordMap* map() { return Form1->wordMap->map(); }
    static void type(const QString& text) {
        Form1->sEdit1->setFocus(Qt::OtherFocusReason);
        typeText(Form1->sEdit1, text);
    }

    // The word analysed with its pieces, as a newly typed one is.
    static void showWord(const QString& word) {
        // The checked sCheckBox1 gives the analysis with pieces: seven bars for вязнослов instead
        // of one. Clearing first makes setText a change of text even when the word is already
        // shown.
        Form1->sCheckBox1->setChecked(true);
        Form1->sEdit1->clear();
        Form1->sEdit1->setText(word);
    }

  private slots:
    // "rows" gives each piece's row in the order given, and "uncovered" the letters no piece
    // explains. Pieces are taken by start, ties in the order given, each into the lowest row free
    // at its start: in the chain, {1,2} overlaps {0,2} and takes row 1, while {2,2} starts where
    // {0,2} ends and takes row 0 again. A piece as long as the word covers no letter, which is why
    // letter 0 stays uncovered in "one piece".
    void layout_data() {
        QTest::addColumn<int>("wordLength");
        QTest::addColumn<Places>("pieces");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<int>>("uncovered");

        QTest::newRow("no pieces") << 3 << Places{} << QList<int>{} << QList<int>{0, 1, 2};
        QTest::newRow("one piece") << 5 << Places{{1, 2}} << QList<int>{0} << QList<int>{0, 3, 4};
        QTest::newRow("nested pieces")
            << 6 << Places{{0, 4}, {1, 2}, {1, 1}} << QList<int>{0, 1, 2} << QList<int>{4, 5};
        QTest::newRow("a chain of overlapping pieces")
            << 6 << Places{{0, 2}, {1, 2}, {2, 2}, {3, 2}} << QList<int>{0, 1, 0, 1} << QList<int>{5};
        QTest::newRow("the whole word plus pieces")
            << 3 << Places{{0, 3}, {0, 1}, {1, 2}, {2, 1}} << QList<int>{0, 1, 1, 2} << QList<int>{};
        QTest::newRow("the whole word alone explains no letter")
            << 3 << Places{{0, 3}} << QList<int>{0} << QList<int>{0, 1, 2};
        QTest::newRow("pieces of one letter")
            << 4 << Places{{0, 1}, {1, 1}, {3, 1}} << QList<int>{0, 0, 0} << QList<int>{2};
        QTest::newRow("a freed row is taken before a new one")
            << 4 << Places{{0, 1}, {0, 3}, {1, 1}, {3, 1}} << QList<int>{0, 1, 0, 0} << QList<int>{};
        QTest::newRow("given out of order, taken by start")
            << 4 << Places{{2, 2}, {0, 3}, {0, 1}} << QList<int>{1, 0, 1} << QList<int>{};
    }
    // Rows come back in input order. rowCount is one past the largest row, and 0 when there are no
    // pieces. The overlap test treats a piece as the half-open range [start, start + length).
    void layout() {
        QFETCH(int, wordLength);
        QFETCH(Places, pieces);
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, uncovered);

        std::vector<PiecePlace> places;
        for (const QPoint& piece : pieces)
            places.push_back({piece.x(), piece.y()});
        const WordMapLayout layout = layOutWordMap(places, wordLength);
        QCOMPARE(QList<int>(layout.rows.begin(), layout.rows.end()), rows);
        QCOMPARE(layout.rowCount, rows.isEmpty() ? 0 : *std::max_element(rows.begin(), rows.end()) + 1);
        QList<int> actualUncovered;
        for (int letter = 0; letter < wordLength; ++letter) {
            if (!layout.covered[static_cast<std::size_t>(letter)])
                actualUncovered.append(letter);
        }
        QCOMPARE(actualUncovered, uncovered);
        // No two bars of a row overlap.
        for (qsizetype a = 0; a < pieces.size(); ++a) {
            for (qsizetype b = a + 1; b < pieces.size(); ++b) {
                const bool overlap = pieces[a].x() < pieces[b].x() + pieces[b].y() &&
                                     pieces[b].x() < pieces[a].x() + pieces[a].y();
                QVERIFY(!overlap || rows[a] != rows[b]);
            }
        }
    }

    void initTestCase() {
        folder_ = std::make_unique<DictionaryFolder>(mapDictionaries);
        answerer_ = std::make_unique<ModalAnswerer>();
        windows_ = std::make_unique<WindowSet>();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTRY_COMPARE(answerer_->otherWindows, 1); // the splash, clicked away
    }
    void cleanupTestCase() { windows_.reset(); }

    // Must run before any slot turns the map on; the map has not even been made yet.
    void offOnAFirstStartAndTakesNoPlace() {
        QVERIFY(!Form1->wordMap->isOn());
        QVERIFY(!Form1->wordMap->action()->isChecked());
        QVERIFY(!map()); // not even made
        // The '&' is removed because the action's text carries a shortcut marker.
        QCOMPARE(Form1->wordMap->action()->text().remove(QLatin1Char('&')), QStringLiteral("Карта слова"));
        // After the window menu's own items.
        QVERIFY(Form1->ggg1->actions().indexOf(Form1->wordMap->action()) >
                Form1->ggg1->actions().indexOf(Form1->AllOnTop));
        QVERIFY(Form1->ggg1->actions().indexOf(Form1->wordMap->action()) >
                Form1->ggg1->actions().indexOf(Form1->SkinMenu->menuAction()));
    }

    // On, the map sits at the old top of sGroupBox1, and the box shrinks by the map's height. The
    // window grows by 40 by 30, and the map widens with it. Off, the box takes the whole grown
    // area. The last trigger turns the map on again for the slots that follow.
    void turnedOnItTakesTheTopOfTheResultBox() {
        const QRect box = Form1->sGroupBox1->geometry();
        Form1->wordMap->action()->trigger();
        QVERIFY(Form1->wordMap->isOn());
        QVERIFY(map() && map()->isVisible());
        QCOMPARE(map()->accessibleName(), QStringLiteral("Карта слова"));
        QCOMPARE(map()->geometry().top(), box.top());
        QCOMPARE(Form1->sGroupBox1->geometry(), box.adjusted(0, map()->height(), 0, 0));
        QCOMPARE(Form1->options.flag(QStringLiteral("WordMap")), true);
        // The window grows and the map with it, and off the box is as if the map was never there.
        Form1->resize(Form1->width() + 40, Form1->height() + 30);
        QTRY_COMPARE(map()->width(), box.width() + 40);
        Form1->wordMap->action()->trigger();
        QCOMPARE(Form1->sGroupBox1->geometry(), box.adjusted(0, 0, 40, 30));
        QVERIFY(!map()->isVisible());
        Form1->resize(Form1->width() - 40, Form1->height() - 30);
        QTRY_COMPARE(Form1->sGroupBox1->geometry(), box);
        Form1->wordMap->action()->trigger();
    }

    // With the map on the result area reads as it does with the map off.
    void barsFollowTheAnalysis() {
        // Each bar's line text plus \r\n, joined, equals the result area, so bars come in the
        // area's line order. Without pieces only the whole word's bar is left.
        Form1->sCheckBox1->setChecked(true);
        Form1->sEdit1->clear();
        type(QStringLiteral("вязнослов"));
        QCOMPARE(map()->word(), QStringLiteral("вязнослов"));
        const QString shown = Form1->Memo1->text();
        QCOMPARE(map()->barCount(), 7); // the word, вяз, яз, о, слов, о, ов
        QStringList lines;
        for (int bar = 0; bar < map()->barCount(); ++bar)
            lines.append(map()->line(bar).text + QStringLiteral("\r\n"));
        QCOMPARE(lines.join(QString()), shown);
        QCOMPARE(map()->line(0).length, 9);
        QVERIFY(!map()->layout().covered[3]); // н: no piece explains it
        QVERIFY(map()->layout().covered[2]);

        Form1->sCheckBox1->setChecked(false);
        QCOMPARE(map()->barCount(), 1);
        Form1->sCheckBox1->setChecked(true);
        QCOMPARE(map()->barCount(), 7);

        // A listing leaves the map with no word and no bars; turning the map off and on does not
        // bring back bars from before, and only a new analysis through sEdit1Change does.
        Form1->N01Click(Form1->N01); // a listing: no bars, even when turned off and on
        QCOMPARE(map()->barCount(), 0);
        QVERIFY(map()->word().isEmpty());
        Form1->wordMap->setOn(false);
        Form1->wordMap->setOn(true);
        QCOMPARE(map()->barCount(), 0);
        QVERIFY(Form1->Memo1->text().startsWith(QStringLiteral("вяз - связь, узел\r\nвязнослов - ")));
        QVERIFY(Form1->Memo1->lineCount() > 8); // still the listing
        Form1->sEdit1Change(Form1->sEdit1);
        QCOMPARE(map()->barCount(), 7);
        // Turned on, the map draws the word the result area shows at once.
        Form1->wordMap->setOn(false);
        Form1->sEdit1->setText(QStringLiteral("вяз"));
        // Turned on, the map takes the word the area already shows: "вяз" gives 2 bars. Clearing
        // the field leaves none.
        Form1->wordMap->setOn(true);
        QCOMPARE(map()->word(), QStringLiteral("вяз"));
        QCOMPARE(map()->barCount(), 2);
        Form1->sEdit1->clear();
        QCOMPARE(map()->barCount(), 0);
    }

    void clickingABarSelectsItsLine_data() {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("line");
        QTest::newRow("the word") << "вязнослов"
                                  << "вязнослов - тот, кто вяжет слова";
        QTest::newRow("a line of two lines") << "яз"
                                             << "яз - язык\nречь"; // read with plain breaks
        QTest::newRow("the last") << "ов"
                                  << "ов - свой, его";
    }
    // The search takes the first bar whose line begins with the piece and " - ". A click at the
    // centre of that bar's rectangle makes it current and selects its whole line, every text line
    // of it, in the result area.
    void clickingABarSelectsItsLine() {
        QFETCH(QString, piece);
        QFETCH(QString, line);
        showWord(QStringLiteral("вязнослов"));
        int bar = 0;
        while (bar < map()->barCount() && !map()->line(bar).text.startsWith(piece + QStringLiteral(" - ")))
            ++bar;
        QVERIFY(bar < map()->barCount());
        QTest::mouseClick(map()->viewport(), Qt::LeftButton, {}, map()->barRect(bar).center());
        QCOMPARE(map()->currentBar(), bar);
        QCOMPARE(Form1->Memo1->selectedText(), line);
    }

    void pointingAtABarTellsItsMeaning_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("tip");
        QTest::newRow("a piece of two lines")
            << "вязнослов" << 2 << "в<b><u>яз</u></b>нослов<br>язык<br>речь";
        QTest::newRow("a long text cut around the piece")
            << "вязнослов вязнослов вязнослов вязнослов вязнослов" << 16 // the third word's яз
            << "… вязнослов в<b><u>яз</u></b>нослов вязно…<br>язык<br>речь";
    }
    // After the move the tooltip is raised by sending the help event by hand, at the same point in
    // viewport and global coordinates. The tip is hidden at the end so the next row starts with
    // none.
    void pointingAtABarTellsItsMeaning() {
        QFETCH(QString, word);
        QFETCH(int, bar);
        QFETCH(QString, tip);
        showWord(word);
        const QPoint at = map()->barRect(bar).center();
        QTest::mouseMove(map()->viewport(), at);
        QHelpEvent help(QEvent::ToolTip, at, map()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(map()->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(),
                 QStringLiteral("<p style='white-space:pre-wrap'>") + tip + QStringLiteral("</p>"));
        QToolTip::hideText();
    }

    void clickingALineMarksItsBar() {
        showWord(QStringLiteral("вязнослов"));
        ResultView* area = Form1->Memo1;
        // The fourth visible line is the second of яз's two: bar 2.
        const qsizetype at = area->lineStart(3) + 1;
        const QPoint point = area->characterRect(at).center();
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(map()->currentBar(), 2);
        // A click in the first line marks bar 0, the whole word's.
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {},
                          area->characterRect(area->lineStart(0)).center());
        QCOMPARE(map()->currentBar(), 0);
    }

    // In the Tab order the map comes after sPageControl1 and before the result area. Right steps
    // one bar at a time, in line order; Return selects the current bar's line. End goes to the
    // last bar, and Right there stays put, no wrap. Down from bar 0 moves to a bar in row 1, and
    // Up comes back to bar 0.
    void theKeyboardMovesBetweenBars() {
        showWord(QStringLiteral("вязнослов"));
        // Tab reaches it just before the result area.
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->sPageControl1->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(map()->hasFocus());
        QTest::keyClick(map(), Qt::Key_Tab);
        QVERIFY(Form1->Memo1->hasFocus());
        map()->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(map()->currentBar(), 0);
        QTest::keyClick(map(), Qt::Key_Right);
        QTest::keyClick(map(), Qt::Key_Right);
        QCOMPARE(map()->currentBar(), 2);
        QTest::keyClick(map(), Qt::Key_Return);
        QCOMPARE(Form1->Memo1->selectedText(), QStringLiteral("яз - язык\nречь"));
        QTest::keyClick(map(), Qt::Key_End);
        QCOMPARE(map()->currentBar(), map()->barCount() - 1);
        QTest::keyClick(map(), Qt::Key_Right);
        QCOMPARE(map()->currentBar(), map()->barCount() - 1);
        QTest::keyClick(map(), Qt::Key_Home);
        QTest::keyClick(map(), Qt::Key_Down);
        QCOMPARE(map()->rowOf(map()->currentBar()), 1);
        QTest::keyClick(map(), Qt::Key_Up);
        QCOMPARE(map()->currentBar(), 0);
    }

    // Thousands of bars: only those that reach the visible letters are looked at.
    void aLongWordScrollsSideways() {
        Form1->sCheckBox1->setChecked(true);
        QString text;
        for (int i = 0; i < 2000; ++i)
            text += QStringLiteral("вязнослов ");
        Form1->sEdit1->setText(text);
        QCOMPARE(map()->barCount(), 2000 * 7); // the word itself is a piece of the text
        const int last = map()->barCount() - 1;
        map()->setCurrentBar(last);
        QVERIFY(map()->viewport()->rect().contains(map()->barRect(last)));
        QCOMPARE(map()->barAt(map()->barRect(last).center()), last);
        map()->viewport()->repaint();
        Form1->sEdit1->clear();
    }
};

VYAZ_APP_TEST_MAIN(WordMapTest)
#include "tst_wordmap.moc"
