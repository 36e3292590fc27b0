#pragma once

#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

// Keeps a control's distances to the parent's edges it is anchored to while the parent is
// resized, as the window designer of the old program did: anchored to left and right, a control
// stretches; anchored to the right only, it moves; anchored to neither, its centre keeps its
// relative place. Distances are those the control has when it is anchored.
class Anchors : public QObject {
    Q_OBJECT
  public:
    enum Edge { Left = 0x1, Top = 0x2, Right = 0x4, Bottom = 0x8 };
    Q_DECLARE_FLAGS(Edges, Edge)
    static constexpr Edges all() { return Edges(Left | Top | Right | Bottom); }

    // Anchors a control to the given edges of its current parent, from its current geometry.
    // Anchoring again replaces the control's earlier edges and distances.
    static void set(QWidget* control, Edges edges);

    // The geometry that a control anchored with `edges`, designed at `designed` inside a parent
    // of size `designedParent`, takes inside a parent of size `parent`.
    static QRect follow(const QRect& designed, const QSize& designedParent, Edges edges, const QSize& parent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit Anchors(QWidget* parent);
    void add(QWidget* control, Edges edges);
    void arrange();
    // Still a child of this parent: a control moved elsewhere leaves its anchors behind.
    bool isChild(const QWidget* control) const;

    struct Anchored {
        QPointer<QWidget> control;
        Edges edges;
        QRect designed;
        QSize designedParent;
    };
    QWidget* parentWidget_;
    std::vector<Anchored> controls_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(Anchors::Edges)
