#pragma once

#include <QPixmap>
#include <QWidget>

// A picture control: draws its picture scaled down to fit its box with the proportions kept
// (never enlarged), and reports a click on it.
class PictureBox : public QWidget {
    Q_OBJECT
  public:
    explicit PictureBox(QWidget* parent = nullptr);

    const QPixmap& picture() const { return picture_; }
    void setPicture(const QPixmap& picture);
    // The control takes the picture's size.
    void sizeToPicture();
    // Where the picture lands inside the box.
    QRect pictureRect() const;

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QPixmap picture_;
    bool pressed_ = false;
};
