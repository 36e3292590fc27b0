#pragma once

#include "ClickableLabel.h"

// A link label: hand cursor, link colour, pure blue while the pointer is over it. It opens
// nothing by itself; its owner decides what a click does.
//
// Skins address it as QLabel[webLabel="true"], and QLabel[webLabel="true"][hovered="true"] while
// the pointer is over it, to give it their own link colours.
class WebLabel : public ClickableLabel {
    Q_OBJECT
    Q_PROPERTY(bool webLabel READ isWebLabel CONSTANT)
    Q_PROPERTY(bool hovered READ isHovered NOTIFY hoveredChanged)
public:
    static constexpr QRgb linkColour = 0x3879BE;  // RGB(56,121,190)
    static constexpr QRgb hoverColour = 0x0000FF; // pure blue

    explicit WebLabel(QWidget* parent = nullptr);

    bool isWebLabel() const { return true; }
    bool isHovered() const { return hovered_; }

signals:
    void hoveredChanged(bool hovered);

private:
    void setHovered(bool hovered);

    bool hovered_ = false;
};
