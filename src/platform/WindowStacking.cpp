#include "WindowStacking.h"

#include <QWidget>
#include <QWindow>

void setStaysOnTop(QWidget* window, bool on) {
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    if (flags == window->windowFlags())
        return;
    if (QWindow* handle = window->windowHandle(); handle && window->isVisible()) {
        // The widget only records the flags; the native window gets the new hint in place.
        window->overrideWindowFlags(flags);
        handle->setFlags(flags);
        return;
    }
    window->setWindowFlags(flags);
}
