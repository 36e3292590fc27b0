/*
 * Checks that HintManager shows at most one HintBalloon beside a control. The balloon is a
 * separate top-level window that takes no focus, and its tail tip sits on the control's hint
 * point. Its text wraps at a fixed maximum width, and it is gone after HideHint, after a new
 * ShowHint, or once the control's window is deleted. init gives every slot a fresh, exposed window
 * holding a focused line edit, and cleanup deletes it. The slots reach the balloon through
 * balloonOf, so a missing balloon and one of the wrong type both fail the same QVERIFY.
 */
#include "HintBalloon.h"
#include "HintManager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QTest>

namespace {

const QString digitsHint = QStringLiteral("Вводить цыфры бесполезно");

// qobject_cast gives null both when the manager has no balloon and when its widget is not a
// HintBalloon.
HintBalloon* balloonOf(const HintManager& hints) {
    return qobject_cast<HintBalloon*>(hints.balloon());
}

} // namespace

class TestHint : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void showsBalloonWithoutTakingFocus();
    void tailTipIsAtTheControlsHintPoint_data();
    void tailTipIsAtTheControlsHintPoint();
    void hideRemovesBalloon();
    void showingAgainReplacesBalloon();
    void textWrapsAtMaximumWidth_data();
    void textWrapsAtMaximumWidth();
    void balloonGoesWithItsWindow();
    void nothingToPointAt();

  private:
    QWidget* window_ = nullptr;
    QLineEdit* edit_ = nullptr;
};

void TestHint::init() {
    window_ = new QWidget;
    window_->setGeometry(200, 200, 430, 320);
    edit_ = new QLineEdit(window_);
    edit_->setGeometry(22, 46, 379, 21);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    // Focus on the edit is the starting point that showsBalloonWithoutTakingFocus expects to find
    // unchanged after the balloon appears.
    edit_->setFocus();
}

void TestHint::cleanup() {
    // Deleting the window deletes the edit with it. balloonGoesWithItsWindow deletes the window
    // early and leaves nullptr here, which delete accepts.
    delete window_;
    window_ = nullptr;
}

