#pragma once

#include "LineList.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QTextLayout;

// The read-only result area. Holds its text as one string with an index of line starts and lays
// out only the lines on screen, so a listing of a million entries shows at once. Long lines wrap
// at the area's width; the vertical scroll bar moves by lines, the wheel by rows. A caret moves
// with the arrows, Home/End and the Page keys, and selects with Shift held, as in a read-only
// text box; so do the mouse, Ctrl+A and Ctrl+C. Assistive technology reads the text through
// ResultViewAccessible, which asks for pieces of it by offset.
class ResultView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit ResultView(QWidget* parent = nullptr);
    ~ResultView() override;

    // The area's lines as the engine's output list: Clear empties the area, Add appends the item
    // followed by a line break ("\r\n").
    LineList& Lines();

    // The whole text: the added items in order, each followed by "\r\n".
    QString text() const { return textBetween(0, size_); }
    void setText(const QString& text);
    void clear();
    void appendItem(const QString& item);

    // Visible lines: parts of the text between line breaks, the empty one after the last included.
    int lineCount() const { return static_cast<int>(lineStarts_.size()); }
    QString lineText(int line) const;
    // The rows a line takes, wrapped at the area's width.
    int rowCount(int line) const;
    // The first line at the top of the area.
    int firstVisibleLine() const { return firstLine_; }

    QString selectedText() const;
    void selectAll();
    void copy() const;

    // Offsets count UTF-16 code units of text(); a line break is "\r\n" (an item's own line
    // breaks may be a bare "\n").
    qsizetype characterCount() const { return size_; }
    QString textBetween(qsizetype from, qsizetype to) const;
    // The line holding the offset, and where a line starts and where its text ends (before its
    // line break).
    int lineAt(qsizetype offset) const;
    qsizetype lineStart(int line) const { return lineStarts_[static_cast<std::size_t>(line)]; }
    qsizetype lineEnd(int line) const;

    // The caret and the other end of the selection; they are equal when nothing is selected.
    qsizetype cursorPosition() const { return cursor_; }
    qsizetype anchorPosition() const { return anchor_; }
    // Selects from the anchor to the caret and scrolls the caret into view.
    void setSelection(qsizetype anchor, qsizetype cursor);
    void ensureVisible(qsizetype offset);
    // Where a character is drawn, in the viewport's coordinates; empty when it is off screen.
    QRect characterRect(qsizetype offset) const;
    // The offset under a point of the viewport, or -1 outside the text.
    qsizetype offsetAt(const QPoint& point) const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    class AreaLines;
    struct PlacedLine {
        int line;
        int top;
        std::unique_ptr<QTextLayout> layout;
    };

    // A row of the wrapped text: a line and the row within it.
    struct RowPosition {
        int line;
        int row;
    };
    std::unique_ptr<QTextLayout> layoutLine(int line) const;
    int rowHeight() const;
    std::vector<PlacedLine> placeVisibleLines() const;
    qsizetype positionAt(const QPoint& point) const;
    RowPosition stepRows(RowPosition from, int rows) const;
    RowPosition rowOf(qsizetype offset) const;
    bool rowIsVisible(RowPosition position) const;
    void scrollRows(int rows);
    // Keyboard movements of the caret; each returns the new caret offset.
    qsizetype positionOnRow(qsizetype from, int rows);
    qsizetype startOfRow(qsizetype at, bool end) const;
    qsizetype nextCharacter(qsizetype at, int direction) const;
    qsizetype nextWord(qsizetype at, int direction) const;
    void moveCaret(qsizetype to, bool extend);
    void selectionChanged();
    void restartBlink();
    void setTop(int line, int row);
    void refreshScrollRange();
    void scheduleScrollRange();
    void syncScrollBar();
    void textChanged();
    void repaintChangedText();
    // Where the placed lines end, below the area's top.
    int bottomOf(const std::vector<PlacedLine>& placed) const;

    std::unique_ptr<AreaLines> lines_;
    // The text as the items were given, shared with whoever made them (a listing is one item
    // of tens of megabytes), each with the line break that follows it.
    struct Piece {
        QString text;
        qsizetype start; // offset of the piece in the whole text
        bool breakAfter; // followed by "\r\n"
    };
    void addPiece(const QString& text, bool breakAfter);
    QChar charAt(qsizetype at) const;
    void announceRemoved(qsizetype from, const QString& text);
    void announceInserted(qsizetype at, const QString& text);

    std::vector<Piece> pieces_;
    qsizetype size_ = 0;
    std::vector<qsizetype> lineStarts_{0};

    // What is at the top of the area: a line and the row of its wrapped text.
    int firstLine_ = 0;
    int firstRow_ = 0;
    // The furthest top that still fills the area.
    int lastTopLine_ = 0;
    int lastTopRow_ = 0;
    bool rangePending_ = false;
    // A change of text repaints only the rows that held text or will: the area shows what lies
    // behind it, which would be painted again too. Unknown (the whole area) until a first paint.
    int paintedBottom_ = std::numeric_limits<int>::max();
    bool textRepaintPending_ = false;

    qsizetype anchor_ = 0;
    qsizetype cursor_ = 0;
    bool selecting_ = false;
    // The caret's x while it moves up and down, so that it comes back to the same column.
    std::optional<qreal> caretX_;
    QBasicTimer blink_;
    bool caretShown_ = false;
    bool selectionAnnounced_ = false;
};
