#include "FormPopup.h"

#include "Application.h"
#include "NativeWindow.h"
#include "PictureBox.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

TForm7* Form7 = nullptr;

namespace {
constexpr int fadeInterval = 50;
constexpr int holdInterval = 700;
// Below this the fade climbs slowly, from it faster.
constexpr int fastFadeFrom = 120;
// Reaching this ends the fade at full opacity.
constexpr int opaqueFrom = 235;
constexpr int opaque = 255;
} // namespace

TForm7::TForm7(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    // Not Qt::SplashScreen: a splash-type window never leaves QDialog::exec().
    setObjectName(QStringLiteral("Form7"));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::Button));
    setPalette(background);
    createPicture();
    createTimers();
}

TForm7::~TForm7() = default;

void TForm7::createPicture() {
    Image1 = new PictureBox(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPicture(QPixmap(QStringLiteral(":/images/splash.jpg")));
    Image1->sizeToPicture();
    Image1->move(0, 0);
    // The window is exactly its picture.
    setFixedSize(Image1->size());
    connect(Image1, &PictureBox::clicked, this, &TForm7::Image1Click);
}

// Both start stopped: the show starts the fade, so nothing may tick before it.
void TForm7::createTimers() {
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(fadeInterval);
    Timer1->setTimerType(Qt::PreciseTimer);
    connect(Timer1, &QTimer::timeout, this, &TForm7::Timer1Timer);

    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(holdInterval);
    Timer2->setTimerType(Qt::PreciseTimer);
    connect(Timer2, &QTimer::timeout, this, &TForm7::Image1Click);
}

int TForm7::ShowModal() {
    // The main window closed itself before the splash came: nothing to show.
    if (Application::terminated()) {
        Timer1->stop();
        Timer2->stop();
        return ModalCancel;
    }
    setResult(0);
    exec();
    Timer1->stop();
    Timer2->stop();
    return result() == ModalOk ? ModalOk : ModalCancel;
}

void TForm7::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect frame = geometry();
            frame.moveCenter(screen->geometry().center());
            move(frame.topLeft());
        }
        FormShow();
    }
    QDialog::showEvent(event);
}

void TForm7::FormShow() {
    setAlphaBlendValue(1);
    Timer1->start();
    Timer2->stop();
}

void TForm7::Timer1Timer() {
    // The program began to end while the splash showed: leave at once, as cancelled.
    if (Application::terminated()) {
        closeWith(ModalCancel);
        return;
    }
    const int value = alphaBlendValue_;
    const int next = value + (value < fastFadeFrom ? 7 : 10);
    if (next < opaqueFrom) {
        setAlphaBlendValue(next);
        return;
    }
    setAlphaBlendValue(opaque);
    Timer1->stop();
    Timer2->start();
}

// Timer2's tick and a click on the picture both end the splash.
void TForm7::Image1Click() {
    closeWith(Application::terminated() ? ModalCancel : ModalOk);
}

void TForm7::setAlphaBlendValue(int value) {
    alphaBlendValue_ = value;
    setWindowOpacity(value / qreal(opaque));
    sendWindowChanges();
}

void TForm7::closeWith(int modalResult) {
    Timer1->stop();
    Timer2->stop();
    done(modalResult);
}
