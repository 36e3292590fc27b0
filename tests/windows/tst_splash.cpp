#include "Application.h"
#include "FormPopup.h"
#include "PictureBox.h"
#include "TimerTicks.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <cmath>

namespace {
// The opacities that the fade's ticks set, one a tick, after the show's 1.
const QList<int> fadeSteps = {8,   15,  22,  29,  36,  43,  50,  57,  64,  71,  78,  85,  92,  99, 106,
                              113, 120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230, 255};
} // namespace

class SplashTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { splash = new TForm7; }
    void cleanup() { delete splash; }

    void sizedToPictureAndCentred();
    void fadeStepsThenHold();
    void closesByItselfAfterFadeAndHold();
    void clickCloses_data();
    void clickCloses();
    void laterShowStartsAgainFromOne();
    void fadeReachesTheScreen();
    // Last: once the program is ending it stays so.
    void programEndingClosesWithCancel();

  private:
    // Runs the modal show; `whileShown` runs inside its loop before any timer can tick.
    int showModalAnd(const std::function<void()>& whileShown) {
        QTimer::singleShot(0, splash, whileShown);
        return splash->ShowModal();
    }

    TForm7* splash = nullptr;
};

void SplashTest::sizedToPictureAndCentred() {
    QCOMPARE(splash->Image1->picture().size(), QSize(400, 284));
    QCOMPARE(splash->Image1->geometry(), QRect(0, 0, 400, 284));
    QCOMPARE(splash->size(), QSize(400, 284));
    QVERIFY(splash->windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());

    QPoint centre;
    showModalAnd([&] {
        centre = splash->geometry().center();
        splash->Image1Click();
    });
    QVERIFY((centre - QGuiApplication::primaryScreen()->geometry().center()).manhattanLength() <= 1);
}

void SplashTest::fadeStepsThenHold() {
    splash->FormShow();
    QCOMPARE(splash->AlphaBlendValue(), 1);
    QVERIFY(splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());

    QList<int> reached;
    while (splash->Timer1->isActive() && reached.size() < 100) {
        splash->Timer1Timer();
        reached.append(splash->AlphaBlendValue());
    }
    QCOMPARE(reached, fadeSteps);
    QVERIFY(splash->Timer2->isActive());
    QCOMPARE(splash->Timer2->interval(), 700);
    QCOMPARE(splash->Timer1->interval(), 50);
    QCOMPARE(splash->windowOpacity(), 1.0);
    splash->Timer1->stop();
    splash->Timer2->stop();
}

// Unaided, the fade ticks 29 times, the hold lasts one Timer2 interval, and the modal show returns 1.
void SplashTest::closesByItselfAfterFadeAndHold() {
    QSignalSpy fadeTicks(splash->Timer1, &QTimer::timeout);
    QSignalSpy holdTicks(splash->Timer2, &QTimer::timeout);
    QElapsedTimer clock;
    clock.start();
    const int result = splash->ShowModal();
    const qint64 elapsed = clock.elapsed();

    QCOMPARE(result, 1);
    QCOMPARE(fadeTicks.count(), 29);
    QCOMPARE(holdTicks.count(), 1);
    QVERIFY2(elapsed >= 29 * 50 + 700 - 50, qPrintable(QString::number(elapsed)));
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());
    QCOMPARE(splash->AlphaBlendValue(), 255);
}

void SplashTest::clickCloses_data() {
    QTest::addColumn<int>("ticks");
    QTest::newRow("before the first tick") << 0;
    QTest::newRow("slow part of the fade") << 5;
    QTest::newRow("fast part of the fade") << 20;
    QTest::newRow("last fade tick before opaque") << 28;
    QTest::newRow("during the hold") << 29;
}

void SplashTest::clickCloses() {
    QFETCH(int, ticks);
    const int expected = ticks == 0 ? 1 : fadeSteps.at(ticks - 1);
    bool holding = false;
    const int result = showModalAnd([&] {
        for (int i = 0; i < ticks; ++i)
            splash->Timer1Timer();
        holding = splash->Timer2->isActive();
        QTest::mouseClick(splash->Image1, Qt::LeftButton, {}, QPoint(200, 142));
    });

    QCOMPARE(result, 1);
    QCOMPARE(holding, ticks == 29);
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());
    // No tick after the close: the hidden window keeps the opacity it had.
    QVERIFY(waitForTicks(splash->Timer1->interval(), 3));
    QCOMPARE(splash->AlphaBlendValue(), expected);
}

