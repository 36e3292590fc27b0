#pragma once

class QMenu;
class QWidget;

// What a top-level window gets from the window system where that system has it.

// Puts a menu, followed by a separator, at the top of the window's system menu (the menu of its
// icon in the title bar), kept in step with the menu's actions each time it opens; choosing an
// item there triggers the action. True where the system has such a menu (Windows); false
// elsewhere, and the caller shows the menu its own way.
bool placeInSystemMenu(QWidget* window, QMenu* menu);

// Gives a shown window the system's own always-on-top style, or takes it away, in place.
void setNativeStaysOnTop(QWidget* window, bool on);

// Whether a window may be translucent: where the window system draws translucency only with a
// compositing manager (X11), whether one is running; true elsewhere.
bool compositingAvailable();

// Sends the window changes that Qt has queued for the window system (on X11 they wait for its
// next batch of requests, and a timer tick makes none); nothing elsewhere.
void sendWindowChanges();
