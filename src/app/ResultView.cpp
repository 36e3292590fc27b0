#include "ResultView.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {
constexpr int textMargin = 2; // pixels between the area's left and right edges and the text
constexpr int wheelRows = 3;  // rows per wheel notch, as text boxes usually scroll
} // namespace

// The area seen as the engine's output list.
class ResultView::AreaLines : public LineList {
  public:
    explicit AreaLines(ResultView& view) : view_(view) {}
    void Clear() override { view_.clear(); }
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
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value != firstLine_)
            setTop(value, 0);
    });
}

ResultView::~ResultView() = default;

LineList& ResultView::Lines() {
    return *lines_;
}

void ResultView::setText(const QString& text) {
    pieces_.clear();
    size_ = 0;
    lineStarts_.assign(1, 0);
    if (!text.isEmpty())
        addPiece(text, false);
    firstLine_ = firstRow_ = 0;
    textChanged();
}

void ResultView::clear() {
    setText(QString());
}

void ResultView::appendItem(const QString& item) {
    addPiece(item, true);
    textChanged();
}

void ResultView::addPiece(const QString& text, bool breakAfter) {
    const qsizetype start = size_;
    pieces_.push_back({text, start, breakAfter});
    const QStringView view(text);
    for (qsizetype at = view.indexOf(u'\n'); at >= 0; at = view.indexOf(u'\n', at + 1))
        lineStarts_.push_back(start + at + 1);
    size_ += text.size();
    if (breakAfter) {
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
        if (a == piece->start && b == textEnd && between.isEmpty() && to <= textEnd)
            return piece->text; // the whole piece: shared, not copied
        if (b > a)
            between += QStringView(piece->text).mid(a - piece->start, b - a);
        if (piece->breakAfter) {
            const QStringView lineBreak = u"\r\n";
            const qsizetype c = std::max(from, textEnd);
            const qsizetype d = std::min(to, textEnd + 2);
            if (d > c)
                between += lineBreak.mid(c - textEnd, d - c);
        }
    }
    return between;
}

QChar ResultView::charAt(qsizetype at) const {
    return at >= 0 && at < size_ ? textBetween(at, at + 1).front() : QChar();
}

QString ResultView::lineText(int line) const {
    const qsizetype start = lineStart(line);
    const qsizetype end = line + 1 < lineCount() ? lineStart(line + 1) - 1 : size_;
    QString text = textBetween(start, end);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return text;
}

void ResultView::textChanged() {
    anchor_ = std::min(anchor_, size_);
    cursor_ = std::min(cursor_, size_);
    if (size_ == 0)
        anchor_ = cursor_ = 0;
    scheduleScrollRange();
    viewport()->update();
}

QString ResultView::selectedText() const {
    const qsizetype from = std::min(anchor_, cursor_);
    const qsizetype to = std::max(anchor_, cursor_);
    QString selected = textBetween(from, to);
    selected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return selected;
}

void ResultView::selectAll() {
    anchor_ = 0;
    cursor_ = size_;
    viewport()->update();
}

void ResultView::copy() const {
    if (anchor_ != cursor_)
        QGuiApplication::clipboard()->setText(selectedText());
}

// --- layout of the lines on screen ---

int ResultView::rowHeight() const {
    return std::max(1, fontMetrics().lineSpacing());
}

