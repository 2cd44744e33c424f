/*
 * Decides whether the fixed-size windows paint their own frames by asking the desktop below Qt,
 * chosen by Qt's platform name. On Wayland it borrows Qt's wl_display and lists the compositor's
 * globals on a private queue, looking for the decoration manager. On X11 it borrows Qt's XCB
 * connection, follows the root window's _NET_SUPPORTING_WM_CHECK to the window manager's window
 * and matches that window's _NET_WM_NAME. Any other platform, or a missing connection, gives
 * false.
 */
#include "app/window/frame_decision.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace zendrov {
namespace {

// Called for each global the compositor announces during the roundtrip; data points at
// compositorDecorates' local flag, which only the decoration manager global sets.
void addGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        *static_cast<bool*>(data) = true;
    }
}

void removeGlobal(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener kRegistryListener{addGlobal, removeGlobal};

// Asks the compositor's globals on a queue of its own, so that nothing of Qt's sees the answers.
bool compositorDecorates(wl_display* display) {
    bool decorates = false;
    wl_event_queue* queue = wl_display_create_queue(display);
    // The wrapper lets the registry request be sent on the private queue without moving Qt's
    // display proxy itself off its queue; it is needed only for that one request.
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, &decorates);
    // Blocks until the compositor has answered all requests sent on this queue, so by then every
    // global has been announced to addGlobal.
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    wl_event_queue_destroy(queue);
    return decorates;
}

bool waylandWindowsDrawOwnFrames() {
    // With Qt's Wayland decorations switched off by this variable, the windows do not draw frames
    // either.
    if (qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION")) {
        return false;
    }
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* display = native != nullptr
                        ? static_cast<wl_display*>(
                              native->nativeResourceForIntegration(QByteArrayLiteral("wl_display")))
                        : nullptr;
    return display != nullptr && !compositorDecorates(display);
}

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name) {
    // The argument 1 is only_if_exists: an atom the server does not know is not created and comes
    // back as XCB_ATOM_NONE.
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The first `limit` bytes of property `property` of `window`, if it has the type `type`.
std::optional<std::string> propertyBytes(xcb_connection_t* connection, xcb_window_t window,
                                         xcb_atom_t property, xcb_atom_t type, uint32_t limit) {
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The length is counted in 32-bit units.
    std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, (limit + 3) / 4),
        nullptr));
    // An absent property, or one of another type, comes back with a different type in the reply
    // and yields nothing.
    if (reply == nullptr || reply->type != type) {
        return std::nullopt;
    }
    const int length = xcb_get_property_value_length(reply.get());
    // A property that is present but empty gives an empty string, not nothing.
    if (length <= 0) {
        return std::string();
    }
    return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                       static_cast<std::size_t>(length));
}

// The name the running window manager gives itself (_NET_SUPPORTING_WM_CHECK, then that
// window's _NET_WM_NAME), or nothing when no such window manager runs.
std::optional<std::string> windowManagerName(xcb_connection_t* connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (screen == nullptr) {
        return std::nullopt;
    }
    const std::optional<std::string> check =
        propertyBytes(connection, screen->root, atomNamed(connection, "_NET_SUPPORTING_WM_CHECK"),
                      XCB_ATOM_WINDOW, sizeof(xcb_window_t));
    // The check property must hold exactly one window id, sizeof(xcb_window_t) bytes; anything
    // shorter means no window manager is named.
    if (!check || check->size() != sizeof(xcb_window_t)) {
        return std::nullopt;
    }
    xcb_window_t checkWindow = XCB_WINDOW_NONE;
    std::memcpy(&checkWindow, check->data(), sizeof checkWindow);
    // (256 + 3) / 4 = 64 units are asked for, so a longer name comes back cut to its first 256
    // bytes.
    constexpr uint32_t kLongestName = 256;
    return propertyBytes(connection, checkWindow, atomNamed(connection, "_NET_WM_NAME"),
                         atomNamed(connection, "UTF8_STRING"), kLongestName);
}

bool x11WindowsDrawOwnFrames() {
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    // No Qt application, no X11 interface or no connection: the windows keep the desktop's frame.
    if (x11 == nullptr || x11->connection() == nullptr) {
        return false;
    }
    const std::optional<std::string> name = windowManagerName(x11->connection());
    return name && windowManagerIgnoresButtonHints(*name);
}

}  // namespace

bool windowManagerIgnoresButtonHints(std::string_view windowManagerName) {
    return windowManagerName == "Openbox";
}

bool windowsDrawOwnFrames() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("wayland")) {
        return waylandWindowsDrawOwnFrames();
    }
    if (platform == QLatin1String("xcb")) {
        return x11WindowsDrawOwnFrames();
    }
    return false;
}

}  // namespace zendrov
