#pragma once

#include <QAccessibleWidget>

class ResultView;

// The result area as assistive technology sees it: read-only, multi-line text with a caret and a
// selection. Every query asks the area for just the piece it needs (a character, a word, a
// line), so that reading a listing of a million entries costs no more than reading one word.
// Lines are the text's own lines, each with its line break; words and sentences are found within
// their line.
class ResultViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ResultViewAccessible(ResultView* view);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    // The area's scroll bar and viewport are its own business, not separate controls.
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

  private:
    ResultView* view() const;
    // The piece of the given kind that holds the offset, as [first, second).
    std::pair<qsizetype, qsizetype> segmentAt(qsizetype offset, QAccessible::TextBoundaryType type) const;
    QString segment(std::pair<qsizetype, qsizetype> bounds, int* startOffset, int* endOffset) const;
};
