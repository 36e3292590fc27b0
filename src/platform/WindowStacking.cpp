#include "WindowStacking.h"

#include "NativeWindow.h"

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
        setNativeStaysOnTop(window, on);
        return;
    }
    window->setWindowFlags(flags);
}
