/*
 * Presents the word map to assistive technology as a list whose items are its bars. Each item is a
 * BarAccessible that is made the first time child() asks for its index and is then registered with
 * QAccessible. Its id is kept in bars_, so later calls for the same index return the same
 * interface. Each item reads the map through a QPointer and its own index, so its answers follow
 * the map's current state. When the bars change, or this interface is destroyed, forgetBars()
 * deletes every registered item.
 */
#include "WordMapAccessible.h"

#include "WordMap.h"

#include <QPointer>
#include <QWindow>

namespace {
// One bar: its piece as the name, its meaning as the description.
class BarAccessible : public QAccessibleInterface {
  public:
    // The item does not own the map; the QPointer becomes null once the map is destroyed.
    BarAccessible(WordMap* map, int bar) : map_(map), bar_(bar) {}

    bool isValid() const override { return live() != nullptr; }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override {
        const WordMap* map = live();
        return map ? map->window()->windowHandle() : nullptr;
    }
    QAccessibleInterface* parent() const override {
        WordMap* map = map_.data();
        return map ? QAccessible::queryAccessibleInterface(map) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text type) const override {
        const WordMap* map = live();
        if (!map)
            return QString();
        const AnalysisLine& line = map->line(bar_);
        // The name is the first line.length units of the line's text.
        if (type == QAccessible::Name)
            return line.text.left(line.length);
        if (type == QAccessible::Description)
            return line.meaning().toString();
        return QString();
    }
    QRect rect() const override {
        const WordMap* map = live();
        if (!map)
            return QRect();
        // The bar is clipped to the viewport, then moved to screen coordinates; a bar scrolled
        // fully out of view gives an empty rect.
        const QRect inView = map->barRect(bar_).intersected(map->viewport()->rect());
        return QRect(map->viewport()->mapToGlobal(inView.topLeft()), inView.size());
    }
    QAccessible::State state() const override {
        QAccessible::State state;
        const WordMap* map = live();
        if (!map) {
            state.invalid = true;
            return state;
        }
        state.focusable = true;
        state.selectable = true;
        state.selected = map->currentBar() == bar_;
        state.focused = state.selected && map->hasFocus();
        state.invisible = !map->barRect(bar_).intersects(map->viewport()->rect());
        state.offscreen = state.invisible;
        return state;
    }
    int bar() const { return bar_; }

  private:
    // The map while this bar is one of its bars, else null.
    const WordMap* live() const {
        const WordMap* map = map_.data();
        // An item made for an index at or past barCount() counts as dead: it is invalid and
        // answers with empty texts.
        return map && bar_ < map->barCount() ? map : nullptr;
    }

    QPointer<WordMap> map_;
    int bar_;
};
} // namespace

WordMapAccessible::WordMapAccessible(WordMap* map) : QAccessibleWidget(map, QAccessible::List) {
    // The connection ends with the map, and so does this interface.
    QObject::connect(map, &WordMap::barsChanged, map, [this] { forgetBars(); });
}

WordMapAccessible::~WordMapAccessible() {
    forgetBars();
}

WordMap* WordMapAccessible::map() const {
    return static_cast<WordMap*>(widget());
}

void WordMapAccessible::forgetBars() {
    for (const QAccessible::Id id : std::as_const(bars_))
        QAccessible::deleteAccessibleInterface(id);
    bars_.clear();
}

QString WordMapAccessible::text(QAccessible::Text type) const {
    // With no accessible description set, the map's word serves as the description.
    if (type == QAccessible::Description && widget()->accessibleDescription().isEmpty())
        return map()->word();
    return QAccessibleWidget::text(type);
}

int WordMapAccessible::childCount() const {
    return map()->barCount();
}

QAccessibleInterface* WordMapAccessible::child(int index) const {
    if (index < 0 || index >= map()->barCount())
        return nullptr;
    // A cached id gives back the interface registered before, so a reader sees one object per
    // index.
    if (const auto found = bars_.constFind(index); found != bars_.cend())
        return QAccessible::accessibleInterface(*found);
    auto* bar = new BarAccessible(map(), index);
    // The id is stored so that forgetBars() can delete this item later.
    bars_.insert(index, QAccessible::registerAccessibleInterface(bar));
    return bar;
}

int WordMapAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // These checks guard the static_cast below: only list items whose parent is this interface are
    // treated as bars.
    if (!child || child->role() != QAccessible::ListItem || child->parent() != this)
        return -1;
    const int bar = static_cast<const BarAccessible*>(child)->bar();
    return bar < map()->barCount() ? bar : -1;
}

QAccessibleInterface* WordMapAccessible::childAt(int x, int y) const {
    // The x and y come in screen coordinates, so they are mapped into the viewport before the hit
    // test.
    const int bar = map()->barAt(map()->viewport()->mapFromGlobal(QPoint(x, y)));
    return bar >= 0 ? child(bar) : nullptr;
}

QAccessibleInterface* WordMapAccessible::focusChild() const {
    // There is a focus child only while the map has focus and currentBar() is 0 or more.
    return map()->hasFocus() && map()->currentBar() >= 0 ? child(map()->currentBar()) : nullptr;
}
