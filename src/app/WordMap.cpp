/*
 * Draws a word as a row of letter cells with a bar under it for each analysis line, and handles
 * scrolling, hovering, the keyboard and accessibility for those bars. setAnalysis stores the word
 * and lines, takes the per-bar rows, per-letter coverage, longest piece and row count from
 * layOutWordMap, and builds byStart_, an index of the bars sorted by start. Painting and
 * hit-testing go through barsReaching, which uses that index to visit only the bars touching the
 * columns concerned. All geometry comes from the cell sizes set in measure() and from the scroll
 * bars' values, so the scroll range is refreshed after a new analysis, a resize or a font change.
 * The hovered bar and the current bar are kept apart; when both exist, the hovered one is marked.
 */
#include "WordMap.h"

#include <QAccessible>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <algorithm>
#include <cstdlib>

namespace {
// Pixels around the whole word. It is also added when a bar is scrolled into view, so the bar does
// not end flush with the edge.
constexpr int margin = 4;
// Space between the letters and the first row of bars.
constexpr int barsGap = 4;

// Text that reads well on a colour.
QColor textOn(const QColor& fill) {
    // QColor lightness runs from 0 to 255. A fill of lightness 100 gets white text, and one of 200
    // gets black.
    return fill.lightness() < 140 ? QColor(Qt::white) : QColor(Qt::black);
}

// Letters of the word shown around a piece in its tooltip, on each side.
constexpr qsizetype toolTipContext = 12;

// Escaping comes first so the inserted <br> tags stay markup. CRLF is replaced before a lone LF,
// because doing LF first would leave a stray "\r" before each <br>.
QString htmlLines(QStringView text) {
    QString escaped = text.toString().toHtmlEscaped();
    escaped.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return escaped;
}

// The tooltip of a bar: the word with the piece's letters marked (a long word cut to the letters
// around it), and under it the meaning, each of its own lines kept.
QString toolTipOf(const QString& word, const AnalysisLine& line) {
    // The shown part is at most toolTipContext letters on each side of the piece. For a 40-letter
    // word with a piece at 20 of length 3, from = 8 and to = 35, so both ends get an ellipsis. For
    // a 10-letter word with a piece at 2, the whole word is shown.
    const qsizetype from = std::max<qsizetype>(0, line.start - toolTipContext);
    const qsizetype to = std::min(word.size(), line.start + line.length + toolTipContext);
    const QStringView text(word);
    QString tip = QStringLiteral("<p style='white-space:pre-wrap'>");
    if (from > 0)
        tip += QStringLiteral("…");
    // Three slices: the letters before the piece, the piece itself in bold and underlined, and the
    // letters after it up to `to`.
    tip += htmlLines(text.sliced(from, line.start - from)) + QStringLiteral("<b><u>") +
           htmlLines(text.sliced(line.start, line.length)) + QStringLiteral("</u></b>") +
           htmlLines(text.sliced(line.start + line.length, to - line.start - line.length));
    if (to < word.size())
        tip += QStringLiteral("…");
    return tip + QStringLiteral("<br>") + htmlLines(line.meaning()) + QStringLiteral("</p>");
}
} // namespace

// Mouse tracking on the viewport makes mouseMoveEvent arrive without a button held, which hovering
// needs. measure() sets the cell sizes from the starting font before anything is painted.
WordMap::WordMap(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setMouseTracking(true);
    measure();
}

WordMap::~WordMap() = default;

// Every earlier bar index is dropped: current_ and hovered_ return to -1 and barsChanged is
// emitted. The word starts scrolled to its beginning, and screen readers are told the children
// were reordered.
void WordMap::setAnalysis(const QString& word, std::vector<AnalysisLine> lines) {
    word_ = word;
    lines_ = std::move(lines);
    std::vector<PiecePlace> places;
    places.reserve(lines_.size());
    wholeWordBar_ = -1;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        places.push_back({lines_[i].start, lines_[i].length});
        // Only the first line spanning the whole word is noted. barsReaching adds it for every
        // column without searching for it.
        if (lines_[i].length == word_.size() && wholeWordBar_ < 0)
            wholeWordBar_ = static_cast<int>(i);
    }
    // layout_ supplies what is used below: a row per bar, a covered flag per letter, longestPiece
    // and rowCount.
    layout_ = layOutWordMap(places, word_.size());
    byStart_.resize(lines_.size());
    for (std::size_t i = 0; i < byStart_.size(); ++i)
        byStart_[i] = static_cast<int>(i);
    // The sort is stable, so bars with equal starts keep the lines' order. barsStartingIn
    // binary-searches this order.
    std::stable_sort(byStart_.begin(), byStart_.end(),
                     [this](int a, int b) { return line(a).start < line(b).start; });
    current_ = -1;
    hovered_ = -1;
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    refreshScrollRange();
    viewport()->update();
    emit barsChanged();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
}

