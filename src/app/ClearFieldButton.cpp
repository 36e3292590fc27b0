#include "ClearFieldButton.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>

namespace {
constexpr int side = 13;

void drawState(QPainter& painter, const QColor& disc) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(disc);
    painter.drawEllipse(QRectF(0.5, 0.5, side - 1, side - 1));
    painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4.2, 4.2), QPointF(8.8, 8.8));
    painter.drawLine(QPointF(8.8, 4.2), QPointF(4.2, 8.8));
}
} // namespace

ClearFieldButton::ClearFieldButton(QWidget* parent) : QAbstractButton(parent) {
    setFixedSize(side, side);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches it; a click does not take the focus from where it is.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_TranslucentBackground);
}

QSize ClearFieldButton::sizeHint() const {
    return QSize(side, side);
}

QImage ClearFieldButton::picture(qreal scale) {
    const QSize pixels(qRound(side * scale), qRound(2 * side * scale));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawState(painter, QColor(0xa8, 0xa8, 0xa8));
    painter.translate(0, side);
    drawState(painter, QColor(0x78, 0x78, 0x78));
    return image;
}

void ClearFieldButton::paintEvent(QPaintEvent*) {
    // Drawn unscaled from the top-left corner, so only the upper, lighter state shows.
    const qreal scale = devicePixelRatioF();
    if (picture_.isNull() || picture_.devicePixelRatio() != scale)
        picture_ = picture(scale);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture_);
    if (hasFocus()) {
        // The keyboard's place: a ring in the highlight colour round the disc, where a style's
        // focus frame would hardly show on 13 pixels.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QRectF(0.75, 0.75, side - 1.5, side - 1.5));
    }
}

// Space presses it as any button; Enter too, as the old platform's buttons took it.
void ClearFieldButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat()) {
            click();
            emit pressedByKeyboard();
        }
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Space clicks the button when it is let go.
void ClearFieldButton::keyReleaseEvent(QKeyEvent* event) {
    const bool spaceClick = event->key() == Qt::Key_Space && !event->isAutoRepeat() && isDown();
    QAbstractButton::keyReleaseEvent(event);
    if (spaceClick)
        emit pressedByKeyboard();
}
