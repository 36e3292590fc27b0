#include "NativeWindow.h"

// X11 and Wayland give a program no system menu of its own, and the window manager reads the
// stay-on-top hint that Qt already sets.
bool placeInSystemMenu(QWidget*, QMenu*) {
    return false;
}

void setNativeStaysOnTop(QWidget*, bool) {}
