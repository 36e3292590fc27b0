/*
 * Shows the engine's output as a read-only, selectable text area. The text is kept as a list of
 * appended pieces, not one string, so a listing of a million lines is added without copying. Each
 * piece records its start offset, and an item added through the line list gets a CR LF after it
 * that exists only as offsets. A table of line starts indexes every line across pieces. Only the
 * lines in view are laid out, each wrapped by a QTextLayout of its own. The scroll position is a
 * first line plus a wrapped row within it, while the scroll bar counts lines.
 */
#include "ResultView.h"

#include "Compiler.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <bit>
#include <limits>

#if VYAZ_SSE2
#include <emmintrin.h>
#endif

namespace {
constexpr int textMargin = 2; // pixels between the area's left and right edges and the text
constexpr int wheelRows = 3;  // rows per wheel notch, as text boxes usually scroll
// A change notice to assistive technology carries the changed text up to this length: a word's
// analysis fits whole, while a listing of a million entries is not sent over the bus, only its start.
constexpr qsizetype announcedCharacters = 65536;

// Accessibility events take int offsets, so an offset past INT_MAX is clamped to it.
int toInt(qsizetype offset) {
    return static_cast<int>(std::min<qsizetype>(offset, std::numeric_limits<int>::max()));
}

// Appends `start` + 1 + the place of each LF in `text`. A listing has a million lines of a few
// dozen units: they are looked through eight units at a time, not with a search call per line.
void addLineStarts(QStringView text, qsizetype start, std::vector<qsizetype>& starts) {
    const char16_t* const units = text.utf16();
    // Room for as many lines as the text's start suggests, and a tenth more, so that a listing's
    // starts do not move to a list twice the size some twenty times on their way.
    constexpr qsizetype kSample = 65536;
    // Only texts over 262144 units are sampled. Example: 2000 LFs in the first 65536 units of a
    // 1,000,000-unit text reserve 2000 × 15 × 11 / 10 = 33000 more starts, since 1,000,000 / 65536
    // truncates to 15.
    if (text.size() > 4 * kSample) {
        const auto sampled = static_cast<std::size_t>(std::count(units, units + kSample, u'\n'));
        starts.reserve(starts.size() + sampled * static_cast<std::size_t>(text.size() / kSample) * 11 / 10);
    }
    qsizetype at = 0;
#if VYAZ_SSE2
    for (; at + 8 <= text.size(); at += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + at));
        // Two bits of the mask for each unit that is an LF.
        auto breaks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(eight, _mm_set1_epi16(u'\n'))));
        // A 16-bit compare turns an LF lane into 0xFFFF, which sets two adjacent mask bits, so
        // each pass clears the lowest set bit twice. Example: an LF at unit 3 sets bits 6 and 7;
        // countr_zero gives 6, and 6 / 2 = 3, so start + at + 4 is pushed.
        for (; breaks != 0; breaks &= breaks - 1, breaks &= breaks - 1)
            starts.push_back(start + at + std::countr_zero(breaks) / 2 + 1);
    }
#endif
    // The last fewer-than-eight units, or the whole text when SSE2 is not compiled in.
    for (; at < text.size(); ++at) {
        if (units[at] == u'\n')
            starts.push_back(start + at + 1);
    }
}
} // namespace

// The area seen as the engine's output list.
class ResultView::AreaLines : public LineList {
  public:
    explicit AreaLines(ResultView& view) : view_(view) {}
    // Goes through clear(), so the removal is announced to assistive technology like any other.
    void Clear() override { view_.clear(); }
    // Each engine item becomes a piece of its own followed by a line break.
    void Add(const QString& item) override { view_.appendItem(item); }

  private:
    ResultView& view_;
};

ResultView::ResultView(QWidget* parent)
    : QAbstractScrollArea(parent), lines_(std::make_unique<AreaLines>(*this)) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    // The area shows its parent's background, like a borderless memo.
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::IBeamCursor);
    // The user's dragging puts that line's first row at the top. Values set from code are blocked
    // in syncScrollBar, and an unchanged value keeps the current row.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != firstLine_)
            setTop(value, 0);
    });
}

