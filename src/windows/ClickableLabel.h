#pragma once

#include <QLabel>

// A label that reports a click and the pointer entering and leaving it, as the old designer's
// labels did through their OnClick, OnMouseEnter and OnMouseLeave events.
class ClickableLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ClickableLabel(QWidget* parent = nullptr);

    // Reports a click as the mouse would (the keyboard and assistive technology press it too).
    void click() { emit clicked(); }

  signals:
    void clicked();
    void pointerEntered();
    void pointerLeft();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool pressed_ = false;
};
