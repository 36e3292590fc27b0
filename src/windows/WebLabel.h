#pragma once

#include "ClickableLabel.h"

// A link label: hand cursor, link colour, pure blue while the pointer is over it. With a skin
// active it takes the skin's link colour instead and is underlined while the pointer is over it.
// It opens nothing by itself; its owner decides what a click does. The Tab key reaches it, and
// Space or Enter click it then, as they press a button.
class WebLabel : public ClickableLabel {
    Q_OBJECT
  public:
    static constexpr QRgb linkColour = 0x3879BE;  // RGB(56,121,190)
    static constexpr QRgb hoverColour = 0x0000FF; // pure blue

    explicit WebLabel(QWidget* parent = nullptr);

    bool isHovered() const { return hovered_; }
    // The colours without a skin; a label that should not change under the pointer gives the same
    // colour twice.
    void setColours(const QColor& normal, const QColor& hovered);

  signals:
    void hoveredChanged(bool hovered);

  protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void setHovered(bool hovered);
    void updateLook();

    bool hovered_ = false;
    QColor normalColour_ = QColor::fromRgb(linkColour);
    QColor hoveredColour_ = QColor::fromRgb(hoverColour);
};