// Defined here, where AreaLines is a complete type, as the unique_ptr holding it requires.
ResultView::~ResultView() = default;

LineList& ResultView::Lines() {
    return *lines_;
}

void ResultView::setText(const QString& text) {
    // The removal is announced from the old pieces, before they are dropped.
    if (size_ > 0)
        announceRemoved(0, textBetween(0, std::min(size_, announcedCharacters)));
    pieces_.clear();
    size_ = 0;
    // One start at 0 always stays, so an empty text still has one empty line.
    lineStarts_.assign(1, 0);
    if (!text.isEmpty())
        addPiece(text, false);
    firstLine_ = firstRow_ = 0;
    textChanged();
    if (!text.isEmpty())
        announceInserted(0, text.left(announcedCharacters));
}

void ResultView::clear() {
    setText(QString());
}

// The item's break is included in the notice only when item and break fit together. Example: a
// 65534-unit item is announced with its CR LF (65536 units), while a longer one is cut to 65536
// units with no break.
void ResultView::appendItem(const QString& item) {
    const qsizetype start = size_;
    addPiece(item, true);
    textChanged();
    announceInserted(start, item.size() + 2 <= announcedCharacters ? item + QStringLiteral("\r\n")
                                                                   : item.left(announcedCharacters));
}

void ResultView::announceRemoved(qsizetype from, const QString& text) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextRemoveEvent event(this, toInt(from), text);
    QAccessible::updateAccessibility(&event);
}

void ResultView::announceInserted(qsizetype at, const QString& text) {
    if (!QAccessible::isActive())
        return;
    QAccessibleTextInsertEvent event(this, toInt(at), text);
    QAccessible::updateAccessibility(&event);
}

void ResultView::addPiece(const QString& text, bool breakAfter) {
    const qsizetype start = size_;
    // Pieces stay in ascending start order; textBetween's binary search relies on it.
    pieces_.push_back({text, start, breakAfter});
    addLineStarts(text, start, lineStarts_);
    size_ += text.size();
    if (breakAfter) {
        // The CR LF is counted in the size but never stored. Example: appending "ab" to an empty
        // area gives a piece at 0, a size of 4 and line starts {0, 4}.
        size_ += 2;
        lineStarts_.push_back(size_);
    }
}

QString ResultView::textBetween(qsizetype from, qsizetype to) const {
    QString between;
    // The piece that holds `from`: the last one that starts at or before it.
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), from,
                                  [](qsizetype at, const Piece& p) { return at < p.start; });
    if (piece != pieces_.begin())
        --piece;
    for (; piece != pieces_.end() && piece->start < to; ++piece) {
        const qsizetype textEnd = piece->start + piece->text.size();
        const qsizetype a = std::max(from, piece->start);
        const qsizetype b = std::min(to, textEnd);
        // The requested range is exactly this piece's text and nothing came before it.
        if (a == piece->start && b == textEnd && between.isEmpty() && to <= textEnd)
            return piece->text; // the whole piece: shared, not copied
        if (b > a)
            between += QStringView(piece->text).mid(a - piece->start, b - a);
        if (piece->breakAfter) {
            const QStringView lineBreak = u"\r\n";
            // The range's overlap with the two break units just after the piece's text. Example:
            // pieces "ab" at 0 and "cd" at 4, both with breaks, give "b\r\nc" for textBetween(1,
            // 5).
            const qsizetype c = std::max(from, textEnd);
            const qsizetype d = std::min(to, textEnd + 2);
            if (d > c)
                between += lineBreak.mid(c - textEnd, d - c);
        }
    }
    return between;
}

QChar ResultView::charAt(qsizetype at) const {
    // Outside the text a null QChar is returned; it is neither letter nor surrogate, so callers
    // that scan stop there.
    return at >= 0 && at < size_ ? textBetween(at, at + 1).front() : QChar();
}

