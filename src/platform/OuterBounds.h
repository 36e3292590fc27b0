#pragma once

#include <QRect>

class QWidget;

// A top-level window's outer bounds, its frame included, the way the settings keep its size and
// position. Until the window manager has framed a window its frame is unknown; an outer size or
// an outer minimum set before then is held and turned into the inner one as soon as the frame
// is known, however late that is (a splash may keep the window from being mapped for seconds),
// so that a size read back, saved and restored stays the same from run to run.
namespace OuterBounds {

// The outer bounds: a maximised window's maximised bounds, a minimised one's normal bounds.
QRect of(const QWidget* window);

// Each sets one edge or extent and keeps the others; the window's outer minimum still holds.
// An extent equal to the current one changes nothing: an unframed window keeps its inner size.
void setWidth(QWidget* window, int width);
void setHeight(QWidget* window, int height);
void setLeft(QWidget* window, int left);
void setTop(QWidget* window, int top);

// The smallest outer size the window may be given, by the user or by the settings.
void setMinimumSize(QWidget* window, QSize size);

// Moves a window that no screen shows onto the primary screen.
void keepOnScreen(QWidget* window);

} // namespace OuterBounds