void TestHint::showsBalloonWithoutTakingFocus() {
    HintManager hints;
    hints.ShowHint(edit_, digitsHint);
    HintBalloon* balloon = balloonOf(hints);
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    QVERIFY(balloon->isWindow());
    QCOMPARE(balloon->text(), digitsHint);
    // Focus is refused in three ways: the window flag, showing without activation, and no focus
    // policy. The last check proves focus really stayed on the edit.
    QVERIFY(balloon->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    QVERIFY(balloon->testAttribute(Qt::WA_ShowWithoutActivating));
    QCOMPARE(balloon->focusPolicy(), Qt::NoFocus);
    QCOMPARE(QApplication::focusWidget(), edit_);
}

void TestHint::tailTipIsAtTheControlsHintPoint_data() {
    QTest::addColumn<QRect>("windowGeometry");
    QTest::addColumn<QRect>("controlGeometry");
    QTest::newRow("word field") << QRect(200, 200, 430, 320) << QRect(22, 46, 379, 21);
    QTest::newRow("odd sizes") << QRect(201, 203, 300, 200) << QRect(7, 9, 77, 23);
    // No room above: the balloon turns over and hangs below the point.
    QTest::newRow("at the screen's top") << QRect(0, 0, 430, 320) << QRect(0, 0, 379, 21);
    // No room on the right: the tail moves to the balloon's right end.
    QTest::newRow("at the screen's right") << QRect(0, 200, 0, 60) << QRect(0, 10, 60, 21);
}

void TestHint::tailTipIsAtTheControlsHintPoint() {
    QFETCH(QRect, windowGeometry);
    QFETCH(QRect, controlGeometry);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A zero width marks the right-edge row. The window is rebuilt 80 px wide starting at
    // screen.right() - 80, so a screen whose right edge is 1919 gives a window spanning x 1839 to
    // 1918.
    if (windowGeometry.width() == 0)
        windowGeometry = QRect(screen.right() - 80, windowGeometry.y(), 80, windowGeometry.height());
    window_->setGeometry(windowGeometry);
    edit_->setGeometry(controlGeometry);
    // The window manager may apply the geometry late, so the check retries until it has taken
    // effect.
    QTRY_COMPARE(window_->geometry(), windowGeometry);

    HintManager hints;
    hints.ShowHint(edit_, digitsHint);
    HintBalloon* balloon = balloonOf(hints);
    QVERIFY(balloon);
    // The hint point is half the control's width and a third of its height, in the edit's own
    // coordinates. For the 379 by 21 field that is (189, 7), mapped to the screen.
    const QPoint expected =
        edit_->mapToGlobal(QPoint(controlGeometry.width() / 2, controlGeometry.height() / 3));
    QCOMPARE(HintManager::hintPoint(edit_), expected);
    // tipPosition is in balloon coordinates, so it is mapped to global before the comparison.
    QCOMPARE(balloon->mapToGlobal(balloon->tipPosition()), expected);
    // The balloon's text is on the screen whichever way it had to turn.
    const QRect text(balloon->mapToGlobal(balloon->textRect().topLeft()), balloon->textRect().size());
    QVERIFY2(screen.contains(text), qPrintable(QStringLiteral("%1,%2").arg(text.x()).arg(text.y())));

    // The tail is drawn up to its tip: just inside the tip the balloon is painted.
    const QImage image = balloon->grab().toImage();
    const QPoint tip = balloon->tipPosition();
    // The sample point lies 3 px from the tip towards the text vertically and 2 px towards the
    // text's centre horizontally. This way it works whether the balloon hangs above or below and
    // whether the tail is at its left or right end.
    const int towardsBody = tip.y() < balloon->textRect().top() ? 3 : -3;
    const int towardsTail = tip.x() < balloon->textRect().center().x() ? 2 : -2;
    QVERIFY(qAlpha(image.pixel(tip.x() + towardsTail, tip.y() + towardsBody)) > 0);
}

void TestHint::hideRemovesBalloon() {
    HintManager hints;
    hints.ShowHint(edit_, digitsHint);
    // QPointer turns null once the old balloon is destroyed, and QTRY_VERIFY lets that destruction
    // happen later in the event loop.
    QPointer<QWidget> balloon = hints.balloon();
    hints.HideHint();
    QVERIFY(!hints.balloon());
    QTRY_VERIFY(balloon.isNull());
    hints.HideHint(); // nothing showing: nothing happens
}

void TestHint::showingAgainReplacesBalloon() {
    HintManager hints;
    hints.ShowHint(edit_, digitsHint);
    QPointer<QWidget> first = hints.balloon();
    hints.ShowHint(edit_, QStringLiteral("Второй"));
    HintBalloon* second = balloonOf(hints);
    // The second balloon must be a new object, and the first must be destroyed, not just hidden.
    QVERIFY(second && second != first);
    QCOMPARE(second->text(), QStringLiteral("Второй"));
    QTRY_VERIFY(first.isNull());
    // Counting visible top-level HintBalloons catches a first balloon still left on screen.
    int visible = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        visible += qobject_cast<HintBalloon*>(widget) && widget->isVisible() ? 1 : 0;
    QCOMPARE(visible, 1);
}

void TestHint::textWrapsAtMaximumWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wraps");
    QTest::newRow("the digits hint") << digitsHint << false;
    QTest::newRow("long text") << QStringLiteral("Вводить цыфры бесполезно: словарь знает только буквы, "
                                                 "и ни одна цыфра не даст ему образа слова")
                               << true;
    QTest::newRow("long html") << QStringLiteral("<b>Вводить цыфры</b> бесполезно:<br>словарь знает только "
                                                 "буквы, и ни одна цыфра не даст ему образа")
                               << true;
}

void TestHint::textWrapsAtMaximumWidth() {
    QFETCH(QString, text);
    QFETCH(bool, wraps);
    HintManager hints;
    hints.ShowHint(edit_, text);
    HintBalloon* balloon = balloonOf(hints);
    QVERIFY(balloon);
    // A text rect taller than one and a half lines counts as wrapped. With a line spacing of 16,
    // that means taller than 24 px.
    const int lineHeight = QFontMetrics(balloon->font()).lineSpacing();
    QVERIFY(balloon->textRect().width() <= HintBalloon::maxTextWidth);
    QCOMPARE(balloon->textRect().height() > lineHeight * 3 / 2, wraps);
    if (wraps)
        QVERIFY(balloon->textRect().width() > HintBalloon::maxTextWidth / 2);
    // The text sits inside the body with the vertical margin to spare.
    QVERIFY(balloon->rect().contains(
        balloon->textRect().adjusted(0, -HintBalloon::marginV, 0, HintBalloon::marginV)));
}

void TestHint::balloonGoesWithItsWindow() {
    HintManager hints;
    hints.ShowHint(edit_, digitsHint);
    QVERIFY(hints.balloon());
    // The balloon must already be gone when delete returns, with no turn of the event loop, and
    // the HideHint that follows must do nothing.
    delete window_;
    window_ = nullptr;
    QVERIFY(!hints.balloon());
    hints.HideHint();
}

void TestHint::nothingToPointAt() {
    HintManager hints;
    hints.ShowHint(edit_, digitsHint);
    // Showing a hint for a null control still removes the balloon shown before and puts none in
    // its place.
    hints.ShowHint(nullptr, digitsHint);
    QVERIFY(!hints.balloon());
}

QTEST_MAIN(TestHint)
#include "tst_hint.moc"