qsizetype ResultView::lineEnd(int line) const {
    const qsizetype start = lineStart(line);
    qsizetype end = line + 1 < lineCount() ? lineStart(line + 1) - 1 : size_;
    if (end > start && charAt(end - 1) == u'\r')
        --end;
    return end;
}

int ResultView::lineAt(qsizetype offset) const {
    const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
    return std::max(0, static_cast<int>(after - lineStarts_.begin()) - 1);
}

QString ResultView::lineText(int line) const {
    return textBetween(lineStart(line), lineEnd(line));
}

void ResultView::textChanged() {
    // The selection is clamped into the new text, so a shortened text never leaves it pointing
    // past the end.
    anchor_ = std::min(anchor_, size_);
    cursor_ = std::min(cursor_, size_);
    if (size_ == 0)
        anchor_ = cursor_ = 0;
    scheduleScrollRange();
    // Once for all the items of one change, when they are all there.
    if (!textRepaintPending_) {
        textRepaintPending_ = true;
        QMetaObject::invokeMethod(
            this, [this] { repaintChangedText(); }, Qt::QueuedConnection);
    }
}

void ResultView::repaintChangedText() {
    textRepaintPending_ = false;
    // A row more, for the caret on a row of its own after a final line break.
    const int bottom = std::max(paintedBottom_, bottomOf(placeVisibleLines()) + rowHeight());
    viewport()->update(0, 0, viewport()->width(), std::min(bottom, viewport()->height()));
}

int ResultView::bottomOf(const std::vector<PlacedLine>& placed) const {
    if (placed.empty())
        return 0;
    // A line without layout rows still takes one row.
    return placed.back().top + std::max(1, placed.back().layout->lineCount()) * rowHeight();
}

QString ResultView::selectedText() const {
    const qsizetype from = std::min(anchor_, cursor_);
    const qsizetype to = std::max(anchor_, cursor_);
    QString selected = textBetween(from, to);
    // The area's stored CR LF breaks reach the clipboard as plain LF.
    selected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return selected;
}

void ResultView::selectAll() {
    anchor_ = 0;
    cursor_ = size_;
    selectionChanged();
}

void ResultView::setSelection(qsizetype anchor, qsizetype cursor) {
    anchor_ = std::clamp<qsizetype>(anchor, 0, size_);
    cursor_ = std::clamp<qsizetype>(cursor, 0, size_);
    // The next vertical move takes its column from the new caret.
    caretX_.reset();
    ensureVisible(cursor_);
    selectionChanged();
}

void ResultView::selectionChanged() {
    restartBlink();
    viewport()->update();
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent caret(this, toInt(cursor_));
    QAccessible::updateAccessibility(&caret);
    const bool selected = anchor_ != cursor_;
    // A selection event is sent also when a selection has just vanished, so assistive technology
    // hears that it was cleared.
    if (selected || selectionAnnounced_) {
        QAccessibleTextSelectionEvent selection(this, toInt(std::min(anchor_, cursor_)),
                                                toInt(std::max(anchor_, cursor_)));
        QAccessible::updateAccessibility(&selection);
    }
    selectionAnnounced_ = selected;
}

void ResultView::copy() const {
    if (anchor_ != cursor_)
        QGuiApplication::clipboard()->setText(selectedText());
}

// --- layout of the lines on screen ---

int ResultView::rowHeight() const {
    // At least 1, since several places divide the viewport height by it.
    return std::max(1, fontMetrics().lineSpacing());
}

// A new layout is built on every call, and nothing is kept between calls. Rows are placed at
// multiples of the row height, measured from the line's own top.
std::unique_ptr<QTextLayout> ResultView::layoutLine(int line) const {
    auto layout = std::make_unique<QTextLayout>(lineText(line), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    // The text spans the width less a margin on each side, and never less than one pixel.
    const qreal width = std::max(1, viewport()->width() - 2 * textMargin);
    const int height = rowHeight();
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(width);
        textLine.setPosition(QPointF(0, row * height));
    }
    layout->endLayout();
    return layout;
}

