#pragma once

// The keyboard device of the program: one snapshot of the physical keys per read, and only while
// the main window is the active window. The snapshot is the window system's own record of the
// keys that are down (see PhysicalKeyState): a key held while the main window loses and regains
// activation stays held, a key released meanwhile is up in the first snapshot back, and
// auto-repeat never shows as a release. The record is asked again only after a key event or a
// change of activation, the only times it can change while the window is active.
//
// Where the window system keeps no such record (offscreen), the snapshot is built from the
// application's key events instead: every window counts (a key released over the "Datei" menu
// too), auto-repeated releases are ignored, and held keys are forgotten when the main window
// loses activation, since their releases may then happen elsewhere, unseen.

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

#include "app/input/physical_key_state.h"
#include "sim/keyboard_input.h"

class QKeyEvent;
class QWidget;

namespace zendrov {

class WindowKeyboard final : public QObject, public KeyboardDevice {
  public:
    /// Reads `physical` where given, and watches the application's key events.
    explicit WindowKeyboard(std::unique_ptr<PhysicalKeyState> physical = createPhysicalKeyState());
    ~WindowKeyboard() override;

    /// The window whose activation allows reading; until it is set, read() fails.
    void setForegroundWindow(QWidget* window);
    /// A window that counts as part of the foreground window: while it is active, the keys are
    /// read as while the foreground window is.
    void addCompanionWindow(QWidget* window);

    bool read(KeySnapshot& held) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void noteKey(const QKeyEvent& event, bool down);
    void keysMayHaveChanged();
    bool foregroundActive() const;
    bool countsAsForeground(const QObject* window) const;

    std::unique_ptr<PhysicalKeyState> physical_;
    QPointer<QWidget> foregroundWindow_;
    std::vector<QPointer<QWidget>> companionWindows_;
    /// The keys down by the key events, for when the window system cannot tell.
    KeySnapshot held_;
    bool readsNativeScanCodes_ = false;
    /// The last read found the window active.
    bool readWhileActive_ = false;
};

}  // namespace zendrov
