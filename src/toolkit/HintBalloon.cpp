/*
 * Draws the hint balloon as a tool-tip window. The constructor fills a text document from the hint
 * and calls layOut(). layOut() sizes the body around the text, places the tail's tip and builds
 * one outline path. updateShape() then either bakes a blurred shadow image (translucent windows)
 * or cuts the window to the outline with a mask. pointAt() lays out once to measure, picks the
 * flips the screen needs, lays out again and moves the tip onto the point. paintEvent() draws the
 * shadow, gradient fill, bevel, border and text in that order.
 */
#include "HintBalloon.h"

#include "DesignFont.h"
#include "NativeWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Three box blurs in each direction come close to a Gaussian of the given radius.
void blurAlpha(QImage& alpha, int radius) {
    const int width = alpha.width();
    const int height = alpha.height();
    // With shadowBlur 10 the box is 5, so each pass averages a window of 11 pixels.
    const int box = std::max(1, radius / 2);
    // One buffer, sized for the longer side, serves both rows and columns.
    std::vector<int> line(static_cast<std::size_t>(std::max(width, height)));
    auto blurLine = [&](auto pixel, int length) {
        for (int pass = 0; pass < 3; ++pass) {
            // The line is copied first because the averages are written back in place.
            for (int i = 0; i < length; ++i)
                line[static_cast<std::size_t>(i)] = pixel(i);
            int sum = 0;
            // Pixels beyond the ends count as zero, so the shadow fades out towards the image
            // border.
            for (int i = -box; i <= box; ++i)
                sum += (i >= 0 && i < length) ? line[static_cast<std::size_t>(i)] : 0;
            for (int i = 0; i < length; ++i) {
                pixel(i) = static_cast<uchar>(sum / (2 * box + 1));
                const int out = i - box;
                const int in = i + box + 1;
                // A running sum: the pixel leaving the window is taken off and the one entering is
                // added.
                sum -= (out >= 0) ? line[static_cast<std::size_t>(out)] : 0;
                sum += (in < length) ? line[static_cast<std::size_t>(in)] : 0;
            }
        }
    };
    for (int y = 0; y < height; ++y) {
        uchar* row = alpha.scanLine(y);
        blurLine([row](int x) -> uchar& { return row[x]; }, width);
    }
    // Columns are blurred after rows, which together give a two-dimensional blur.
    for (int x = 0; x < width; ++x)
        blurLine([&alpha, x](int y) -> uchar& { return alpha.scanLine(y)[x]; }, height);
}

} // namespace

