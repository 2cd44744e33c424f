/*
 * Tells whether a display can be reached: a set QT_QPA_PLATFORM or WAYLAND_DISPLAY counts without
 * a check; otherwise the X display named by DISPLAY must accept a short XCB connection.
 */
#include "app/window/display_probe.h"

#include <xcb/xcb.h>

#include <cstdlib>

namespace zendrov {
namespace {

bool xDisplayAccepts(const std::string& display) {
    // xcb_connect returns a connection object even when it fails, so the error is read from it and
    // it is disconnected either way.
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
}

}  // namespace

bool displayAvailable(const EnvironmentReader& environment) {
    if (!environment("QT_QPA_PLATFORM").empty() || !environment("WAYLAND_DISPLAY").empty()) {
        return true;
    }
    const std::string display = environment("DISPLAY");
    return !display.empty() && xDisplayAccepts(display);
}

std::string processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace zendrov
