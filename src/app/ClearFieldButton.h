#pragma once

#include <QAbstractButton>
#include <QImage>

// The clear-field button inside the word field: a 13 x 13 grey disc with a white cross, drawn
// sharp at any screen scale, showing its lighter state. A real button: the Tab key reaches it
// and Space or Enter press it then, and assistive technology sees a button with its name. A
// mouse click does not take the keyboard focus, so clicking it leaves the focus where it was.
class ClearFieldButton : public QAbstractButton {
    Q_OBJECT
  signals:
    // After a click by Space or Enter: the keyboard's user wants to type again, the field's
    // owner puts the focus back there.
    void pressedByKeyboard();

  public:
    explicit ClearFieldButton(QWidget* parent = nullptr);

    // The button's picture: the lighter state above the darker one, 13 x 26 at the given scale.
    static QImage picture(qreal scale = 1.0);

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    // The picture at the scale it was last drawn at: the field repaints the button with every
    // key typed, and drawing the discs anew each time cost more than the rest of the field.
    QImage picture_;
};
