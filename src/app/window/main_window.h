#pragma once

// Window 0: title "Zendrov", a close box and the window menu but no minimise or maximise button,
// fixed size, centred on the primary screen; the "Datei" menu above the drawing surface. Its close
// requests and menu choices become UiEvents; the window never closes itself. The "Motor" and
// "Extras" menus right of "Datei" are for others to fill; they connect their items themselves.

#include <QMainWindow>

class QMenu;

#include "app/ui_event.h"

namespace zendrov {

class SurfaceWidget;

class MainWindow final : public QMainWindow {
  public:
    /// The bare window with its title and frame; not yet shown. With `drawOwnFrame` the window
    /// draws its frame itself (see window_frame.h).
    MainWindow(UiEventQueue& events, bool drawOwnFrame);

    /// The menu bar with its one menu "Datei": "Einstellungen" (item 0) and "Beenden" (item 1).
    void attachMenuBar();
    /// The "Extras" menu, right of "Datei" (and of "Motor"); made at the first call, after
    /// attachMenuBar().
    QMenu* extrasMenu();
    /// The "Motor" menu, right after "Datei" and before "Extras"; made at the first call, after
    /// attachMenuBar().
    QMenu* motorMenu();
    /// The 566 x 220 surface below the menu bar; the window takes exactly the size both need.
    void attachDrawingSurface();
    /// Shows and activates the window, centred on the primary screen with its frame.
    void showCentred();

    SurfaceWidget* surface() const { return surface_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

  private:
    void centreOnPrimaryScreen();

    UiEventQueue& events_;
    SurfaceWidget* surface_ = nullptr;
    QMenu* extras_ = nullptr;
    QMenu* motor_ = nullptr;
    /// The frame size the window was centred for. A window manager tells the frame only once the
    /// window is up, so the first move that shows a different frame centres the window again;
    /// later moves are the user's.
    QSize centredFrameSize_;
    bool recentredForFrame_ = false;
};

}  // namespace zendrov
