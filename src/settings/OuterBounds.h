#pragma once

#include <QRect>

class QWidget;

// A top-level window's outer bounds, its frame included, the way the settings keep its size and
// position. Until a window is first shown the window system has not told its frame; an outer
// size set then is held and turned into the inner size as soon as the frame is known, so that
// a size read back, saved and restored stays the same from run to run.
namespace OuterBounds {

// The outer bounds: a maximised window's maximised bounds, a minimised one's normal bounds.
QRect of(const QWidget* window);

// Each sets one edge or extent and keeps the others; the window's size limits still hold.
void setWidth(QWidget* window, int width);
void setHeight(QWidget* window, int height);
void setLeft(QWidget* window, int left);
void setTop(QWidget* window, int top);

// Moves a window that no screen shows onto the primary screen.
void keepOnScreen(QWidget* window);

} // namespace OuterBounds
