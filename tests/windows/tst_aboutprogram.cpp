/*
 * Tests the about-program window TForm5. One window is built in initTestCase and shared by every
 * test, and cleanup hides it after each one. The tests check the memo's text, font, wrapping and
 * size, and then the scroll that Timer1 drives. They get the scroll either by calling Timer1Timer
 * directly, which makes the positions exact, or by letting the timer run. The pointer tests show
 * that the timer stops while the pointer is over sMemo1 and starts again once it leaves.
 */
#include "AboutProgramForm.h"
#include "Application.h"
#include "TimerTicks.h"

#include <QAbstractTextDocumentLayout>
#include <QCursor>
#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

class AboutProgramTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    // The window is deleted only here, because every test uses the same one.
    void cleanupTestCase() { delete about; }
    // Hiding after each test means the next show sets the memo back to its start, as
    // showPutsTextAt40AndCaretAtEnd checks, so every scrollPositions row counts its ticks from top
    // 40.
    void cleanup() { about->hide(); }

    void textIsTheTenLinesBoldAndWrapping();
    void memosKeepTheirLookUnderASkin();
    void showPutsTextAt40AndCaretAtEnd();
    void scrollPositions_data();
    void scrollPositions();
    void pointerOverMemoPausesScrolling_data();
    void pointerOverMemoPausesScrolling();
    void textStopsUnderARestingPointer();

  private:
    TForm5* about = nullptr;
};

void AboutProgramTest::initTestCase() {
    about = new TForm5;
    // The timer already runs after construction. The pointer tests read its 100 ms interval to
    // decide how long to wait.
    QVERIFY(about->Timer1->isActive());
    QCOMPARE(about->Timer1->interval(), 100);
}

