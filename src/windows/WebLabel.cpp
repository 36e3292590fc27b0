#include "WebLabel.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

WebLabel::WebLabel(QWidget* parent) : ClickableLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click: clicking a link leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setHovered(false);
    connect(this, &ClickableLabel::pointerEntered, this, [this] { setHovered(true); });
    connect(this, &ClickableLabel::pointerLeft, this, [this] { setHovered(false); });
}

void WebLabel::setHovered(bool hovered) {
    hovered_ = hovered;
    updateLook();
    emit hoveredChanged(hovered);
}

void WebLabel::setColours(const QColor& normal, const QColor& hovered) {
    normalColour_ = normal;
    hoveredColour_ = hovered;
    updateLook();
}

void WebLabel::changeEvent(QEvent* event) {
    ClickableLabel::changeEvent(event);
    // A new skin brings its own style sheet and palette.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::StyleChange)
        updateLook();
}

// The skins are style sheets on the application: with none, the label's own colours apply. The
// colour goes into the label's own style sheet, which no skin rule overrides and which a skin's
// re-polish does not undo (a palette set here would be).
void WebLabel::updateLook() {
    const bool skinned = !qApp->styleSheet().isEmpty();
    const QColor colour =
        skinned ? QApplication::palette().color(QPalette::Link) : (hovered_ ? hoveredColour_ : normalColour_);
    const QString look =
        QStringLiteral("QLabel { color: %1; text-decoration: %2; }")
            .arg(colour.name(), skinned && hovered_ ? QStringLiteral("underline") : QStringLiteral("none"));
    // Setting a style sheet raises StyleChange again; an unchanged one must not loop.
    if (look != styleSheet())
        setStyleSheet(look);
}

void WebLabel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!event->isAutoRepeat())
            click();
        event->accept();
        break;
    default:
        ClickableLabel::keyPressEvent(event);
    }
}

void WebLabel::paintEvent(QPaintEvent* event) {
    ClickableLabel::paintEvent(event);
    if (!hasFocus())
        return;
    // The keyboard's place: the style's focus frame around the text.
    QPainter painter(this);
    QStyleOptionFocusRect frame;
    frame.initFrom(this);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}
