#pragma once

// Who draws the frames of the fixed-size windows: the desktop, or the windows themselves.

#include <string_view>

namespace zendrov {

/// Whether a window manager of this name shows minimise and maximise buttons on every normal
/// window, whatever the window's hints ask for. Openbox keeps its minimise button on every window
/// of the normal type: it reads the Motif hints for resizing and moving only.
bool windowManagerIgnoresButtonHints(std::string_view windowManagerName);

/// Whether windows on this desktop need to draw their own frames: on Wayland, when the compositor
/// offers no server-side decorations (Qt's own decoration shows every button); on X11, when the
/// running window manager ignores the hints that ask for a close button only.
bool windowsDrawOwnFrames();

}  // namespace zendrov