int ResultView::rowCount(int line) const {
    // Lays the whole line out just to count its rows; an empty line counts as one.
    return std::max(1, layoutLine(line)->lineCount());
}

std::vector<ResultView::PlacedLine> ResultView::placeVisibleLines() const {
    std::vector<PlacedLine> placed;
    const int height = rowHeight();
    // The first line starts above the area by its hidden rows. Example: with firstRow_ 2 and rows
    // 16 high it starts at −32.
    int top = -firstRow_ * height;
    // Stops at the first line whose top is below the area, so only the lines in sight are laid
    // out.
    for (int line = firstLine_; line < lineCount() && top < viewport()->height(); ++line) {
        auto layout = layoutLine(line);
        const int rows = std::max(1, layout->lineCount());
        placed.push_back({line, top, std::move(layout)});
        top += rows * height;
    }
    return placed;
}

void ResultView::scheduleScrollRange() {
    if (rangePending_)
        return;
    rangePending_ = true;
    QMetaObject::invokeMethod(
        this, [this] { refreshScrollRange(); }, Qt::QueuedConnection);
}

void ResultView::refreshScrollRange() {
    rangePending_ = false;
    // Rows in view are the viewport height divided by the row height, at least 1.
    const int visibleRows = std::max(1, viewport()->height() / rowHeight());
    // Walk back from the end until the last lines fill the area: only those need a layout.
    lastTopLine_ = 0;
    lastTopRow_ = 0;
    int rows = 0;
    for (int line = lineCount() - 1; line >= 0; --line) {
        rows += rowCount(line);
        // The furthest top: the line and row from which the last row of text sits at the bottom.
        // Example: 10 rows in view and last lines of 3, 4 and 5 rows walking back give totals 3,
        // 7, 12, so the top is the 5-row line at row 2. A text shorter than the area leaves 0, 0.
        if (rows >= visibleRows) {
            lastTopLine_ = line;
            lastTopRow_ = rows - visibleRows;
            break;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    // Blocked, so a value clamped by the new range does not reach the valueChanged handler and
    // reset the row.
    const QSignalBlocker block(bar);
    bar->setRange(0, lastTopLine_);
    bar->setPageStep(visibleRows);
    bar->setSingleStep(1);
    // Re-clamps the current top into the new range.
    setTop(firstLine_, firstRow_);
}

void ResultView::setTop(int line, int row) {
    if (rangePending_)
        refreshScrollRange();
    line = std::clamp(line, 0, std::max(0, lineCount() - 1));
    row = std::max(0, row);
    // A top beyond the furthest top is pulled back to it.
    if (line > lastTopLine_ || (line == lastTopLine_ && row > lastTopRow_)) {
        line = lastTopLine_;
        row = lastTopRow_;
    }
    // A row of 0 is always valid, so a layout is needed only for a later row.
    if (row > 0)
        row = std::min(row, rowCount(line) - 1);
    if (line == firstLine_ && row == firstRow_)
        return syncScrollBar();
    firstLine_ = line;
    firstRow_ = row;
    syncScrollBar();
    viewport()->update();
}

void ResultView::syncScrollBar() {
    const QSignalBlocker block(verticalScrollBar());
    // Blocked, so the handler does not move the top back to row 0 of this line.
    verticalScrollBar()->setValue(firstLine_);
}

// Walks one row at a time across line boundaries, laying out each line it crosses, and stops at
// the first or last row of the text.
ResultView::RowPosition ResultView::stepRows(RowPosition at, int rows) const {
    for (; rows > 0; --rows) {
        if (at.row + 1 < rowCount(at.line))
            ++at.row;
        else if (at.line + 1 < lineCount())
            at = {at.line + 1, 0};
        else
            break;
    }
    for (; rows < 0; ++rows) {
        if (at.row > 0)
            --at.row;
        else if (at.line > 0)
            at = {at.line - 1, rowCount(at.line - 1) - 1};
        else
            break;
    }
    return at;
}

void ResultView::scrollRows(int rows) {
    if (rangePending_)
        refreshScrollRange();
    // Never past the furthest top: stepping stops there instead of walking to the end.
    RowPosition at{firstLine_, firstRow_};
    // Forward scrolling stops at the furthest top; backward scrolling may go down to the first
    // row.
    for (; rows > 0; --rows) {
        if (at.line > lastTopLine_ || (at.line == lastTopLine_ && at.row >= lastTopRow_))
            break;
        at = stepRows(at, 1);
    }
    if (rows < 0)
        at = stepRows(at, rows);
    setTop(at.line, at.row);
}

ResultView::RowPosition ResultView::rowOf(qsizetype offset) const {
    const int line = lineAt(offset);
    const auto layout = layoutLine(line);
    const QTextLine row = layout->lineForTextPosition(static_cast<int>(offset - lineStart(line)));
    // An invalid row, as from a line with no layout rows, counts as row 0.
    return {line, row.isValid() ? row.lineNumber() : 0};
}

bool ResultView::rowIsVisible(RowPosition at) const {
    if (at.line < firstLine_ || (at.line == firstLine_ && at.row < firstRow_))
        return false;
    const int visibleRows = std::max(1, viewport()->height() / rowHeight());
    // Every line takes a row at least, so a line far below the top is out of sight at once.
    if (at.line - firstLine_ >= visibleRows)
        return false;
    // Starts below zero by the top line's hidden rows, then adds the rows of each line before the
    // target.
    int rows = -firstRow_;
    for (int line = firstLine_; line < at.line; ++line)
        rows += rowCount(line);
    return rows + at.row < visibleRows;
}

void ResultView::ensureVisible(qsizetype offset) {
    if (rangePending_)
        refreshScrollRange();
    const RowPosition at = rowOf(offset);
    if (rowIsVisible(at))
        return;
    // A position above the top becomes the top.
    if (at.line < firstLine_ || (at.line == firstLine_ && at.row < firstRow_))
        return setTop(at.line, at.row);
    const int visibleRows = std::max(1, viewport()->height() / rowHeight());
    // A position below the area becomes the bottom row. Example: with 10 rows in view the top is
    // moved 9 rows above it.
    const RowPosition top = stepRows(at, -(visibleRows - 1));
    setTop(top.line, top.row);
}

QRect ResultView::characterRect(qsizetype offset) const {
    const int line = lineAt(offset);
    // Only lines in view are searched, so an offset out of sight gives an empty QRect.
    for (const PlacedLine& p : placeVisibleLines()) {
        if (p.line != line)
            continue;
        const int column = static_cast<int>(offset - lineStart(line));
        const QTextLine row = p.layout->lineForTextPosition(column);
        if (!row.isValid())
            return QRect(textMargin, p.top, 1, rowHeight());
        const qreal left = row.cursorToX(column);
        // At the end of the line there is no next character, so the box is one pixel wide. min and
        // abs keep right-to-left text boxes positive.
        const qreal right = column < p.layout->text().size() ? row.cursorToX(column + 1) : left + 1;
        return QRectF(textMargin + std::min(left, right), p.top + row.y(),
                      std::max<qreal>(1, std::abs(right - left)), rowHeight())
            .toAlignedRect();
    }
    return QRect();
}

qsizetype ResultView::offsetAt(const QPoint& point) const {
    // Points outside the viewport give −1 rather than the nearest position.
    return viewport()->rect().contains(point) ? positionAt(point) : -1;
}

// --- the caret ---

qsizetype ResultView::positionOnRow(qsizetype from, int rows) {
    const RowPosition at = rowOf(from);
    // The x of the first of several vertical moves is kept, so the caret returns to that column
    // after passing shorter rows. Horizontal moves reset it.
    if (!caretX_) {
        const auto layout = layoutLine(at.line);
        const QTextLine row = layout->lineAt(at.row);
        caretX_ = row.isValid() ? row.cursorToX(static_cast<int>(from - lineStart(at.line))) : 0;
    }
    const RowPosition target = stepRows(at, rows);
    if (target.line == at.line && target.row == at.row)
        return rows > 0 ? lineEnd(lineCount() - 1) : 0; // already on the first or last row
    const auto layout = layoutLine(target.line);
    const QTextLine row = layout->lineAt(target.row);
    if (!row.isValid())
        return lineStart(target.line);
    int column = row.xToCursor(*caretX_);
    // The end of a wrapped row is the start of the next one; stay on this row.
    const int rowEnd = row.textStart() + row.textLength();
    // On a wrapped row, rowEnd is drawn at the next row's start, so the column stops one short of
    // it.
    if (target.row + 1 < layout->lineCount() && column >= rowEnd)
        column = rowEnd - 1;
    return lineStart(target.line) + column;
}

qsizetype ResultView::startOfRow(qsizetype at, bool end) const {
    const RowPosition position = rowOf(at);
    const auto layout = layoutLine(position.line);
    const QTextLine row = layout->lineAt(position.row);
    if (!row.isValid())
        return lineStart(position.line);
    if (!end)
        return lineStart(position.line) + row.textStart();
    const bool lastRow = position.row + 1 >= layout->lineCount();
    // Same as for vertical moves: the end of a wrapped row other than the last is one before its
    // last offset. Example: a non-last row at 0 with 20 units ends at 19.
    return lineStart(position.line) + row.textStart() + row.textLength() - (lastRow ? 0 : 1);
}

qsizetype ResultView::nextCharacter(qsizetype at, int direction) const {
    const int line = lineAt(at);
    if (direction > 0) {
        // At the end of a line the caret jumps to the next line's start, passing the CR LF in one
        // step.
        if (at >= lineEnd(line))
            return line + 1 < lineCount() ? lineStart(line + 1) : at;
        // A character outside the basic plane is two code units and one step.
        return at + (charAt(at).isHighSurrogate() && at + 1 < lineEnd(line) ? 2 : 1);
    }
    if (at <= lineStart(line))
        return line > 0 ? lineEnd(line - 1) : 0;
    return at - (charAt(at - 1).isLowSurrogate() && at - 2 >= lineStart(line) ? 2 : 1);
}

qsizetype ResultView::nextWord(qsizetype at, int direction) const {
    const int line = lineAt(at);
    const qsizetype start = lineStart(line);
    // Across a line boundary a word step is a character step.
    if (direction > 0 && at >= lineEnd(line))
        return nextCharacter(at, 1);
    if (direction < 0 && at <= start)
        return nextCharacter(at, -1);
    const auto layout = layoutLine(line);
    const int column = static_cast<int>(at - start);
    // Within the line, QTextLayout's word boundaries decide where the step lands.
    return start + (direction > 0 ? layout->nextCursorPosition(column, QTextLayout::SkipWords)
                                  : layout->previousCursorPosition(column, QTextLayout::SkipWords));
}

void ResultView::moveCaret(qsizetype to, bool extend) {
    cursor_ = std::clamp<qsizetype>(to, 0, size_);
    // Without extend the selection collapses onto the caret; with it the anchor stays.
    if (!extend)
        anchor_ = cursor_;
    ensureVisible(cursor_);
    selectionChanged();
}

void ResultView::restartBlink() {
    // The caret shows at once after any change. While focused it then toggles every half flash
    // time, and a flash time of 0 leaves it steady.
    caretShown_ = true;
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    if (hasFocus() && flash > 0)
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

qsizetype ResultView::positionAt(const QPoint& point) const {
    const std::vector<PlacedLine> placed = placeVisibleLines();
    if (placed.empty())
        return 0;
    // The first line may begin above the area, so its top is taken as 0 at least.
    if (point.y() < std::max(0, placed.front().top))
        return lineStart(placed.front().line);
    const int height = rowHeight();
    for (const PlacedLine& p : placed) {
        const int rows = std::max(1, p.layout->lineCount());
        if (point.y() >= p.top + rows * height)
            continue;
        if (p.layout->lineCount() == 0)
            return lineStart(p.line);
        // A point in the line's last pixels still maps to its last row.
        const int row = std::clamp((point.y() - p.top) / height, 0, rows - 1);
        const QTextLine textLine = p.layout->lineAt(row);
        return lineStart(p.line) + textLine.xToCursor(point.x() - textMargin);
    }
    // A point below every laid-out line goes to the end of the last one in view.
    const PlacedLine& last = placed.back();
    return lineStart(last.line) + lineText(last.line).size();
}

// --- events ---

void ResultView::paintEvent(QPaintEvent*) {
    // The range must be current before the top is used to place lines.
    if (rangePending_)
        refreshScrollRange();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::WindowText));
    const qsizetype selFrom = std::min(anchor_, cursor_);
    const qsizetype selTo = std::max(anchor_, cursor_);
    QTextCharFormat selectedFormat;
    selectedFormat.setBackground(palette().brush(QPalette::Highlight));
    selectedFormat.setForeground(palette().brush(QPalette::HighlightedText));
    const std::vector<PlacedLine> placed = placeVisibleLines();
    // Kept, plus a row for the caret, so the next repaint after a text change covers what was
    // drawn here.
    paintedBottom_ = bottomOf(placed) + rowHeight();
    for (const PlacedLine& p : placed) {
        QList<QTextLayout::FormatRange> selections;
        const qsizetype start = lineStart(p.line);
        const qsizetype end = start + p.layout->text().size();
        // The selection is clipped to this line's text; the line break itself is never
        // highlighted.
        if (selTo > start && selFrom < end) {
            const qsizetype from = std::max(selFrom, start) - start;
            const qsizetype to = std::min(selTo, end) - start;
            selections.append({static_cast<int>(from), static_cast<int>(to - from), selectedFormat});
        }
        p.layout->draw(&painter, QPointF(textMargin, p.top), selections);
    }
    // The caret is drawn only while focused and in the visible half of its blink.
    if (hasFocus() && caretShown_) {
        const int caretLine = lineAt(cursor_);
        for (const PlacedLine& p : placed)
            if (p.line == caretLine)
                p.layout->drawCursor(&painter, QPointF(textMargin, p.top),
                                     static_cast<int>(cursor_ - lineStart(caretLine)));
    }
}

void ResultView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // Row counts depend on the width, so the range is rebuilt at once, not queued.
    refreshScrollRange();
}

