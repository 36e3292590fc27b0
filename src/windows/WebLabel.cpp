#include "WebLabel.h"

#include <QStyle>

WebLabel::WebLabel(QWidget* parent) : ClickableLabel(parent) {
    setCursor(Qt::PointingHandCursor);
    setHovered(false);
    connect(this, &ClickableLabel::pointerEntered, this, [this] { setHovered(true); });
    connect(this, &ClickableLabel::pointerLeft, this, [this] { setHovered(false); });
}

void WebLabel::setHovered(bool hovered) {
    hovered_ = hovered;
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgb(hovered ? hoverColour : linkColour));
    setPalette(colours);
    // Style sheet rules on [hovered="true"] are matched only when the label is polished again.
    style()->unpolish(this);
    style()->polish(this);
    emit hoveredChanged(hovered);
}
