#pragma once

// What the window system tells the shell: close requests, menu choices and control activity, one
// record each, queued first in, first out so that a burst is worked off one event per frame.

#include <deque>

namespace zendrov {

enum class UiEventKind { none, closeRequest, menuChoice, controlActivation };

/// Window numbers.
inline constexpr int kMainWindowNumber = 0;
inline constexpr int kSettingsWindowNumber = 1;

/// Item numbers of the "Datei" menu.
inline constexpr int kSettingsMenuItem = 0;  // "Einstellungen"
inline constexpr int kQuitMenuItem = 1;      // "Beenden"

struct UiEvent {
    UiEventKind kind = UiEventKind::none;
    /// The window the event belongs to; what a close request closes.
    int window = 0;
    /// Menu item number of a menu choice, control number of a control activation.
    int item = 0;
};

class UiEventQueue {
  public:
    void push(const UiEvent& event) { pending_.push_back(event); }

    /// The oldest pending event, or one of kind none when nothing is pending.
    UiEvent take() {
        if (pending_.empty()) {
            return {};
        }
        const UiEvent event = pending_.front();
        pending_.pop_front();
        return event;
    }

    bool empty() const { return pending_.empty(); }

  private:
    std::deque<UiEvent> pending_;
};

}  // namespace zendrov
