/*
 * Moves and resizes controls whenever their parent is resized, keeping each one's recorded
 * distances to its anchored edges. set() reuses or creates one Anchors per parent and records the
 * control's geometry and the parent's size at that moment. The Anchors watches the parent's resize
 * events and recomputes every recorded control through follow(), axis by axis.
 */
#include "Anchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

namespace {
// One axis: the start and length of a control between two parent edges.
struct Span {
    int start;
    int length;
};

// Example: start 10, length 100, designed parent 200, so the far distance is 90. In a parent of
// 300, both edges give length 300-10-90=200 (clamped at 0). The far edge alone gives start
// 300-90-100=110. Neither edge gives centre2 120, scaled 180 and start 40, so the centre moves
// from 60 to 90.
Span followAxis(int start, int length, int designedParent, int parent, bool nearEdge, bool farEdge) {
    const int farDistance = designedParent - (start + length);
    if (nearEdge && farEdge)
        return {start, std::max(0, parent - start - farDistance)};
    if (farEdge)
        return {parent - farDistance - length, length};
    // A designed parent of zero or less would divide by zero, so the control stays as designed.
    if (nearEdge || designedParent <= 0)
        return {start, length};
    // Neither edge: the centre keeps its share of the parent.
    const int centre2 = 2 * start + length; // twice the centre, to stay in integers
    // A 64-bit product, so large centres times large parents cannot overflow int.
    const long long scaled = static_cast<long long>(centre2) * parent / designedParent;
    return {static_cast<int>((scaled - length) / 2), length};
}
} // namespace

Anchors::Anchors(QWidget* parent) : QObject(parent), parentWidget_(parent) {
    setObjectName(QStringLiteral("anchors"));
    parent->installEventFilter(this);
}

void Anchors::set(QWidget* control, Edges edges) {
    QWidget* parent = control->parentWidget();
    if (!parent)
        return;
    // Only a direct child counts, so an Anchors belonging to a nested widget is never reused for
    // this parent.
    auto* anchors = parent->findChild<Anchors*>(QString(), Qt::FindDirectChildrenOnly);
    if (!anchors)
        anchors = new Anchors(parent); // owned by the parent
    anchors->add(control, edges);
}

QRect Anchors::follow(const QRect& designed, const QSize& designedParent, Edges edges, const QSize& parent) {
    const Span x = followAxis(designed.x(), designed.width(), designedParent.width(), parent.width(),
                              edges.testFlag(Left), edges.testFlag(Right));
    const Span y = followAxis(designed.y(), designed.height(), designedParent.height(), parent.height(),
                              edges.testFlag(Top), edges.testFlag(Bottom));
    return {x.start, y.start, x.length, y.length};
}

void Anchors::add(QWidget* control, Edges edges) {
    // Drops the control's earlier entry, so anchoring again replaces its edges and designed
    // geometry.
    std::erase_if(controls_, [control](const Anchored& a) { return a.control == control; });
    // A control moved to another parent leaves its old anchors behind.
    std::erase_if(controls_, [this](const Anchored& a) { return !isChild(a.control.data()); });
    controls_.push_back({control, edges, control->geometry(), parentWidget_->size()});
}

bool Anchors::isChild(const QWidget* control) const {
    // QPointer yields nullptr once the control is deleted, and such entries are skipped.
    return control != nullptr && parentWidget_->children().contains(control);
}

void Anchors::arrange() {
    const QSize size = parentWidget_->size();
    for (const Anchored& a : controls_) {
        if (QWidget* control = a.control.data(); isChild(control))
            control->setGeometry(follow(a.designed, a.designedParent, a.edges, size));
    }
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget_ && event->type() == QEvent::Resize)
        arrange();
    // The base result is returned, so the resize still reaches the parent.
    return QObject::eventFilter(watched, event);
}
