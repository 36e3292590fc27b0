/*
 * Presents a QTabBar's tabs as accessible children. The bar draws its tabs itself, so child()
 * makes a TabAccessible for a tab the first time it is asked for, registers it with QAccessible
 * and keeps its id in tabs_ by index, reusing it afterwards. Children 0 to count-1 are the tabs,
 * and the bar's own widget children come after them. A tab interface holds the bar and an index,
 * so each query checks that index against the bar's count, and the row's destructor deletes every
 * interface it registered.
 */
#include "TabBarAccessible.h"

#include <QTabBar>

namespace {
// A tab's caption without its access-key marks ("&&" stands for "&").
QString caption(const QTabBar* bar, int index) {
    QString text = bar->tabText(index);
    text.replace(QLatin1String("&&"), QStringLiteral("\u0001"));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// One tab of the row. Tabs are no widgets of their own: the row draws them.
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    TabAccessible(QTabBar* bar, int index) : bar_(bar), index_(index) {}

    // An interface stands for a position in the row: it is valid while the bar has that many tabs.
    bool isValid() const override { return index_ < bar_->count(); }
    QObject* object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }

    QString text(QAccessible::Text type) const override {
        if (!isValid())
            return QString();
        if (type == QAccessible::Name)
            return caption(bar_, index_);
        if (type == QAccessible::Description)
            return bar_->tabToolTip(index_);
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const bool current = bar_->currentIndex() == index_;
        state.selectable = true;
        state.focusable = true;
        // Selected follows the current tab; focused also needs the bar to hold focus.
        state.selected = current;
        state.focused = current && bar_->hasFocus();
        state.disabled = !bar_->isTabEnabled(index_) || !bar_->isEnabled();
        state.invisible = !bar_->isVisible() || !bar_->isTabVisible(index_);
        // A tab whose rectangle lies outside the bar's, as when scrolled away, is offscreen.
        state.offscreen = !bar_->rect().intersects(bar_->tabRect(index_));
        return state;
    }

    QRect rect() const override {
        if (!isValid())
            return QRect();
        const QRect tab = bar_->tabRect(index_);
        // tabRect is in the bar's coordinates, mapped here to the screen.
        return QRect(bar_->mapToGlobal(tab.topLeft()), tab.size());
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(bar_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // Pressing makes the tab current; an out-of-range index is ignored.
        if (action == pressAction() && isValid())
            bar_->setCurrentIndex(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    int index() const { return index_; }

  private:
    // The row's interface outlives none of its tabs: it deletes them with itself.
    QTabBar* bar_;
    int index_;
};
} // namespace

TabBarAccessible::TabBarAccessible(QTabBar* bar) : QAccessibleWidget(bar, QAccessible::PageTabList) {}

TabBarAccessible::~TabBarAccessible() {
    // The ids in tabs_ are the only record of the tab interfaces, so each is deleted here.
    for (QAccessible::Id id : std::as_const(tabs_))
        QAccessible::deleteAccessibleInterface(id);
}

QTabBar* TabBarAccessible::bar() const {
    return static_cast<QTabBar*>(widget());
}

// Named, as Qt names it, by the visible tab, unless it has a name of its own.
QString TabBarAccessible::text(QAccessible::Text type) const {
    // Only when the bar has no name of its own and a current tab exists (-1 when empty).
    if (type == QAccessible::Name && bar()->accessibleName().isEmpty() && bar()->currentIndex() >= 0)
        return caption(bar(), bar()->currentIndex());
    return QAccessibleWidget::text(type);
}

int TabBarAccessible::childCount() const {
    return bar()->count() + QAccessibleWidget::childCount();
}

QAccessibleInterface* TabBarAccessible::child(int index) const {
    if (index < 0)
        return nullptr;
    if (index >= bar()->count())
        return QAccessibleWidget::child(index - bar()->count());
    // value() gives 0 for an index never asked for, which is read as no interface yet.
    if (const QAccessible::Id id = tabs_.value(index))
        return QAccessible::accessibleInterface(id);
    auto* tab = new TabAccessible(bar(), index);
    tabs_.insert(index, QAccessible::registerAccessibleInterface(tab));
    return tab;
}

int TabBarAccessible::indexOfChild(const QAccessibleInterface* child) const {
    // Another bar's tab is also a TabAccessible, so it counts only when its parent interface is
    // this one.
    if (const auto* tab = dynamic_cast<const TabAccessible*>(child))
        return tab->parent() == this ? tab->index() : -1;
    const int index = QAccessibleWidget::indexOfChild(child);
    // Widget children are numbered after the tabs.
    return index < 0 ? -1 : bar()->count() + index;
}

// The keyboard's place in the row is its visible tab.
QAccessibleInterface* TabBarAccessible::focusChild() const {
    // No focus child unless the bar has focus and a current tab.
    if (!bar()->hasFocus() || bar()->currentIndex() < 0)
        return nullptr;
    return child(bar()->currentIndex());
}

QAccessibleInterface* TabBarAccessible::childAt(int x, int y) const {
    // x and y are screen coordinates; each tab is tested in the bar's coordinates, the first hit
    // winning, then the widget children.
    const QPoint point = bar()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < bar()->count(); ++index) {
        if (bar()->tabRect(index).contains(point))
            return child(index);
    }
    return QAccessibleWidget::childAt(x, y);
}
