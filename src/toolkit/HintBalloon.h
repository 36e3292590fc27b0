#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QWidget>

class QTextDocument;

// The comic hint balloon: a rounded body with a tail whose tip marks the point the hint is about,
// a top-to-bottom gradient, a bevelled border and a soft drop shadow. Its colours are properties
// so that every skin can set them from its style sheet (HintBalloon { qproperty-gradientTop: ... }).
// A frameless tool-tip window that never takes the focus.
class HintBalloon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor gradientTop READ gradientTop WRITE setGradientTop)
    Q_PROPERTY(QColor gradientBottom READ gradientBottom WRITE setGradientBottom)
    Q_PROPERTY(QColor borderTop READ borderTop WRITE setBorderTop)
    Q_PROPERTY(QColor borderBottom READ borderBottom WRITE setBorderBottom)
    Q_PROPERTY(QColor bevelColor READ bevelColor WRITE setBevelColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor shadowColor READ shadowColor WRITE setShadowColor)

  public:
    // The shape of the hint as the program has always shown it.
    static constexpr int radius = 21;
    static constexpr int tailOffset = 24; // from the body's edge to the tail's tip
    static constexpr int maxTextWidth = 180;
    static constexpr int marginV = 7;
    static constexpr int marginH = 10;
    static constexpr int tailHeight = 16;
    static constexpr int tailBase = 18;
    static constexpr int shadowBlur = 10;
    static constexpr int shadowOffset = 7;
    static constexpr double opacity = 0.92;       // 8 % transparent
    static constexpr double shadowOpacity = 0.72; // 28 % transparent

    HintBalloon(const QString& text, QWidget* parent);
    ~HintBalloon() override;

    QString text() const { return text_; }

    // Places the balloon so that the tail's tip is at the global point, turning the balloon over
    // (below the point, or tail on the right) where the screen has no room for it.
    void pointAt(const QPoint& globalTip);

    // In the balloon's own coordinates: where the tail ends and where the text is laid out.
    QPoint tipPosition() const { return tip_; }
    QRect textRect() const { return textRect_; }
    bool translucent() const { return translucent_; }

    QColor gradientTop() const { return gradientTop_; }
    void setGradientTop(const QColor& colour);
    QColor gradientBottom() const { return gradientBottom_; }
    void setGradientBottom(const QColor& colour);
    QColor borderTop() const { return borderTop_; }
    void setBorderTop(const QColor& colour);
    QColor borderBottom() const { return borderBottom_; }
    void setBorderBottom(const QColor& colour);
    QColor bevelColor() const { return bevelColor_; }
    void setBevelColor(const QColor& colour);
    QColor textColor() const { return textColor_; }
    void setTextColor(const QColor& colour);
    QColor shadowColor() const { return shadowColor_; }
    void setShadowColor(const QColor& colour);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void layOut();
    void updateShape();
    QImage blurredShadow() const;

    QString text_;
    QTextDocument* document_ = nullptr;
    // Without a compositor a translucent window shows black where it is transparent, so the
    // balloon is then cut to its shape with a window mask instead.
    bool translucent_ = true;
    bool below_ = false;    // tail on the top edge, balloon under the point
    bool mirrored_ = false; // tail near the right edge
    QRect body_;
    QRect textRect_;
    QPoint tip_;
    QPainterPath outline_;
    QImage shadow_;

    QColor gradientTop_{36, 162, 255};
    QColor gradientBottom_{255, 255, 255};
    QColor borderTop_{0, 0, 64};
    QColor borderBottom_{0, 0, 64};
    QColor bevelColor_{255, 255, 255, 150};
    QColor textColor_{0, 0, 0};
    QColor shadowColor_{0, 0, 0};
};
