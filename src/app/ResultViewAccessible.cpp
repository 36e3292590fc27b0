/*
 * Exposes the result area's text, caret and selection to assistive technology through Qt's text
 * interface, answering every query by asking the view for just the offsets it needs. The view
 * counts offsets as qsizetype, and toInt caps them before they cross the interface's int
 * parameters. segmentAt finds the character, word, sentence, line or whole text around an offset,
 * and segment turns such bounds into text plus out-parameters; textAtOffset, textBeforeOffset and
 * textAfterOffset are built from those two. Selection and caret changes all go through
 * ResultView::setSelection, and geometry is mapped between the viewport and the screen.
 */
#include "ResultViewAccessible.h"

#include "ResultView.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <limits>

namespace {
// Caps rather than wraps: an offset past 2147483647 reads as 2147483647, never negative. A
// negative value passes unchanged, so offsetAt's -1 for "outside the text" stays -1.
int toInt(qsizetype offset) {
    return static_cast<int>(std::min<qsizetype>(offset, std::numeric_limits<int>::max()));
}
} // namespace

ResultViewAccessible::ResultViewAccessible(ResultView* view)
    : QAccessibleWidget(view, QAccessible::EditableText) {}

ResultView* ResultViewAccessible::view() const {
    return static_cast<ResultView*>(widget());
}

void* ResultViewAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Only the text interface is answered here; every other kind falls through to
    // QAccessibleWidget.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State ResultViewAccessible::state() const {
    // The flags are added to what the widget already reports, so states such as focus or disabled
    // still come from QAccessibleWidget.
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString ResultViewAccessible::text(QAccessible::Text type) const {
    // The value of a text is its text, read through the text interface piece by piece; handing
    // it over whole here would copy a listing on every query.
    if (type == QAccessible::Value)
        return QString();
    return QAccessibleWidget::text(type);
}

// --- selection and caret ---

void ResultViewAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // There is only selection 0, and only while anchor and caret differ; otherwise both offsets
    // stay 0. The pair is ordered because the caret may lie before the anchor, as after selecting
    // leftwards.
    if (selectionIndex != 0 || selectionCount() == 0)
        return;
    *startOffset = toInt(std::min(view()->anchorPosition(), view()->cursorPosition()));
    *endOffset = toInt(std::max(view()->anchorPosition(), view()->cursorPosition()));
}

int ResultViewAccessible::selectionCount() const {
    return view()->anchorPosition() != view()->cursorPosition() ? 1 : 0;
}

void ResultViewAccessible::addSelection(int startOffset, int endOffset) {
    // One selection at most: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void ResultViewAccessible::removeSelection(int selectionIndex) {
    // Collapses the selection onto the caret, so the caret stays where it was.
    if (selectionIndex == 0)
        view()->setSelection(view()->cursorPosition(), view()->cursorPosition());
}

void ResultViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    // startOffset becomes the anchor and endOffset the caret, which the view scrolls into view;
    // any other index is ignored.
    if (selectionIndex == 0)
        view()->setSelection(startOffset, endOffset);
}

int ResultViewAccessible::cursorPosition() const {
    return toInt(view()->cursorPosition());
}

void ResultViewAccessible::setCursorPosition(int position) {
    // Anchor and caret move together, so setting the caret also drops any selection.
    view()->setSelection(position, position);
}

// --- text ---

int ResultViewAccessible::characterCount() const {
    return toInt(view()->characterCount());
}

QString ResultViewAccessible::text(int startOffset, int endOffset) const {
    const qsizetype size = view()->characterCount();
    // Example with 10 units: text(3, -1) gives [3, 10); text(12, 20) clamps both ends to 10 and
    // returns empty, as does an end before the start.
    const qsizetype to = endOffset < 0 ? size : std::min<qsizetype>(endOffset, size); // -1: to the end
    const qsizetype from = std::clamp<qsizetype>(startOffset, 0, size);
    return from < to ? view()->textBetween(from, to) : QString();
}

