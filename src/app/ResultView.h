#pragma once

#include "LineList.h"

#include <QAbstractScrollArea>
#include <memory>
#include <vector>

class QTextLayout;

// The read-only result area. Holds its text as one string with an index of line starts and lays
// out only the lines on screen, so a listing of a million entries shows at once. Long lines wrap
// at the area's width; the vertical scroll bar moves by lines, the wheel and keys by rows. Mouse
// selection, Ctrl+A and Ctrl+C work as in a read-only text box.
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

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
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

    qsizetype lineStart(int line) const { return lineStarts_[static_cast<std::size_t>(line)]; }
    std::unique_ptr<QTextLayout> layoutLine(int line) const;
    int rowHeight() const;
    std::vector<PlacedLine> placeVisibleLines() const;
    qsizetype positionAt(const QPoint& point) const;
    void scrollRows(int rows);
    void setTop(int line, int row);
    void refreshScrollRange();
    void scheduleScrollRange();
    void syncScrollBar();
    void textChanged();

    std::unique_ptr<AreaLines> lines_;
    // The text as the items were given, shared with whoever made them (a listing is one item
    // of tens of megabytes), each with the line break that follows it.
    struct Piece {
        QString text;
        qsizetype start; // offset of the piece in the whole text
        bool breakAfter; // followed by "\r\n"
    };
    void addPiece(const QString& text, bool breakAfter);
    QString textBetween(qsizetype from, qsizetype to) const;
    QChar charAt(qsizetype at) const;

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

    qsizetype anchor_ = 0;
    qsizetype cursor_ = 0;
    bool selecting_ = false;
};