// An empty map returns early, so no repaint and no barsChanged are sent for nothing.
void WordMap::clear() {
    if (word_.isEmpty() && lines_.empty())
        return;
    setAnalysis(QString(), {});
}

// An index out of range becomes -1, meaning no bar. The view scrolls even when the bar is already
// current, but it repaints and signals only on a change.
void WordMap::setCurrentBar(int bar) {
    if (bar < -1 || bar >= barCount())
        bar = -1;
    if (bar >= 0) {
        // Into view: the bar's start first, then as much of it as fits.
        const QRect rect = barRect(bar);
        QScrollBar* across = horizontalScrollBar();
        // The right edge is brought in first, and then the left edge if that pushed it off. A bar
        // wider than the viewport therefore ends up showing its start. barRect is recomputed after
        // each setValue because it reads the scroll value. For a viewport 300 wide and a bar
        // ending at 350, the value grows by 350 - 300 + 4 = 54.
        if (rect.right() > viewport()->width())
            across->setValue(across->value() + rect.right() - viewport()->width() + margin);
        if (barRect(bar).left() < 0)
            across->setValue(across->value() + barRect(bar).left() - margin);
        QScrollBar* down = verticalScrollBar();
        const QRect placed = barRect(bar);
        if (placed.bottom() > viewport()->height())
            down->setValue(down->value() + placed.bottom() - viewport()->height() + margin);
        if (barRect(bar).top() < 0)
            down->setValue(down->value() + barRect(bar).top() - margin);
    }
    if (bar == current_)
        return;
    current_ = bar;
    viewport()->update();
    announceCurrent();
    emit currentBarChanged(bar);
}

// With cellWidth 20, letter 3 and scroll 30, x = 4 + 60 - 30 = 34.
QRect WordMap::cellRect(qsizetype letter) const {
    const qsizetype x = margin + letter * cellWidth() - horizontalScrollBar()->value();
    return QRect(static_cast<int>(x), margin - verticalScrollBar()->value(), cellWidth(), cellHeight());
}

// A bar sits below the cell row, after barsGap and rowOf(bar) pitches. It is inset 1 px on each
// side, so neighbours on one row keep a 2 px gap. With cellHeight 18, no vertical scroll and pitch
// 11, row 2 has top = 22 + 4 + 22 = 48.
QRect WordMap::barRect(int bar) const {
    const AnalysisLine& piece = line(bar);
    const QRect first = cellRect(piece.start);
    const int top = first.bottom() + 1 + barsGap + rowOf(bar) * rowPitch();
    return QRect(first.left() + 1, top, static_cast<int>(piece.length) * cellWidth() - 2, barHeight());
}

// Integer division truncates toward zero, so a point just left of the margin would give column 0.
// The explicit test rejects it. Only the bars reaching that column are hit-tested.
int WordMap::barAt(const QPoint& point) const {
    const qsizetype column = (point.x() + horizontalScrollBar()->value() - margin) / cellWidth();
    if (point.x() + horizontalScrollBar()->value() < margin || column >= word_.size())
        return -1;
    for (const int bar : barsReaching(column, column + 1)) {
        if (barRect(bar).contains(point))
            return bar;
    }
    return -1;
}

// Both searches compare each bar's start with the bound. The result is the half-open range [first,
// last) of positions in byStart_.
std::pair<std::size_t, std::size_t> WordMap::barsStartingIn(qsizetype from, qsizetype to) const {
    const auto startOf = [this](int bar, qsizetype at) { return line(bar).start < at; };
    const auto first = std::lower_bound(byStart_.begin(), byStart_.end(), from, startOf);
    const auto last = std::lower_bound(first, byStart_.end(), to, startOf);
    return {static_cast<std::size_t>(first - byStart_.begin()),
            static_cast<std::size_t>(last - byStart_.begin())};
}