void ResultView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A new font or style changes the row height and wrapping, so the range and the painting must
    // be redone.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        scheduleScrollRange();
        viewport()->update();
    }
}

void ResultView::wheelEvent(QWheelEvent* event) {
    // One notch is 120 units. A smaller delta, such as a touchpad's 60, gives 0, and the event is
    // passed on.
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        event->ignore();
        return;
    }
    // A forward turn (positive delta) scrolls toward the top.
    scrollRows(-notches * wheelRows);
    event->accept();
}

void ResultView::keyPressEvent(QKeyEvent* event) {
    if (rangePending_)
        refreshScrollRange(); // the end of the text may have moved since the last paint
    // A page is one row less than the rows in view, so one row stays in sight. Example: 160 pixels
    // of 16-pixel rows give 10 visible rows and a page of 9.
    const int pageRows = std::max(1, viewport()->height() / rowHeight() - 1);
    using Key = QKeySequence;
    bool extend = false;
    // A movement key, or the same key with Shift that selects as it moves.
    const auto is = [&](Key::StandardKey move, Key::StandardKey select) {
        // The Shift form is tested first, so `extend` records whether the key selects.
        extend = event->matches(select);
        return extend || event->matches(move);
    };
    std::optional<qsizetype> to;
    bool vertical = false;
    // Copy and select-all leave `to` empty, so the caret does not move.
    if (event->matches(Key::Copy))
        copy();
    else if (event->matches(Key::SelectAll))
        selectAll();
    else if (is(Key::MoveToNextChar, Key::SelectNextChar))
        to = nextCharacter(cursor_, 1);
    else if (is(Key::MoveToPreviousChar, Key::SelectPreviousChar))
        to = nextCharacter(cursor_, -1);
    else if (is(Key::MoveToNextWord, Key::SelectNextWord))
        to = nextWord(cursor_, 1);
    else if (is(Key::MoveToPreviousWord, Key::SelectPreviousWord))
        to = nextWord(cursor_, -1);
    else if ((vertical = is(Key::MoveToNextLine, Key::SelectNextLine)))
        to = positionOnRow(cursor_, 1);
    else if ((vertical = is(Key::MoveToPreviousLine, Key::SelectPreviousLine)))
        to = positionOnRow(cursor_, -1);
    else if ((vertical = is(Key::MoveToNextPage, Key::SelectNextPage))) {
        // The view moves by a page first, then the caret by the same number of rows.
        scrollRows(pageRows);
        to = positionOnRow(cursor_, pageRows);
    } else if ((vertical = is(Key::MoveToPreviousPage, Key::SelectPreviousPage))) {
        scrollRows(-pageRows);
        to = positionOnRow(cursor_, -pageRows);
    } else if (is(Key::MoveToStartOfLine, Key::SelectStartOfLine))
        to = startOfRow(cursor_, false);
    else if (is(Key::MoveToEndOfLine, Key::SelectEndOfLine))
        to = startOfRow(cursor_, true);
    else if (is(Key::MoveToStartOfDocument, Key::SelectStartOfDocument))
        to = 0;
    else if (is(Key::MoveToEndOfDocument, Key::SelectEndOfDocument))
        to = size_;
    else {
        // Keys the area does not handle go to the scroll area.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    if (to) {
        // Only vertical moves keep the remembered caret x.
        if (!vertical)
            caretX_.reset();
        moveCaret(*to, extend);
    }
    event->accept();
}

