#pragma once

#include <QAccessibleWidget>
#include <QHash>

class WordMap;

// The word map as assistive technology sees it: a named list whose items are the bars in reading
// order, each named by its piece and described by its meaning. Items are made when asked for,
// so a word with thousands of bars costs nothing until a reader walks them.
class WordMapAccessible : public QAccessibleWidget {
  public:
    explicit WordMapAccessible(WordMap* map);
    ~WordMapAccessible() override;

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* focusChild() const override;

    WordMap* map() const;
    // Items of an earlier word stop answering once the bars change.
    void forgetBars();

  private:
    mutable QHash<int, QAccessible::Id> bars_;
};