void SplashTest::laterShowStartsAgainFromOne() {
    showModalAnd([&] {
        for (int i = 0; i < 10; ++i)
            splash->Timer1Timer();
        splash->Image1Click();
    });
    int atShow = 0;
    bool fading = false;
    QCOMPARE(showModalAnd([&] {
                 atShow = splash->AlphaBlendValue();
                 fading = splash->Timer1->isActive() && !splash->Timer2->isActive();
                 splash->Image1Click();
             }),
             1);
    QCOMPARE(atShow, 1);
    QVERIFY(fading);
}

void SplashTest::programEndingClosesWithCancel() {
    // Ending while the splash fades: the next tick closes it, far from opaque.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(showModalAnd([] { Application::terminate(); }), 2);
    QVERIFY(clock.elapsed() < 29 * 50);
    QVERIFY(splash->AlphaBlendValue() < 255);
    QVERIFY(!splash->isVisible());
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());

    // Already ending when the show comes: it returns at once and never shows.
    bool shown = false;
    QTimer::singleShot(0, splash, [&] { shown = splash->isVisible(); });
    QCOMPARE(splash->ShowModal(), 2);
    QCoreApplication::processEvents();
    QVERIFY(!shown);
    QVERIFY(!splash->Timer1->isActive());
    QVERIFY(!splash->Timer2->isActive());
}

namespace {
// The splash's opacity as the X server holds it, 0 to 255, asked by another client so that
// nothing of ours is sent on the way; polled until it is `wanted`, for a while.
int serverOpacity(WId window, int wanted) {
    int seen = -1;
    QElapsedTimer clock;
    clock.start();
    while (seen != wanted && clock.elapsed() < 1000) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window),
                                              QStringLiteral("_NET_WM_WINDOW_OPACITY")});
        xprop.waitForFinished();
        const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
        bool ok = false;
        const quint64 value = out.section(QLatin1Char('='), 1).trimmed().toULongLong(&ok);
        seen = ok ? int(std::lround(double(value) * 255 / 0xffffffffu)) : -1;
    }
    return seen;
}

// How far, on average per colour channel, the screen within `area` is from `picture`.
double screenDifference(const QRect& area, const QImage& picture) {
    QProcess import;
    import.start(
        QStringLiteral("import"),
        {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
         QStringLiteral("%1x%2+%3+%4").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y()),
         QStringLiteral("png:-")});
    import.waitForFinished();
    const QImage screen =
        QImage::fromData(import.readAllStandardOutput()).convertToFormat(QImage::Format_RGB32);
    if (screen.size() != picture.size())
        return 255;
    double sum = 0;
    for (int y = 0; y < screen.height(); y += 4)
        for (int x = 0; x < screen.width(); x += 4) {
            const QRgb a = screen.pixel(x, y), b = picture.pixel(x, y);
            sum +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    return sum / (3.0 * ((screen.width() + 3) / 4) * ((screen.height() + 3) / 4));
}
} // namespace

// Where windows are blended, every step of the fade reaches the window system, and in the hold
// the screen shows the picture at full strength.
void SplashTest::fadeReachesTheScreen() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server");
    const QImage picture = splash->Image1->picture().toImage().convertToFormat(QImage::Format_RGB32);
    QList<int> reached;
    double holdDifference = 255;
    // Runs after the window's own tick handler: the opacity has just been set.
    connect(splash->Timer1, &QTimer::timeout, splash, [&] {
        reached.append(serverOpacity(splash->winId(), splash->AlphaBlendValue()));
        if (!splash->Timer2->isActive())
            return;
        QElapsedTimer clock;
        clock.start();
        while ((holdDifference = screenDifference(splash->geometry(), picture)) > 4 &&
               clock.elapsed() < 3000) {
        }
    });
    QCOMPARE(splash->ShowModal(), 1);
    QCOMPARE(reached, fadeSteps);
    QVERIFY2(holdDifference <= 4, qPrintable(QString::number(holdDifference)));
}

int main(int argc, char** argv) {
    Application app(argc, argv);
    SplashTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_splash.moc"
