// The result area as the engine's output list, its selection and copy, and the anchoring that
// keeps the window's controls in place.

#include "Anchors.h"
#include "AppTestSupport.h"
#include "ResultView.h"

#include <QClipboard>
#include <QScreen>
#include <QScrollBar>

class ResultViewTest : public QObject {
    Q_OBJECT
  private slots:
    // Each row gives the items added one by one, the text the view then holds, and the lines it
    // reports, counting the empty line that follows the last break.
    void itemsEachEndWithALineBreak_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // With nothing added the text is empty, yet the view still reports one empty line, so a
        // line count never drops to zero.
        QTest::newRow("nothing added") << QStringList() << QString() << QStringList{QString()};
        // One empty item still gets its "\r\n", so the text is that break alone and the view
        // reports two empty lines: the item's own line and the one after its break.
        QTest::newRow("one empty item, as an empty listing gives")
            << QStringList{QString()} << QStringLiteral("\r\n") << QStringList{QString(), QString()};
        QTest::newRow("item holding a line break")
            << QStringList{QStringLiteral("кот - зверь\r\nдомашний"), QStringLiteral("о - око")}
            << QStringLiteral("кот - зверь\r\nдомашний\r\nо - око\r\n")
            << QStringList{QStringLiteral("кот - зверь"), QStringLiteral("домашний"),
                           QStringLiteral("о - око"), QString()};
        // A listing that already ends in "\r\n" gets a second break anyway, which gives two
        // trailing empty lines instead of one.
        QTest::newRow("listing already ending in a line break")
            << QStringList{QStringLiteral("a - 1\r\nb - \r\n")} << QStringLiteral("a - 1\r\nb - \r\n\r\n")
            << QStringList{QStringLiteral("a - 1"), QStringLiteral("b - "), QString(), QString()};
    }
    void itemsEachEndWithALineBreak() {
        QFETCH(QStringList, items);
        QFETCH(QStringList, lines);
        ResultView view;
        view.setText(QStringLiteral("Memo1"));
        // Clear must remove the design text "Memo1" set just above, or it would lead the text that
        // the rows expect.
        view.Lines().Clear();
        for (const QString& item : items)
            view.Lines().Add(item);
        QTEST(view.text(), "text");
        QStringList shown;
        // Lines are read back one by one, so a break inside an item shows here as two separate
        // lines.
        for (int line = 0; line < view.lineCount(); ++line)
            shown << view.lineText(line);
        QCOMPARE(shown, lines);
    }

    void keyboardSelectsAllAndCopies() {
        ResultView view;
        view.Lines().Add(QStringLiteral("а - начало"));
        view.Lines().Add(QStringLiteral("кот - зверь\r\nдомашний"));
        view.show();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // Ctrl+C with nothing selected leaves the clipboard as cleared above, so a copy without a
        // selection adds nothing.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString()); // nothing selected yet
        QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
        // The copy uses "\n" where the text holds "\r\n", for the break inside an item as well,
        // and keeps the break after the last item.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("а - начало\nкот - зверь\nдомашний\n"));
    }

    void mouseDragSelects() {
        ResultView view;
        view.resize(300, 200);
        view.Lines().Add(QStringLiteral("first line"));
        view.Lines().Add(QStringLiteral("second line"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The press falls in the middle of the first row and the release at the right edge of the
        // second row, so the drag spans both lines but ends before the final break; hence the
        // selected text has no trailing "\n".
        const int row = view.fontMetrics().lineSpacing();
        QWidget* area = view.viewport();
        QTest::mousePress(area, Qt::LeftButton, {}, QPoint(1, row / 2));
        QTest::mouseMove(area, QPoint(area->width() - 2, row + row / 2));
        QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(area->width() - 2, row + row / 2));
        QCOMPARE(view.selectedText(), QStringLiteral("first line\nsecond line"));
    }

    void longLinesWrapAtTheWidth() {
        ResultView view;
        view.resize(160, 120);
        view.Lines().Add(QString(200, QLatin1Char('w')));
        view.Lines().Add(QStringLiteral("short"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Two hundred 'w' characters at 160 pixels wide must wrap into more than three rows, while
        // the short line keeps one; wrapping is also why no horizontal scroll bar appears.
        QVERIFY(view.rowCount(0) > 3);
        QCOMPARE(view.rowCount(1), 1);
        QVERIFY(!view.horizontalScrollBar()->isVisible());
    }

    void millionLinesScrollToTheEnd() {
        QString listing;
        const int entries = 1'000'000;
        listing.reserve(entries * 16);
        for (int i = 0; i < entries; ++i)
            listing += QStringLiteral("word%1 - meaning\r\n").arg(i, 7, 10, QLatin1Char('0'));
        ResultView view;
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.Lines().Clear();
        view.Lines().Add(listing);
        // The count is the million lines, plus the empty line after the listing's own final break,
        // plus the empty line after the break that Add appends.
        QCOMPARE(view.lineCount(), entries + 2);
        QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End must bring the view near the end, its first visible line within the last
        // twenty.
        QVERIFY2(view.firstVisibleLine() > entries - 20,
                 qPrintable(QString::number(view.firstVisibleLine())));
        // The vertical scroll bar counts in lines, so its value equals the first visible line,
        // here and after setting it to 500000 below.
        QCOMPARE(view.verticalScrollBar()->value(), view.firstVisibleLine());
        QCOMPARE(view.lineText(entries - 1), QStringLiteral("word0999999 - meaning"));
        view.verticalScrollBar()->setValue(500'000);
        QCOMPARE(view.firstVisibleLine(), 500'000);
        QVERIFY(!view.grab().isNull());
    }

    // A change of text repaints only the rows that held text or will: whatever the earlier text
    // covered must be painted over all the same.
    void aChangedTextLeavesNothingOfTheEarlier_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("scrolledToTheEnd");
        QStringList many;
        for (int i = 0; i < 40; ++i)
            many << QStringLiteral("строка %1 - значение").arg(i);
        const QStringList one{QStringLiteral("кот - зверь")};
        QTest::newRow("many lines, then one") << many << one << false;
        QTest::newRow("a long wrapped line, then one")
            << QStringList{QString(300, QLatin1Char('w'))} << one << false;
        QTest::newRow("lines, then nothing") << many.mid(0, 5) << QStringList() << false;
        QTest::newRow("one line, then many") << one << many << false;
        // Scrolling to the end first means the rows shown before the change are far down the old
        // text, and the short new text must still clear them.
        QTest::newRow("scrolled to the end, then one") << many << one << true;
    }
    void aChangedTextLeavesNothingOfTheEarlier() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(bool, scrolledToTheEnd);
        ResultView view;
        view.setFocusPolicy(Qt::NoFocus); // no blinking caret between the pictures
        view.resize(200, 160);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // What the screen shows: the window's own pixels, not a fresh rendering of the widget.
        const auto onScreen = [&view] {
            // Events are processed twice so that updates posted while the first round is handled
            // are also painted before the grab.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            return view.screen()->grabWindow(view.winId()).toImage();
        };
        const auto show = [&view](const QStringList& items) {
            view.Lines().Clear();
            for (const QString& item : items)
                view.Lines().Add(item);
        };
        show(before);
        if (scrolledToTheEnd)
            view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        const QImage earlier = onScreen();
        show(after);
        const QImage shown = onScreen();
        // A forced repaint of the whole viewport gives the reference; if the picture after the
        // change differs from it, rows of the earlier text were left unpainted.
        view.viewport()->repaint();
        const QImage painted = onScreen();
        QVERIFY(earlier != painted); // the pictures show the text
        QCOMPARE(shown, painted);
    }

    void anchorsKeepTheirDistances_data() {
        QTest::addColumn<int>("edges");
        QTest::addColumn<QRect>("grown");
        using A = Anchors;
        // Designed at 10,20 80x30 in a 200x100 parent; the parent grows to 300x150.
        QTest::newRow("left top") << int(A::Left | A::Top) << QRect(10, 20, 80, 30);
        // With Left and Right both anchored, the 100 extra pixels of parent width go to the
        // child's width, 80 to 180.
        QTest::newRow("left top right") << int(A::Left | A::Top | A::Right) << QRect(10, 20, 180, 30);
        // Bottom also anchored lets the height take the extra 50 pixels, 30 to 80.
        QTest::newRow("all four") << int(A::all()) << QRect(10, 20, 180, 80);
        // Right without Left keeps the width and the right distance of 110, so x moves from 10 to
        // 110.
        QTest::newRow("top right") << int(A::Top | A::Right) << QRect(110, 20, 80, 30);
        QTest::newRow("right bottom") << int(A::Right | A::Bottom) << QRect(110, 70, 80, 30);
        // Unanchored, the centre keeps its fraction of the parent: x centre 50 of 200 is a
        // quarter, 75 of 300, minus half of 80 gives 35; y centre 35 of 100 becomes 52.5 of 150,
        // minus 15 gives 37.
        QTest::newRow("none keeps the centre's share") << 0 << QRect(35, 37, 80, 30);
    }
    void anchorsKeepTheirDistances() {
        QFETCH(int, edges);
        QWidget parent;
        parent.resize(200, 100);
        QWidget child(&parent);
        child.setGeometry(10, 20, 80, 30);
        Anchors::set(&child, Anchors::Edges(edges));
        parent.show();
        parent.resize(300, 150);
        // The shown parent's resize arrives by events, so the test waits for it before reading the
        // child.
        QTRY_COMPARE(parent.size(), QSize(300, 150));
        QTEST(child.geometry(), "grown");
        parent.resize(200, 100);
        // Shrinking back must restore the designed geometry exactly, so the anchoring works from
        // the designed distances and does not pile up rounding from one resize to the next.
        QTRY_COMPARE(child.geometry(), QRect(10, 20, 80, 30));
    }
};

VYAZ_APP_TEST_MAIN(ResultViewTest)
#include "tst_resultview.moc"