// Starts below from - longestPiece + 1 are not searched. Within the range, the end test drops bars
// that stop before `from`. With from 10 and longestPiece 4, starts 7 and up are examined. A bar at
// 7 of length 3 ends at 10 and is dropped, while one of length 4 is kept.
std::vector<int> WordMap::barsReaching(qsizetype from, qsizetype to) const {
    std::vector<int> bars;
    if (wholeWordBar_ >= 0)
        bars.push_back(wholeWordBar_);
    const auto [first, last] = barsStartingIn(std::max<qsizetype>(0, from - layout_.longestPiece + 1), to);
    for (std::size_t i = first; i < last; ++i) {
        const int bar = byStart_[i];
        const AnalysisLine& piece = line(bar);
        if (bar != wholeWordBar_ && piece.start + piece.length > from)
            bars.push_back(bar);
    }
    return bars;
}

// Each character is prepared once with the current font. The hash is mutable so that const
// painting can fill it, and measure() empties it when the font changes.
const QStaticText& WordMap::letterText(QChar letter) const {
    auto found = letters_.find(letter);
    if (found == letters_.end()) {
        found = letters_.insert(letter, QStaticText(QString(letter)));
        found->setTextFormat(Qt::PlainText);
        found->prepare(QTransform(), font());
    }
    return *found;
}

// The cell width comes from the widest of a set of broad Cyrillic and Latin letters, plus 10 px.
// For a font height of 16: cellHeight 24, barHeight 11 and rowPitch 14.
void WordMap::measure() {
    letters_.clear();
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const QChar letter : QStringLiteral("ШЩЖМWMшщжмwm"))
        widest = std::max(widest, metrics.horizontalAdvance(letter));
    cellWidth_ = widest + 10;
    cellHeight_ = metrics.height() + 8;
    barHeight_ = std::max(7, metrics.height() / 2 + 3);
}

// Margins on both sides, the cell row, the gap, three bar rows, the sideways scroll bar and the
// frame on both sides.
int WordMap::preferredHeight() const {
    return 2 * margin + cellHeight() + barsGap + 3 * rowPitch() + horizontalScrollBar()->sizeHint().height() +
           2 * frameWidth();
}

// The range is the content size minus the viewport, and never below 0. For 50 letters of width 20,
// the content is 1008 wide; a 400 px viewport then scrolls over 0..608. One step is one cell
// across or one bar row down.
void WordMap::refreshScrollRange() {
    const qsizetype width = 2 * margin + word_.size() * cellWidth();
    const int height = 2 * margin + cellHeight() + barsGap + layout_.rowCount * rowPitch();
    QScrollBar* across = horizontalScrollBar();
    across->setRange(0, static_cast<int>(std::max<qsizetype>(0, width - viewport()->width())));
    across->setPageStep(viewport()->width());
    across->setSingleStep(cellWidth());
    QScrollBar* down = verticalScrollBar();
    down->setRange(0, std::max(0, height - viewport()->height()));
    down->setPageStep(viewport()->height());
    down->setSingleStep(rowPitch());
}

