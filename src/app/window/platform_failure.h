#pragma once

// Qt ends the process with abort() (exit code 134, a core dump) when none of its platform plugins
// can be opened: a Wayland display that does not answer with no X display to fall back on, or a
// QT_QPA_PLATFORM that names a missing plugin. While a PlatformFailureGuard lives, that ending
// becomes one line on standard error and exit code 0, like a start without any display. Qt's
// other messages meanwhile are held back and passed on when the guard ends, so a failed start
// prints that one line alone.

namespace zendrov {

class PlatformFailureGuard {
  public:
    PlatformFailureGuard();
    ~PlatformFailureGuard();  // ends the guard when end() was not called
    /// Qt's fatal messages end the process again as usual; the held messages are passed on.
    void end();
    PlatformFailureGuard(const PlatformFailureGuard&) = delete;
    PlatformFailureGuard& operator=(const PlatformFailureGuard&) = delete;

  private:
    bool ended_ = false;
};

}  // namespace zendrov
