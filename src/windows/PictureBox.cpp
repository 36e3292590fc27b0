/*
 * Draws one pixmap at the widget's top-left corner, shrunk with smooth filtering when the widget
 * is smaller than the picture's device-independent size. It turns a left press followed by a
 * release inside the widget into clicked().
 */
#include "PictureBox.h"

#include <QMouseEvent>
#include <QPainter>

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureBox::sizeToPicture() {
    resize(picture_.deviceIndependentSize().toSize());
}

QRect PictureBox::pictureRect() const {
    const QSize natural = picture_.deviceIndependentSize().toSize();
    QSize fitted = natural;
    if (fitted.width() > width() || fitted.height() > height())
        fitted.scale(size(), Qt::KeepAspectRatio);
    return QRect(QPoint(0, 0), fitted);
}

void PictureBox::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    const QRect target = pictureRect();
    QPainter painter(this);
    if (target.size() == picture_.deviceIndependentSize().toSize()) {
        painter.drawPixmap(target, picture_);
        return;
    }
    // A filtered scale: a bare painter transform would alias when shrinking by half or more.
    const qreal ratio = devicePixelRatioF();
    // The size is in device pixels: 111x55 at a ratio of 2 asks for 222x110, which is drawn back
    // at 111x55 logical pixels.
    QPixmap scaled = picture_.scaled(target.size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    painter.drawPixmap(target.topLeft(), scaled);
}

void PictureBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QWidget::mousePressEvent(event);
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}