std::unique_ptr<QTextLayout> ResultView::layoutLine(int line) const {
    auto layout = std::make_unique<QTextLayout>(lineText(line), font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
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
    return std::max(1, layoutLine(line)->lineCount());
}

std::vector<ResultView::PlacedLine> ResultView::placeVisibleLines() const {
    std::vector<PlacedLine> placed;
    const int height = rowHeight();
    int top = -firstRow_ * height;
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
    const int visibleRows = std::max(1, viewport()->height() / rowHeight());
    // Walk back from the end until the last lines fill the area: only those need a layout.
    lastTopLine_ = 0;
    lastTopRow_ = 0;
    int rows = 0;
    for (int line = lineCount() - 1; line >= 0; --line) {
        rows += rowCount(line);
        if (rows >= visibleRows) {
            lastTopLine_ = line;
            lastTopRow_ = rows - visibleRows;
            break;
        }
    }
    QScrollBar* bar = verticalScrollBar();
    const QSignalBlocker block(bar);
    bar->setRange(0, lastTopLine_);
    bar->setPageStep(visibleRows);
    bar->setSingleStep(1);
    setTop(firstLine_, firstRow_);
}

void ResultView::setTop(int line, int row) {
    if (rangePending_)
        refreshScrollRange();
    line = std::clamp(line, 0, std::max(0, lineCount() - 1));
    row = std::max(0, row);
    if (line > lastTopLine_ || (line == lastTopLine_ && row > lastTopRow_)) {
        line = lastTopLine_;
        row = lastTopRow_;
    }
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
    verticalScrollBar()->setValue(firstLine_);
}

void ResultView::scrollRows(int rows) {
    if (rangePending_)
        refreshScrollRange();
    int line = firstLine_;
    int row = firstRow_;
    for (; rows > 0; --rows) {
        if (line > lastTopLine_ || (line == lastTopLine_ && row >= lastTopRow_))
            break;
        if (row + 1 < rowCount(line))
            ++row;
        else {
            ++line;
            row = 0;
        }
    }
    for (; rows < 0; ++rows) {
        if (row > 0)
            --row;
        else if (line > 0)
            row = rowCount(--line) - 1;
        else
            break;
    }
    setTop(line, row);
}

qsizetype ResultView::positionAt(const QPoint& point) const {
    const std::vector<PlacedLine> placed = placeVisibleLines();
    if (placed.empty())
        return 0;
    if (point.y() < std::max(0, placed.front().top))
        return lineStart(placed.front().line);
    const int height = rowHeight();
    for (const PlacedLine& p : placed) {
        const int rows = std::max(1, p.layout->lineCount());
        if (point.y() >= p.top + rows * height)
            continue;
        if (p.layout->lineCount() == 0)
            return lineStart(p.line);
        const int row = std::clamp((point.y() - p.top) / height, 0, rows - 1);
        const QTextLine textLine = p.layout->lineAt(row);
        return lineStart(p.line) + textLine.xToCursor(point.x() - textMargin);
    }
    const PlacedLine& last = placed.back();
    return lineStart(last.line) + lineText(last.line).size();
}

// --- events ---

void ResultView::paintEvent(QPaintEvent*) {
    if (rangePending_)
        refreshScrollRange();
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::WindowText));
    const qsizetype selFrom = std::min(anchor_, cursor_);
    const qsizetype selTo = std::max(anchor_, cursor_);
    QTextCharFormat selectedFormat;
    selectedFormat.setBackground(palette().brush(QPalette::Highlight));
    selectedFormat.setForeground(palette().brush(QPalette::HighlightedText));
    for (const PlacedLine& p : placeVisibleLines()) {
        QList<QTextLayout::FormatRange> selections;
        const qsizetype start = lineStart(p.line);
        const qsizetype end = start + p.layout->text().size();
        if (selTo > start && selFrom < end) {
            const qsizetype from = std::max(selFrom, start) - start;
            const qsizetype to = std::min(selTo, end) - start;
            selections.append({static_cast<int>(from), static_cast<int>(to - from), selectedFormat});
        }
        p.layout->draw(&painter, QPointF(textMargin, p.top), selections);
    }
}

void ResultView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    refreshScrollRange();
}

void ResultView::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        scheduleScrollRange();
        viewport()->update();
    }
}

void ResultView::wheelEvent(QWheelEvent* event) {
    const int notches = event->angleDelta().y() / 120;
    if (notches == 0) {
        event->ignore();
        return;
    }
    scrollRows(-notches * wheelRows);
    event->accept();
}

void ResultView::keyPressEvent(QKeyEvent* event) {
    if (rangePending_)
        refreshScrollRange(); // the end of the text may have moved since the last paint
    const int pageRows = std::max(1, viewport()->height() / rowHeight() - 1);
    if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->key() == Qt::Key_Up)
        scrollRows(-1);
    else if (event->key() == Qt::Key_Down)
        scrollRows(1);
    else if (event->key() == Qt::Key_PageUp)
        scrollRows(-pageRows);
    else if (event->key() == Qt::Key_PageDown)
        scrollRows(pageRows);
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        setTop(0, 0);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        setTop(lastTopLine_, lastTopRow_);
    else {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ResultView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const qsizetype at = positionAt(event->position().toPoint());
    if (!event->modifiers().testFlag(Qt::ShiftModifier))
        anchor_ = at;
    cursor_ = at;
    selecting_ = true;
    viewport()->update();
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
    viewport()->update();
}

void ResultView::mouseReleaseEvent(QMouseEvent* event) {
    if (!selecting_)
        return QAbstractScrollArea::mouseReleaseEvent(event);
    selecting_ = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && anchor_ != cursor_)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ResultView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const qsizetype at = positionAt(event->position().toPoint());
    auto isWordChar = [this](qsizetype i) { return charAt(i).isLetterOrNumber(); };
    qsizetype from = at;
    qsizetype to = at;
    while (isWordChar(from - 1))
        --from;
    while (isWordChar(to))
        ++to;
    anchor_ = from;
    cursor_ = to;
    viewport()->update();
}

void ResultView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    QAction* copyAction = menu.addAction(tr("Копировать"), this, &ResultView::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(anchor_ != cursor_);
    QAction* allAction = menu.addAction(tr("Выделить все"), this, &ResultView::selectAll);
    allAction->setShortcut(QKeySequence::SelectAll);
    menu.exec(event->globalPos());
}
