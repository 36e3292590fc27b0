#pragma once

#include <QWidget>

// The clear-field button inside the word field: a 13 x 13 grey disc with a white cross, drawn
// sharp at any screen scale. It shows its lighter state, takes no keyboard focus, and reports a
// left click.
class ClearFieldButton : public QWidget {
    Q_OBJECT
  public:
    explicit ClearFieldButton(QWidget* parent = nullptr);

    // The button's picture: the lighter state above the darker one, 13 x 26 at the given scale.
    static QImage picture(qreal scale = 1.0);

  signals:
    void clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
};
