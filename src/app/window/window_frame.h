#pragma once

// The frames of the fixed-size windows (the main window and "Einstellungen"): a title and a close
// button, never a minimise or maximise button, and a size that no maximise request changes.
//
// Where a window manager or the compositor frames the windows as asked (most X11 window managers, a
// Wayland compositor with server-side decorations), the window's hints ask for exactly that and a
// maximise request is undone. Where the frame would show minimise and maximise buttons whatever
// the hints say (Qt's own decoration on Wayland, openbox; see frame_decision.h), the window is
// made frameless and draws its frame itself, in its contents margins: the title centred in a bar
// above, the close button at the bar's right end, a thin border round the rest. The window's
// contents keep their size and their places relative to one another; the window grows by the frame.

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace zendrov {

/// The frame the program draws itself takes these margins round the window's contents.
inline constexpr QMargins kOwnFrameMargins{3, 30, 3, 3};

/// Where the parts of a frame the program draws itself lie, in window coordinates.
struct OwnFrameGeometry {
    QRect titleBar;
    /// The part of the title bar the title may take: left of the close button.
    QRect titleSpace;
    QRect closeButton;
};

/// The frame of a window of `windowSize`, frame included.
OwnFrameGeometry ownFrameGeometry(QSize windowSize);

/// Frames `window`, which has a fixed size and lays out its contents with a layout, as above. With
/// `drawOwnFrame` the window draws its frame itself; call before the window is shown.
void frameFixedSizeWindow(QWidget& window, bool drawOwnFrame);

}  // namespace zendrov