void AboutProgramTest::textIsTheTenLinesBoldAndWrapping() {
    // Eleven pieces come out because the tenth line also ends in CRLF, which leaves an empty last
    // piece.
    const QStringList lines = TForm5::aboutText().split(QStringLiteral("\r\n"));
    QCOMPARE(lines.size(), 11); // the tenth line is ended too
    QCOMPARE(lines.at(0),
             QStringLiteral("Программа \"Вязнослов\" 2.0. позволяет определить образ, заложенный в "));
    QCOMPARE(lines.at(3), QStringLiteral("Возможности:"));
    QCOMPARE(lines.at(7), QStringLiteral("3. Определение образа Славянских Пракорней."));
    QVERIFY(lines.at(9).endsWith(QStringLiteral("Предлагаю восстановить утерянную способность.")));
    // The memo holds the same lines joined by single newlines, so each CRLF became one paragraph
    // break.
    QCOMPARE(about->sMemo1->toPlainText(), lines.join(QLatin1Char('\n')));

    QVERIFY(QFontInfo(about->sMemo1->font()).bold());
    QCOMPARE(about->sMemo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QVERIFY(about->sMemo1->isReadOnly());
    // The height of 205 is the limit that the row count at the end of this test must stay within.
    QCOMPARE(about->sMemo1->geometry().size(), QSize(441, 205));

    // Wrapped line counts exist only after the memo is laid out at its real width, so the window
    // must be exposed first.
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    const QTextDocument* document = about->sMemo1->document();
    // Block 9 is the tenth line, the long closing paragraph.
    const QTextBlock paragraph = document->findBlockByNumber(9);
    QVERIFY2(paragraph.layout()->lineCount() > 1, "the last paragraph wraps at the memo's width");
    // The whole text fits the memo's height, so none of it is cut off while it scrolls.
    int rows = 0;
    // Counts wrapped rows in every paragraph, the empty last one included.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        rows += block.layout()->lineCount();
    const int rowHeight = QFontMetrics(about->sMemo1->font()).lineSpacing();
    // For example, 12 rows of 15 px plus two 4 px margins make 188, which fits within 205.
    QVERIFY2(rows * rowHeight + 2 * int(document->documentMargin()) <= 205,
             qPrintable(QStringLiteral("%1 rows of %2 px").arg(rows).arg(rowHeight)));
}

void AboutProgramTest::memosKeepTheirLookUnderASkin() {
    const QString skinned = QStringLiteral(
        "QPlainTextEdit { color: red; background-color: green; font: 20pt \"DejaVu Serif\"; }");
    // An application-wide skin tries to recolour and enlarge every QPlainTextEdit. Memos that
    // carry keepsOwnLook must ignore it.
    qApp->setStyleSheet(skinned);
    for (QPlainTextEdit* memo : {about->sMemo1, about->sMemo2}) {
        QCOMPARE(memo->property("keepsOwnLook").toBool(), true);
        // Forces the style sheet to apply now instead of at the next show.
        memo->ensurePolished();
        QCOMPARE(memo->palette().color(QPalette::Text), QColor(Qt::black));
        QVERIFY(memo->palette().color(QPalette::Base) != QColor(Qt::green));
        // At most 13 px rules out the skin's 20 pt font.
        QVERIFY(QFontInfo(memo->font()).pixelSize() <= 13);
    }
    QVERIFY(about->sMemo1->font().bold());
    // Clears the skin so that later tests see the unskinned memos.
    qApp->setStyleSheet(QString());
}

void AboutProgramTest::showPutsTextAt40AndCaretAtEnd() {
    about->show();
    // Moves the memo away from its start and puts the caret at the start, so the second show has
    // to reset both.
    about->sMemo1->move(8, -100);
    about->sMemo1->moveCursor(QTextCursor::Start);
    about->hide();
    about->show();
    QCOMPARE(about->sMemo1->y(), 40);
    const QTextCursor caret = about->sMemo1->textCursor();
    // characterCount includes the final paragraph separator, so one less is just past the last
    // character.
    QCOMPARE(caret.position(), about->sMemo1->document()->characterCount() - 1);
    QVERIFY(!caret.hasSelection());
    // Putting the caret at the end must not scroll the view, because the whole text fits.
    QCOMPARE(about->sMemo1->verticalScrollBar()->value(), 0);
}

// Each tick moves the memo up one pixel from 40: after 40 ticks it is at 0, and after 245 it is at
// -205, its own height. Tick 246 wraps it to 149, below the panel. The second pass then needs 354
// more ticks to reach -205 again (149 - 354).
void AboutProgramTest::scrollPositions_data() {
    QTest::addColumn<int>("ticks");
    QTest::addColumn<int>("top");
    QTest::newRow("as shown") << 0 << 40;
    QTest::newRow("one tick") << 1 << 39;
    QTest::newRow("at the panel's top") << 40 << 0;
    QTest::newRow("last row about to pass") << 245 << -205;
    QTest::newRow("first pass ends below the panel") << 246 << 149;
    QTest::newRow("second pass") << 247 << 148;
    QTest::newRow("second pass last position") << 246 + 354 << -205;
    QTest::newRow("second pass ends below the panel") << 246 + 355 << 149;
}

void AboutProgramTest::scrollPositions() {
    QFETCH(int, ticks);
    QFETCH(int, top);
    about->show();
    // No event loop runs inside this loop, so only these direct calls move the memo, even though
    // Timer1 is active.
    for (int i = 0; i < ticks; ++i)
        about->Timer1Timer();
    QCOMPARE(about->sMemo1->y(), top);
    // Scrolling changes only y, and x stays at 8.
    QCOMPARE(about->sMemo1->x(), 8);
}

void AboutProgramTest::pointerOverMemoPausesScrolling_data() {
    QTest::addColumn<QPoint>("pointer"); // in the window's coordinates; the memo starts at 8,40
    QTest::addColumn<bool>("paused");
    QTest::newRow("on the letters") << QPoint(60, 45) << true;
    QTest::newRow("on the memo's blank right part") << QPoint(445, 140) << true;
    // The memo's left edge at x 8 already counts as inside it, while x 4 is outside.
    QTest::newRow("on the memo's left edge") << QPoint(8, 100) << true;
    QTest::newRow("left of the memo") << QPoint(4, 100) << false;
    QTest::newRow("above the memo") << QPoint(200, 20) << false;
}

void AboutProgramTest::pointerOverMemoPausesScrolling() {
    QFETCH(QPoint, pointer);
    QFETCH(bool, paused);
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    // Starts with the pointer off the memo and the timer running, so it is the move onto the memo
    // that stops it.
    QTest::mouseMove(about, QPoint(2, 2));
    about->Timer1->start();

    QTest::mouseMove(about, pointer);
    // The stop has to happen during the move itself, before any wait.
    QCOMPARE(!about->Timer1->isActive(), paused);
    const int top = about->sMemo1->y();
    QVERIFY(waitForTicks(about->Timer1->interval(), 3));
    // While paused the memo must not move, and while running it must move.
    QCOMPARE(about->sMemo1->y() == top, paused);

    // Leaving goes on from where it stopped.
    QTest::mouseMove(about, QPoint(2, 2));
    QVERIFY(about->Timer1->isActive());
    // After a pause, scrolling goes on from the same top with no jump.
    if (paused)
        QCOMPARE(about->sMemo1->y(), top);
}

// The text that scrolls under a pointer that does not move stops there, and goes on once the
// pointer moves off it.
void AboutProgramTest::textStopsUnderARestingPointer() {
    about->show();
    QVERIFY(QTest::qWaitForWindowExposed(about));
    about->Timer1->start();
    // The point lies 8 px above the memo's starting top, so it is outside the memo at first. After
    // about 8 ticks the rising memo reaches it, well within the 5 s wait.
    const QPoint abovetheText(200, TForm5::startTop - 8);
    // Moves the real pointer once and then leaves it still, so only the memo's own movement can
    // bring it under the pointer.
    QCursor::setPos(about->mapToGlobal(abovetheText));
    QVERIFY(about->Timer1->isActive());
    QTRY_VERIFY_WITH_TIMEOUT(!about->Timer1->isActive(), 5000);
    // Confirms that the stop came from the memo reaching the point.
    QVERIFY(about->sMemo1->geometry().contains(abovetheText));
    const int top = about->sMemo1->y();
    QVERIFY(waitForTicks(about->Timer1->interval(), 3));
    QCOMPARE(about->sMemo1->y(), top);

    // x 4 is just left of the memo, so this moves the pointer off it.
    QCursor::setPos(about->mapToGlobal(QPoint(4, 100)));
    QTRY_VERIFY(about->Timer1->isActive());
}

int main(int argc, char** argv) {
    // Application is given a plain widget as its main form before any form under test is built.
    Application app(argc, argv);
    QWidget mainForm;
    Application::setMainForm(&mainForm);
    AboutProgramTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_aboutprogram.moc"
