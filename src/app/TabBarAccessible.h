#pragma once

#include <QAccessibleWidget>
#include <QHash>

class QTabBar;

// The page control's tab row as assistive technology reads it: a list of page tabs, named as Qt
// names it by the visible tab. Each tab is named by its caption, the visible one is marked
// selected, and the press action turns to it as a click would; the row's scroll buttons follow
// the tabs. Qt's own row marks no tab selected, so a screen reader could not tell which
// dictionary answers, and when the visible tab changed Qt announced the new one as not selected.
class TabBarAccessible : public QAccessibleWidget {
  public:
    explicit TabBarAccessible(QTabBar* bar);
    ~TabBarAccessible() override;

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

  private:
    QTabBar* bar() const;

    // The tabs' interfaces by index, made when first asked for and kept by Qt's registry.
    mutable QHash<int, QAccessible::Id> tabs_;
};