// The dirty rectangle is turned into a column range, so a long word costs only its visible cells.
// The +1 takes in a partly visible last cell, and the end is capped at the word's length.
void WordMap::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.setClipRect(event->rect());
    if (word_.isEmpty())
        return;
    const int scrolled = horizontalScrollBar()->value();
    const qsizetype firstColumn = std::max(0, (event->rect().left() + scrolled - margin) / cellWidth());
    const qsizetype lastColumn =
        std::min<qsizetype>(word_.size(), (event->rect().right() + scrolled - margin) / cellWidth() + 1);
    if (firstColumn >= lastColumn)
        return;
    // Hovering wins over the current bar for the marked letters and the marked bar.
    const int marked = hovered_ >= 0 ? hovered_ : current_;
    const AnalysisLine* markedPiece = marked >= 0 ? &line(marked) : nullptr;
    const auto isMarked = [markedPiece](qsizetype letter) {
        return markedPiece && letter >= markedPiece->start &&
               letter < markedPiece->start + markedPiece->length;
    };

    // The letters in their cells.
    painter.setPen(Qt::NoPen);
    // fillRect ignores the pen. The pen is set for the border, then for the letter, then back to
    // NoPen for the next fill.
    for (qsizetype letter = firstColumn; letter < lastColumn; ++letter) {
        const QRect cell = cellRect(letter);
        const bool covered = layout_.covered[static_cast<std::size_t>(letter)];
        const QColor fill = isMarked(letter) ? markColor() : covered ? cellColor() : uncoveredColor();
        painter.fillRect(cell.adjusted(0, 0, -1, -1), fill);
        painter.setPen(cellBorderColor());
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        if (!covered) {
            // Not told by colour alone: a stroke under the letter as well.
            painter.drawLine(cell.left() + 3, cell.bottom() - 3, cell.right() - 3, cell.bottom() - 3);
        }
        painter.setPen(isMarked(letter) ? textOn(markColor()) : letterColor());
        const QStaticText& glyph = letterText(word_[letter]);
        const QSizeF size = glyph.size();
        painter.drawStaticText(QPointF(cell.left() + (cell.width() - size.width()) / 2,
                                       cell.top() + (cell.height() - size.height()) / 2),
                               glyph);
        painter.setPen(Qt::NoPen);
    }

    // The bars under them.
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = barHeight() / 3.0;
    for (const int bar : barsReaching(firstColumn, lastColumn)) {
        QRectF rect = QRectF(barRect(bar)).adjusted(0.5, 0.5, -0.5, -0.5);
        if (!rect.intersects(event->rect()))
            continue;
        // A bar as long as a long word is drawn only a little beyond the part on screen.
        rect.setLeft(std::max(rect.left(), event->rect().left() - 2.0 * barHeight() - 0.5));
        rect.setRight(std::min(rect.right(), event->rect().right() + 2.0 * barHeight() + 0.5));
        // A marked bar takes the mark colour before the whole-word colour, which takes it before
        // the ordinary bar colour. The outline is a darker shade of the fill.
        const QColor fill = bar == marked ? markColor() : bar == wholeWordBar_ ? wordBarColor() : barColor();
        painter.setPen(QPen(fill.darker(130), 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(rect, radius, radius);
    }
    // The dotted focus frame is drawn only while focused, and without antialiasing so the
    // one-pixel dots stay sharp.
    if (current_ >= 0 && hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(letterColor(), 1, Qt::DotLine));
        painter.drawRect(barRect(current_).adjusted(-2, -2, 1, 1));
    }
}

void WordMap::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The scroll ranges depend on the viewport's size.
    refreshScrollRange();
}

void WordMap::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    // A font change measures the cells again, which also empties the letter cache, before the
    // range is recomputed. Palette and style changes need only a repaint, because unset colours
    // are read from the palette while painting.
    if (event->type() == QEvent::FontChange) {
        measure();
        refreshScrollRange();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange ||
        event->type() == QEvent::StyleChange)
        viewport()->update();
}

bool WordMap::viewportEvent(QEvent* event) {
    switch (event->type()) {
    // The event is consumed in both branches. With no bar under the pointer, the tooltip is hidden
    // and the event ignored. Passing barRect makes the tooltip go away once the pointer leaves
    // that bar.
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int bar = barAt(help->pos());
        if (bar < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), toolTipOf(word_, line(bar)), viewport(), barRect(bar));
        }
        return true;
    }
    case QEvent::Leave:
        setHovered(-1);
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// It repaints only on a change, so moving within one bar does not redraw.
void WordMap::setHovered(int bar) {
    if (bar == hovered_)
        return;
    hovered_ = bar;
    viewport()->update();
}