HintBalloon::HintBalloon(const QString& text, QWidget* parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus), text_(text),
      document_(new QTextDocument(this)), translucent_(compositingAvailable()) {
    setObjectName(QStringLiteral("sHintBalloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The background is made translucent only when translucent_ (set from compositingAvailable())
    // is true.
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    setFocusPolicy(Qt::NoFocus);
    setFont(designFont());

    document_->setDocumentMargin(0);
    // Without this, plain text would ignore the design font set on the widget.
    document_->setDefaultFont(font());
    // The hint may carry simple HTML (bold, line breaks); anything else is shown as typed.
    if (Qt::mightBeRichText(text))
        document_->setHtml(text);
    else
        document_->setPlainText(text);
    // A screen reader reads the words, not the markup.
    setAccessibleName(document_->toPlainText());
    // Laid out at once, so size, tip and shape are valid even before pointAt() is called.
    layOut();
}

void HintBalloon::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The balloon says why a key did nothing: announced as an alert, since the focus stays where it is.
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

HintBalloon::~HintBalloon() = default;

void HintBalloon::pointAt(const QPoint& globalTip) {
    // Resets the flips and lays out in the default orientation, so tip_ and width() are measured
    // without flips.
    below_ = false;
    mirrored_ = false;
    layOut();
    const QScreen* screen = QGuiApplication::screenAt(globalTip);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect free = screen->availableGeometry();
        const QPoint origin = globalTip - tip_;
        // The balloon goes below the point when its top would rise above the screen's free area.
        below_ = origin.y() < free.top();
        // free.right()+1 is the exclusive right edge, because QRect::right() is inclusive.
        mirrored_ = origin.x() + width() > free.right() + 1;
        // Laid out again because the flips change body_, tip_ and the outline.
        layOut();
    }
    move(globalTip - tip_);
}

void HintBalloon::layOut() {
    // A width of -1 lets idealWidth() report the unwrapped text width. Text wider than 180 wraps
    // at 180. Narrower text gets its own width rounded up, so it never wraps.
    document_->setTextWidth(-1);
    if (document_->idealWidth() > maxTextWidth)
        document_->setTextWidth(maxTextWidth);
    else
        document_->setTextWidth(std::ceil(document_->idealWidth()));
    const int textWidth = static_cast<int>(std::ceil(document_->idealWidth()));
    const int textHeight = static_cast<int>(std::ceil(document_->size().height()));

    // The tail needs its offset, its base and a little straight edge before the corner.
    const int bodyWidth = std::max(textWidth + 2 * marginH, tailOffset + tailBase + radius / 2);
    const int bodyHeight = textHeight + 2 * marginV;
    const int pad = shadowBlur;
    // The padding leaves room for the blur to spread. When the tail is on top, the body moves down
    // by the tail's height.
    body_ = QRect(pad, pad + (below_ ? tailHeight : 0), bodyWidth, bodyHeight);
    textRect_ =
        QRect(body_.left() + (bodyWidth - textWidth) / 2, body_.top() + marginV, textWidth, textHeight);
    // Example: 100×30 text gives a 120×44 body and a 147×87 widget (120+20+7, 44+16+20+7).
    resize(bodyWidth + 2 * pad + shadowOffset, bodyHeight + tailHeight + 2 * pad + shadowOffset);

    const int tipX = mirrored_ ? body_.right() + 1 - tailOffset : body_.left() + tailOffset;
    const int tipY = below_ ? body_.top() - tailHeight : body_.bottom() + 1 + tailHeight;
    tip_ = QPoint(tipX, tipY);

    // The tail leans from its base towards the tip like a speech balloon's.
    const int edgeY = below_ ? body_.top() : body_.bottom() + 1;
    const int direction = mirrored_ ? -1 : 1;
    // The base starts 3 px from the tip's x and spans tailBase, on the side away from the nearer
    // corner.
    const QPointF baseNear(tipX + direction * 3, edgeY);
    const QPointF baseFar(tipX + direction * (3 + tailBase), edgeY);
    const double bend = below_ ? -tailHeight / 2.0 : tailHeight / 2.0;
    QPainterPath tail;
    tail.moveTo(baseNear);
    tail.quadTo(QPointF(tipX + direction * 2, edgeY + bend), QPointF(tip_));
    tail.quadTo(QPointF(tipX + direction * (tailBase * 0.6), edgeY + bend * 0.8), baseFar);
    // The closing point lies 4 px inside the body, so the union with the body leaves no seam.
    tail.lineTo(QPointF(tipX + direction * (3 + tailBase / 2.0), below_ ? edgeY + 4 : edgeY - 4));
    tail.closeSubpath();

    QPainterPath body;
    body.addRoundedRect(QRectF(body_), radius, radius);
    outline_ = body.united(tail).simplified();
    updateShape();
}

void HintBalloon::updateShape() {
    if (translucent_) {
        shadow_ = blurredShadow();
        clearMask();
    } else {
        shadow_ = QImage();
        // A mask has no antialiasing, so without a compositor the edge is hard.
        setMask(QRegion(outline_.toFillPolygon().toPolygon()));
    }
    update();
}

QImage HintBalloon::blurredShadow() const {
    QImage alpha(size(), QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter painter(&alpha);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(shadowOffset, shadowOffset);
        // The outline is shifted by shadowOffset and filled at alpha 183 (255×0.72, truncated).
        painter.fillPath(outline_, QColor(0, 0, 0, static_cast<int>(255 * shadowOpacity)));
    }
    blurAlpha(alpha, shadowBlur);
    QImage shadow(size(), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(shadowColor_);
    // The blurred alpha replaces the flat colour's alpha, giving a shadow of the skin's colour.
    shadow.setAlphaChannel(alpha);
    return shadow;
}

void HintBalloon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    if (!shadow_.isNull()) {
        // The shadow only shows beside the balloon, not through its slight transparency.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        painter.save();
        // Clipping to everything outside the outline keeps the shadow from showing through the 92
        // % opaque fill.
        painter.setClipPath(outside.subtracted(outline_));
        painter.drawImage(0, 0, shadow_);
        painter.restore();
    }

    painter.setOpacity(translucent_ ? opacity : 1.0);
    // The gradient spans the body only, so the tail past the body takes the end colours.
    QLinearGradient fill(0, body_.top(), 0, body_.bottom());
    fill.setColorAt(0, gradientTop_);
    fill.setColorAt(1, gradientBottom_);
    painter.fillPath(outline_, fill);

    // Bevel: a light line just inside the border, strongest at the top.
    QLinearGradient bevel(0, body_.top(), 0, body_.bottom());
    bevel.setColorAt(0, bevelColor_);
    QColor fading = bevelColor_;
    fading.setAlpha(0);
    bevel.setColorAt(0.6, fading);
    painter.save();
    // With the clip, only the inner half of the 3 px pen shows, as a rim inside the border.
    painter.setClipPath(outline_);
    painter.strokePath(outline_, QPen(QBrush(bevel), 3));
    painter.restore();

    QLinearGradient border(0, body_.top(), 0, body_.bottom());
    border.setColorAt(0, borderTop_);
    border.setColorAt(1, borderBottom_);
    painter.strokePath(outline_, QPen(QBrush(border), 1));

    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    // The skin's text colour overrides the palette's, so style sheets control the text.
    context.palette.setColor(QPalette::Text, textColor_);
    painter.translate(textRect_.topLeft());
    document_->documentLayout()->draw(&painter, context);
}

void HintBalloon::setGradientTop(const QColor& colour) {
    gradientTop_ = colour;
    update();
}

void HintBalloon::setGradientBottom(const QColor& colour) {
    gradientBottom_ = colour;
    update();
}

void HintBalloon::setBorderTop(const QColor& colour) {
    borderTop_ = colour;
    update();
}

void HintBalloon::setBorderBottom(const QColor& colour) {
    borderBottom_ = colour;
    update();
}

void HintBalloon::setBevelColor(const QColor& colour) {
    bevelColor_ = colour;
    update();
}

void HintBalloon::setTextColor(const QColor& colour) {
    textColor_ = colour;
    update();
}

// The shadow colour is baked into shadow_, so it is rebuilt here. The other colours are read at
// paint time, so update() suffices for them.
void HintBalloon::setShadowColor(const QColor& colour) {
    shadowColor_ = colour;
    if (translucent_)
        shadow_ = blurredShadow();
    update();
}
