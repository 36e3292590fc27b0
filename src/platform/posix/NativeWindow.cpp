#include "NativeWindow.h"

#include <QGuiApplication>
#include <QLibrary>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <xcb/xcb.h>
#define VYAZ_HAVE_XCB 1
#endif

// X11 and Wayland give a program no system menu of its own, and the window manager reads the
// stay-on-top hint that Qt already sets.
bool placeInSystemMenu(QWidget*, QMenu*) {
    return false;
}

void setNativeStaysOnTop(QWidget*, bool) {}

#ifdef VYAZ_HAVE_XCB
namespace {

// Qt's connection to the X server, or null under another window system. libxcb is already
// loaded by Qt's platform plugin; its functions are resolved through QLibrary, which keeps it
// out of our link line.
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

template <typename Function> Function xcbFunction(const char* name) {
    return reinterpret_cast<Function>(QLibrary::resolve(QStringLiteral("xcb"), 1, name));
}

// Whether a compositing manager owns the _NET_WM_CM_S0 selection.
bool x11CompositorRunning(xcb_connection_t* connection) {
    using InternAtom = xcb_intern_atom_cookie_t (*)(xcb_connection_t*, uint8_t, uint16_t, const char*);
    using InternAtomReply =
        xcb_intern_atom_reply_t* (*)(xcb_connection_t*, xcb_intern_atom_cookie_t, xcb_generic_error_t**);
    using GetOwner = xcb_get_selection_owner_cookie_t (*)(xcb_connection_t*, xcb_atom_t);
    using GetOwnerReply =
        xcb_get_selection_owner_reply_t* (*)(xcb_connection_t*, xcb_get_selection_owner_cookie_t,
                                             xcb_generic_error_t**);
    const auto internAtom = xcbFunction<InternAtom>("xcb_intern_atom");
    const auto internAtomReply = xcbFunction<InternAtomReply>("xcb_intern_atom_reply");
    const auto getOwner = xcbFunction<GetOwner>("xcb_get_selection_owner");
    const auto getOwnerReply = xcbFunction<GetOwnerReply>("xcb_get_selection_owner_reply");
    if (!internAtom || !internAtomReply || !getOwner || !getOwnerReply)
        return false;

    static const char atomName[] = "_NET_WM_CM_S0";
    xcb_intern_atom_reply_t* atom =
        internAtomReply(connection, internAtom(connection, 1, sizeof atomName - 1, atomName), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        getOwnerReply(connection, getOwner(connection, selection), nullptr);
    if (!owner)
        return false;
    const bool running = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return running;
}

} // namespace
#endif

bool compositingAvailable() {
#ifdef VYAZ_HAVE_XCB
    if (xcb_connection_t* connection = x11Connection())
        return x11CompositorRunning(connection);
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return false; // an X server whose connection Qt does not show us
#endif
    return true;
}

void sendWindowChanges() {
#ifdef VYAZ_HAVE_XCB
    using Flush = int (*)(xcb_connection_t*);
    static const auto flush = xcbFunction<Flush>("xcb_flush");
    if (xcb_connection_t* connection = x11Connection(); connection && flush)
        flush(connection);
#endif
}
