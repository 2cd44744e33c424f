/*
 * Installs itself as an event filter on the whole application, so every window's key and
 * activation events pass through eventFilter, which never consumes them. read gives keys only
 * while the foreground window or a companion is active. It takes them from the PhysicalKeyState
 * reader when that answers, and otherwise from held_, which noteKey builds from key events. Every
 * key and activation event tells the reader that a cached answer may be stale. read fails until
 * setForegroundWindow has been called.
 */
#include "app/input/window_keyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QWidget>

#include "app/input/key_mapping.h"

namespace zendrov {
namespace {

// X11 and Wayland key codes are Linux input codes offset by this.
constexpr uint32_t kEvdevOffset = 8;

// On xcb and Wayland a key event's native scan code is the evdev code plus 8.
bool platformGivesEvdevCodes() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

}  // namespace

WindowKeyboard::WindowKeyboard(std::unique_ptr<PhysicalKeyState> physical)
    : physical_(std::move(physical)), readsNativeScanCodes_(platformGivesEvdevCodes()) {
    // A filter on the application instance sees events sent to any object; the application must
    // already exist.
    QCoreApplication::instance()->installEventFilter(this);
}

WindowKeyboard::~WindowKeyboard() {
    // The application may already be gone when this object is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->removeEventFilter(this);
    }
}

void WindowKeyboard::setForegroundWindow(QWidget* window) {
    foregroundWindow_ = window;
    // A new foreground window starts with no event-built keys and a fresh physical read.
    held_.reset();
    keysMayHaveChanged();
}

void WindowKeyboard::addCompanionWindow(QWidget* window) {
    companionWindows_.emplace_back(window);
}

// QPointer becomes null when its window is destroyed, so a deleted window counts as inactive.
bool WindowKeyboard::foregroundActive() const {
    if (foregroundWindow_ == nullptr) {
        return false;
    }
    if (foregroundWindow_->isActiveWindow()) {
        return true;
    }
    for (const QPointer<QWidget>& companion : companionWindows_) {
        if (companion != nullptr && companion->isActiveWindow()) {
            return true;
        }
    }
    return false;
}

bool WindowKeyboard::countsAsForeground(const QObject* window) const {
    if (window == foregroundWindow_) {
        return true;
    }
    for (const QPointer<QWidget>& companion : companionWindows_) {
        if (window == companion) {
            return true;
        }
    }
    return false;
}

bool WindowKeyboard::read(KeySnapshot& held) {
    if (!foregroundActive()) {
        readWhileActive_ = false;
        return false;
    }
    // The first read after a stretch of inactivity drops the reader's cached answer too, besides
    // the WindowActivate event.
    if (!readWhileActive_) {
        // Keys went down and up unseen while the window was not active.
        readWhileActive_ = true;
        keysMayHaveChanged();
    }
    if (physical_ != nullptr) {
        // A reader that cannot tell (nullopt) falls back to the keys built from events.
        if (const std::optional<KeySnapshot> pressed = physical_->pressedKeys()) {
            held = *pressed;
            return true;
        }
    }
    held = held_;
    return true;
}

bool WindowKeyboard::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
            keysMayHaveChanged();
            noteKey(*static_cast<QKeyEvent*>(event), true);
            break;
        case QEvent::KeyRelease:
            keysMayHaveChanged();
            noteKey(*static_cast<QKeyEvent*>(event), false);
            break;
        case QEvent::WindowActivate:
            keysMayHaveChanged();
            break;
        case QEvent::WindowDeactivate:
            keysMayHaveChanged();
            // Only the deactivation of the foreground window or a companion forgets the
            // event-built keys; other windows' deactivations keep them.
            if (foregroundWindow_ != nullptr && countsAsForeground(watched)) {
                held_.reset();
            }
            break;
        default:
            break;
    }
    return false;
}

void WindowKeyboard::keysMayHaveChanged() {
    if (physical_ != nullptr) {
        physical_->keysMayHaveChanged();
    }
}

void WindowKeyboard::noteKey(const QKeyEvent& event, bool down) {
    // An auto-repeated release is dropped, and an auto-repeated press only sets a key already set,
    // so repeat never shows as a release.
    if (event.isAutoRepeat() && !down) {
        return;
    }
    const uint32_t native = event.nativeScanCode();
    // The check native > 8 rules out 0 (no native code) and keeps the subtraction from wrapping:
    // native 38 becomes evdev 30. Otherwise the Qt key and its keypad modifier are used.
    const std::optional<uint8_t> code =
        readsNativeScanCodes_ && native > kEvdevOffset
            ? pcKeyFromEvdev(native - kEvdevOffset)
            : pcKeyFromQtKey(event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    // Keys with no PC scan code leave held_ unchanged.
    if (code.has_value()) {
        held_.set(*code, down);
    }
}

}  // namespace zendrov
