#pragma once

// Hands the events that Qt's Wayland reader thread has already taken from the compositor to their
// handlers now, on the GUI thread, as Qt's event loop does when it next runs. The frame loop runs
// Qt's events right after a present and then sleeps until the next refresh; a compositor that is
// done with a buffer says so during that sleep, and a present that does not hear of it first
// paints into another buffer, which Qt fills with a copy of the whole window. Off Wayland, and
// with nothing received, it does nothing.

struct wl_display;

namespace zendrov {

class WaylandReceivedEvents {
  public:
    /// Finds the application's Wayland connection, if it has one.
    WaylandReceivedEvents();

    /// Runs the handlers of the events already received on the connection; never waits.
    void dispatch() const;

  private:
    wl_display* display_ = nullptr;
};

}  // namespace zendrov
