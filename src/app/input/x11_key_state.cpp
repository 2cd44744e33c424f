/*
 * Asks the X server for its keymap over Qt's xcb connection and keeps the snapshot until
 * keysMayHaveChanged clears it, so reads with no key or activation event between them cost no
 * round trip. createX11KeyState gives null without a QGuiApplication or off X11.
 */
#include "app/input/x11_key_state.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <span>

#include "app/input/key_mapping.h"

namespace zendrov {
namespace {

class X11KeyState final : public PhysicalKeyState {
  public:
    explicit X11KeyState(xcb_connection_t* connection) : connection_(connection) {}

    std::optional<KeySnapshot> pressedKeys() override {
        if (known_) {
            return known_;
        }
        // Blocks for the reply. A null reply gives nullopt and leaves the cache empty, so the next
        // call asks again.
        xcb_query_keymap_reply_t* reply =
            xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr);
        if (reply == nullptr) {
            return std::nullopt;
        }
        // The reply's 32 bytes hold one bit for each of the 256 key codes.
        known_ = snapshotFromX11Keymap(std::span<const uint8_t, 32>(reply->keys));
        // An xcb reply is allocated with malloc and freed by the caller.
        std::free(reply);
        return known_;
    }

    void keysMayHaveChanged() override { known_.reset(); }

  private:
    xcb_connection_t* connection_;
    /// The keymap as last read, until a key event or a change of activation may have changed it.
    std::optional<KeySnapshot> known_;
};

}  // namespace

std::unique_ptr<PhysicalKeyState> createX11KeyState() {
    // nativeInterface gives null when the platform is not xcb.
    const auto* x11 = qGuiApp != nullptr
                          ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>()
                          : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr) {
        return nullptr;
    }
    return std::make_unique<X11KeyState>(x11->connection());
}

}  // namespace zendrov
