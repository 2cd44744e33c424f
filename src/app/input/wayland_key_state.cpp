/*
 * Keeps a wl_seat and a wl_keyboard of its own on a private event queue of Qt's Wayland display,
 * so their events are handled only when pressedKeys dispatches that queue. The constructor binds
 * the first seat the registry offers, gets a keyboard once the seat reports the keyboard
 * capability, and waits with round trips for the keyboard's focus. The enter event replaces the
 * snapshot with the keys the compositor lists as down, key events set or clear one key each, and
 * leave clears it. createWaylandKeyState gives null unless the platform is Wayland, the display
 * handle can be had and a keyboard was found during construction.
 */
#include "app/input/wayland_key_state.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>

#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>

#include "app/input/key_mapping.h"

namespace zendrov {
namespace {

// wl_seat.release came with version 5; nothing later is needed.
constexpr uint32_t kSeatVersion = 5;

// Its own seat and keyboard on a queue of its own, which it dispatches when asked for the keys:
// Qt's connection reads the events in, but nothing of Qt's handling depends on these objects,
// nor these on Qt's.
class WaylandKeyState final : public PhysicalKeyState {
  public:
    explicit WaylandKeyState(wl_display* display)
        : display_(display), queue_(wl_display_create_queue(display)) {
        // The registry is made through a wrapper proxy set to queue_, so it and every object bound
        // from it deliver events to queue_ and not to Qt's default queue. The wrapper only serves
        // this creation and is destroyed right away.
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue_);
        registry_ = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        wl_registry_add_listener(registry_, &kRegistryListener, this);
        // The globals, then the seat's capabilities, then the keyboard's focus.
        for (int roundTrip = 0; roundTrip < 3; ++roundTrip) {
            // Each round trip dispatches what the previous step caused: the globals bind the seat,
            // the seat's capabilities create the keyboard, and the keyboard's enter event arrives
            // if a window of the application has the focus.
            wl_display_roundtrip_queue(display_, queue_);
        }
    }
    // Releases the keyboard, then the seat, then the registry, and destroys the queue last, after
    // every proxy assigned to it.
    ~WaylandKeyState() override {
        dropKeyboard();
        if (seat_ != nullptr) {
            // The release request exists only from seat version 5 on; an older seat's proxy is
            // just destroyed.
            if (wl_seat_get_version(seat_) >= WL_SEAT_RELEASE_SINCE_VERSION) {
                wl_seat_release(seat_);
            } else {
                wl_seat_destroy(seat_);
            }
        }
        wl_registry_destroy(registry_);
        wl_event_queue_destroy(queue_);
    }
    WaylandKeyState(const WaylandKeyState&) = delete;
    WaylandKeyState& operator=(const WaylandKeyState&) = delete;

    bool hasKeyboard() const { return keyboard_ != nullptr; }

    std::optional<KeySnapshot> pressedKeys() override {
        // Dispatches only events already read in by Qt's connection and does not read the socket
        // itself. An error, or having no keyboard, gives nullopt.
        if (wl_display_dispatch_queue_pending(display_, queue_) < 0 || keyboard_ == nullptr) {
            return std::nullopt;
        }
        return keys_;
    }

  private:
    // The data pointer every listener receives is this object.
    static WaylandKeyState& self(void* data) { return *static_cast<WaylandKeyState*>(data); }

    // Also clears keys_, so a keyboard that went away leaves no key held.
    void dropKeyboard() {
        if (keyboard_ == nullptr) {
            return;
        }
        if (wl_keyboard_get_version(keyboard_) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
            wl_keyboard_release(keyboard_);
        } else {
            wl_keyboard_destroy(keyboard_);
        }
        keyboard_ = nullptr;
        keys_.reset();
    }

    static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                       uint32_t version) {
        WaylandKeyState& state = self(data);
        // Any seat after the first is ignored.
        if (state.seat_ != nullptr || std::strcmp(interface, wl_seat_interface.name) != 0) {
            return;  // the first seat is the application's seat
        }
        state.seat_ = static_cast<wl_seat*>(
            wl_registry_bind(registry, name, &wl_seat_interface, std::min(version, kSeatVersion)));
        wl_seat_add_listener(state.seat_, &kSeatListener, data);
    }
    static void globalRemove(void*, wl_registry*, uint32_t) {}

    static void capabilities(void* data, wl_seat* seat, uint32_t capabilities) {
        WaylandKeyState& state = self(data);
        const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
        // The capabilities event can come again; a keyboard is made only if there is none yet, and
        // dropped when the capability goes away.
        if (keyboard && state.keyboard_ == nullptr) {
            state.keyboard_ = wl_seat_get_keyboard(seat);
            wl_keyboard_add_listener(state.keyboard_, &kKeyboardListener, data);
        } else if (!keyboard) {
            state.dropKeyboard();
        }
    }
    static void seatName(void*, wl_seat*, const char*) {}

    static void keymap(void*, wl_keyboard*, uint32_t, int32_t descriptor, uint32_t) {
        // The keymap arrives as a file descriptor owned by the receiver; closing it keeps
        // descriptors from piling up.
        close(descriptor);  // Qt's own keyboard reads the layout; codes are all this needs
    }
    static void enter(void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array* keys) {
        // The array holds 32-bit evdev codes, so its byte size divided by 4 is the key count: 8
        // bytes are 2 keys.
        self(data).keys_ = snapshotFromEvdevKeys(std::span<const uint32_t>(
            static_cast<const uint32_t*>(keys->data), keys->size / sizeof(uint32_t)));
    }
    static void leave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
        self(data).keys_.reset();  // unseen from here on; read only once the focus is back
    }
    static void key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t code, uint32_t state) {
        setEvdevKey(self(data).keys_, code, state == WL_KEYBOARD_KEY_STATE_PRESSED);
    }
    static void modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
    static void repeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

    // Each listener lists its handlers in the protocol's event order; libwayland calls them by
    // position.
    static constexpr wl_registry_listener kRegistryListener{global, globalRemove};
    static constexpr wl_seat_listener kSeatListener{capabilities, seatName};
    static constexpr wl_keyboard_listener kKeyboardListener{keymap, enter,     leave,
                                                            key,    modifiers, repeatInfo};

    wl_display* display_;
    wl_event_queue* queue_;
    wl_registry* registry_ = nullptr;
    wl_seat* seat_ = nullptr;
    wl_keyboard* keyboard_ = nullptr;
    KeySnapshot keys_;
};

}  // namespace

std::unique_ptr<PhysicalKeyState> createWaylandKeyState() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
        native == nullptr) {
        return nullptr;
    }
    // Asks Qt for the wl_display of its own connection; the reader shares that connection but uses
    // its own queue.
    auto* display = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    if (display == nullptr) {
        return nullptr;
    }
    auto state = std::make_unique<WaylandKeyState>(display);
    // A seat without a keyboard after the round trips gives null; the half-built reader is
    // destroyed and releases its seat.
    if (!state->hasKeyboard()) {
        return nullptr;
    }
    return state;
}

}  // namespace zendrov
