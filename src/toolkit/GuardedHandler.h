#pragma once

#include "Application.h"

#include <exception>
#include <utility>

// Runs an event handler so that an error escaping it ends in the central error box, as the
// message loop of the old platform did, instead of unwinding through Qt's signal machinery.
template <typename Handler> void runGuarded(Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        Application::showException(error);
    } catch (...) {
        Application::showException(QString());
    }
}

// A slot that runs `handler` guarded, for connect().
template <typename Handler> auto guarded(Handler handler) {
    return [handler = std::move(handler)](auto&&...) { runGuarded(handler); };
}