std::pair<qsizetype, qsizetype> ResultViewAccessible::segmentAt(qsizetype offset,
                                                                QAccessible::TextBoundaryType type) const {
    const ResultView& area = *view();
    const qsizetype size = area.characterCount();
    // nextLine is where the following line starts, just after this line's "\r\n", or the text's
    // size on the last line.
    offset = std::clamp<qsizetype>(offset, 0, size);
    const int line = area.lineAt(offset);
    const qsizetype nextLine = line + 1 < area.lineCount() ? area.lineStart(line + 1) : size;
    switch (type) {
    case QAccessible::CharBoundary: {
        if (offset >= size)
            return {size, size};
        // A surrogate pair counts as one character: when the unit at the offset is a high
        // surrogate and another unit follows, the piece spans two units, e.g. {4, 6} instead of
        // {4, 5}.
        const bool pair = offset + 1 < size && area.textBetween(offset, offset + 1).front().isHighSurrogate();
        return {offset, offset + (pair ? 2 : 1)};
    }
    case QAccessible::WordBoundary:
    case QAccessible::SentenceBoundary: {
        const qsizetype start = area.lineStart(line);
        const qsizetype end = area.lineEnd(line);
        // On the line break itself, the break from the end of the text to the next line's start is
        // the piece.
        if (offset >= end) // on the line break
            return {end, nextLine};
        // The finder sees only this line, so words and sentences never cross a line break, and its
        // positions are relative to start.
        QTextBoundaryFinder finder(type == QAccessible::WordBoundary ? QTextBoundaryFinder::Word
                                                                     : QTextBoundaryFinder::Sentence,
                                   area.textBetween(start, end));
        finder.setPosition(offset - start);
        // Example, line "ab cd" at 10, offset 14 ('d'): not a boundary, so from steps back to 3;
        // the next boundary is 5, giving {13, 15}. toPreviousBoundary and toNextBoundary return -1
        // when none is left, hence the max with 0 and the fallback to end below.
        const qsizetype from = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
        finder.setPosition(offset - start);
        const qsizetype to = finder.toNextBoundary();
        return {start + std::max<qsizetype>(from, 0), to < 0 ? end : start + to};
    }
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        // Lines and paragraphs are the same piece: a line's text with its line break.
        return {area.lineStart(line), nextLine};
    case QAccessible::NoBoundary:
        break;
    }
    // NoBoundary, and any kind not listed, is the whole text.
    return {0, size};
}

QString ResultViewAccessible::segment(std::pair<qsizetype, qsizetype> bounds, int* startOffset,
                                      int* endOffset) const {
    *startOffset = toInt(bounds.first);
    *endOffset = toInt(bounds.second);
    // The bounds are written out even when the piece is empty.
    return bounds.first < bounds.second ? view()->textBetween(bounds.first, bounds.second) : QString();
}

QString ResultViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
    return segment(segmentAt(offset, boundaryType), startOffset, endOffset);
}

QString ResultViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
    // With no boundary, "before" is everything from 0 up to the offset.
    const qsizetype size = view()->characterCount();
    if (boundaryType == QAccessible::NoBoundary)
        return segment({0, std::clamp<qsizetype>(offset, 0, size)}, startOffset, endOffset);
    // The piece before is the one holding the unit just ahead of this piece's start: in "ab cd" at
    // offset 3 the word is {3, 5}, so the piece holding 2, the space {2, 3}, is returned. A piece
    // starting at 0 has nothing before it and reports -1, -1.
    const qsizetype at = segmentAt(offset, boundaryType).first;
    if (at <= 0) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return segment(segmentAt(at - 1, boundaryType), startOffset, endOffset);
}

QString ResultViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
    const qsizetype size = view()->characterCount();
    if (boundaryType == QAccessible::NoBoundary)
        return segment({std::clamp<qsizetype>(offset, 0, size), size}, startOffset, endOffset);
    // The piece after starts where the offset's piece ends; when that is the text's end there is
    // none, reported as -1, -1.
    const qsizetype after = segmentAt(offset, boundaryType).second;
    if (after >= size) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    return segment(segmentAt(after, boundaryType), startOffset, endOffset);
}

// --- geometry ---

QRect ResultViewAccessible::characterRect(int offset) const {
    // The view answers in viewport coordinates, null when the character is off screen; only the
    // top-left is mapped to the screen, since the size is unchanged.
    const QRect rect = view()->characterRect(offset);
    if (rect.isNull())
        return QRect();
    return QRect(view()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int ResultViewAccessible::offsetAtPoint(const QPoint& point) const {
    // The screen point is mapped into the viewport; -1 outside the text passes through toInt
    // unchanged.
    return toInt(view()->offsetAt(view()->viewport()->mapFromGlobal(point)));
}

void ResultViewAccessible::scrollToSubstring(int startIndex, int) {
    // Only the start is scrolled into view, clamped to the text; the end index is ignored.
    view()->ensureVisible(std::clamp<qsizetype>(startIndex, 0, view()->characterCount()));
}

QString ResultViewAccessible::attributes(int, int* startOffset, int* endOffset) const {
    // One font and colour throughout: no attributes anywhere.
    *startOffset = 0;
    *endOffset = characterCount();
    // One run covering the whole text, whatever the offset asked.
    return QString();
}
