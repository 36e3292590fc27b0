#include "WebLabel.h"

#include <QApplication>
#include <QEvent>

WebLabel::WebLabel(QWidget* parent) : ClickableLabel(parent) {
    setCursor(Qt::PointingHandCursor);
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
    const QColor colour = skinned ? QApplication::palette().color(QPalette::Link)
                                  : (hovered_ ? hoveredColour_ : normalColour_);
    const QString look = QStringLiteral("QLabel { color: %1; text-decoration: %2; }")
                             .arg(colour.name(), skinned && hovered_ ? QStringLiteral("underline") : QStringLiteral("none"));
    // Setting a style sheet raises StyleChange again; an unchanged one must not loop.
    if (look != styleSheet())
        setStyleSheet(look);
}