void WordMap::mouseMoveEvent(QMouseEvent* event) {
    setHovered(barAt(event->position().toPoint()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

// Buttons other than the left go to the base class. A left click off every bar is swallowed.
void WordMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const int bar = barAt(event->position().toPoint());
    if (bar < 0)
        return;
    setCurrentBar(bar);
    emit barActivated(bar);
}

// Left and Right step through the lines' order, clamped at both ends, and with no current bar they
// go to bar 0. With 5 bars and bar 4 current, Right stays on 4.
int WordMap::barBeside(int bar, int direction) const {
    if (barCount() == 0)
        return -1;
    if (bar < 0)
        return 0;
    return std::clamp(bar + direction, 0, barCount() - 1);
}

// Stepping past the first or last row keeps the bar. Candidates come from a window of `reach`
// letters around its start, falling back to every bar if none there is on the target row. Ties
// keep the first found. From start 6, bars at 4 and 9 are 2 and 3 away, so 4 wins.
int WordMap::barInRow(int bar, int rowStep) const {
    if (bar < 0)
        return barBeside(bar, 1);
    const int row = rowOf(bar) + rowStep;
    if (row < 0 || row >= layout_.rowCount)
        return bar;
    // The bar of that row nearest to this one's start.
    const AnalysisLine& from = line(bar);
    const qsizetype reach = std::max<qsizetype>(from.length, layout_.longestPiece);
    int best = -1;
    qsizetype bestDistance = 0;
    const auto consider = [&](int other) {
        if (rowOf(other) != row)
            return;
        const qsizetype distance = std::abs(line(other).start - from.start);
        if (best < 0 || distance < bestDistance) {
            best = other;
            bestDistance = distance;
        }
    };
    for (const int other : barsReaching(std::max<qsizetype>(0, from.start - reach), from.start + reach + 1))
        consider(other);
    if (best < 0) {
        for (int other = 0; other < barCount(); ++other)
            consider(other);
    }
    return best < 0 ? bar : best;
}

void WordMap::keyPressEvent(QKeyEvent* event) {
    int next = current_;
    switch (event->key()) {
    case Qt::Key_Left:
        next = barBeside(current_, -1);
        break;
    case Qt::Key_Right:
        next = barBeside(current_, 1);
        break;
    case Qt::Key_Up:
        next = barInRow(current_, -1);
        break;
    case Qt::Key_Down:
        next = barInRow(current_, 1);
        break;
    case Qt::Key_Home:
        next = barCount() > 0 ? 0 : -1;
        break;
    case Qt::Key_End:
        // With no bars this gives -1, which setCurrentBar keeps as no bar.
        next = barCount() - 1;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Activation reports the current bar without changing it.
        if (current_ >= 0)
            emit barActivated(current_);
        return;
    default:
        // Other keys, the page and scroll keys among them, go to the scroll area.
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    setCurrentBar(next);
}

// On first focus, setCurrentBar(0) announces bar 0 itself. Otherwise the existing bar is
// announced. The repaint shows the focus frame.
void WordMap::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    if (current_ < 0 && barCount() > 0)
        setCurrentBar(0);
    else
        announceCurrent();
    viewport()->update();
}

void WordMap::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// The bar number serves as the accessible child index. Nothing is sent without an active screen
// reader, a current bar or the focus.
void WordMap::announceCurrent() {
    if (!QAccessible::isActive() || current_ < 0 || !hasFocus())
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current_);
    QAccessible::updateAccessibility(&focus);
}

// Colours a skin leaves unset come from the palette, so that any skin reads.
QColor WordMap::cellColor() const {
    return cellColour_.isValid() ? cellColour_ : palette().color(QPalette::Base);
}
QColor WordMap::cellBorderColor() const {
    return cellBorderColour_.isValid() ? cellBorderColour_ : palette().color(QPalette::Mid);
}
QColor WordMap::letterColor() const {
    return letterColour_.isValid() ? letterColour_ : palette().color(QPalette::Text);
}
QColor WordMap::uncoveredColor() const {
    if (uncoveredColour_.isValid())
        return uncoveredColour_;
    const QColor base = palette().color(QPalette::Base);
    // With no skin colour, one of two fixed colours is chosen by whether the palette's base is
    // dark, meaning lightness below 128.
    return base.lightness() < 128 ? QColor(0x6a, 0x3a, 0x30) : QColor(0xf6, 0xd8, 0xc8);
}
QColor WordMap::barColor() const {
    return barColour_.isValid() ? barColour_ : palette().color(QPalette::Highlight).lighter(150);
}
QColor WordMap::wordBarColor() const {
    return wordBarColour_.isValid() ? wordBarColour_ : palette().color(QPalette::Mid);
}
QColor WordMap::markColor() const {
    return markColour_.isValid() ? markColour_ : palette().color(QPalette::Highlight);
}
// Each setter repaints at once. An invalid QColor brings back the palette fallback.
void WordMap::setCellColor(const QColor& colour) {
    cellColour_ = colour;
    viewport()->update();
}
void WordMap::setCellBorderColor(const QColor& colour) {
    cellBorderColour_ = colour;
    viewport()->update();
}
void WordMap::setLetterColor(const QColor& colour) {
    letterColour_ = colour;
    viewport()->update();
}
void WordMap::setUncoveredColor(const QColor& colour) {
    uncoveredColour_ = colour;
    viewport()->update();
}
void WordMap::setBarColor(const QColor& colour) {
    barColour_ = colour;
    viewport()->update();
}
void WordMap::setWordBarColor(const QColor& colour) {
    wordBarColour_ = colour;
    viewport()->update();
}
void WordMap::setMarkColor(const QColor& colour) {
    markColour_ = colour;
    viewport()->update();
}