void ResultView::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Focus shows the caret at once and starts its blink.
    restartBlink();
    viewport()->update();
}

void ResultView::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    blink_.stop();
    viewport()->update();
}

void ResultView::timerEvent(QTimerEvent* event) {
    if (event->timerId() != blink_.timerId())
        return QAbstractScrollArea::timerEvent(event);
    // Each tick toggles the caret and repaints.
    caretShown_ = !caretShown_;
    viewport()->update();
}

void ResultView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const qsizetype at = positionAt(event->position().toPoint());
    // With Shift the old anchor stays, so the click extends the selection.
    if (!event->modifiers().testFlag(Qt::ShiftModifier))
        anchor_ = at;
    cursor_ = at;
    selecting_ = true;
    // Clicking also forgets the remembered column.
    caretX_.reset();
    selectionChanged();
}

void ResultView::mouseMoveEvent(QMouseEvent* event) {
    if (!selecting_)
        return QAbstractScrollArea::mouseMoveEvent(event);
    const QPoint point = event->position().toPoint();
    // Dragging past the top or bottom edge scrolls, so a selection can grow beyond the screen.
    if (point.y() < 0)
        scrollRows(-1);
    else if (point.y() >= viewport()->height())
        scrollRows(1);
    cursor_ = positionAt(point);
    selectionChanged();
}

void ResultView::mouseReleaseEvent(QMouseEvent* event) {
    if (!selecting_)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Where the system has a primary selection, a finished drag selection is put there as well.
    if (clipboard->supportsSelection() && anchor_ != cursor_)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ResultView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const qsizetype at = positionAt(event->position().toPoint());
    // Grows both ways over letters and digits from the click. A click beside no word gives an
    // empty selection there.
    auto isWordChar = [this](qsizetype i) { return charAt(i).isLetterOrNumber(); };
    qsizetype from = at;
    qsizetype to = at;
    while (isWordChar(from - 1))
        --from;
    while (isWordChar(to))
        ++to;
    anchor_ = from;
    cursor_ = to;
    selectionChanged();
}

void ResultView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("Копировать"), this, &ResultView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    // Copy is offered only when there is a selection. The shortcuts are labels; the keys
    // themselves are handled in keyPressEvent.
    copyAction->setEnabled(anchor_ != cursor_);
    QAction* allAction = menu.addAction(tr("Выделить все"), this, &ResultView::selectAll);
    allAction->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}
