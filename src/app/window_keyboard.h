#pragma once

// The keyboard device of the program: key snapshots built from the application's key events.
// It watches every window of the application (a key released over the "Datei" menu still counts)
// but can be read only while the main window is the active window; when the main window loses
// activation it forgets the held keys, since their releases may happen elsewhere, unseen.
// Auto-repeat is ignored: a repeated press only confirms that the key is down.

#include <QObject>
#include <QPointer>

#include "sim/keyboard_input.h"

class QKeyEvent;
class QWidget;

namespace zendrov {

class WindowKeyboard final : public QObject, public KeyboardDevice {
  public:
    /// Starts watching the application's key events.
    WindowKeyboard();
    ~WindowKeyboard() override;

    /// The window whose activation allows reading; until it is set, read() fails.
    void setForegroundWindow(QWidget* window);

    bool read(KeySnapshot& held) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void noteKey(const QKeyEvent& event, bool down);

    QPointer<QWidget> foregroundWindow_;
    KeySnapshot held_;
    bool readsNativeScanCodes_ = false;
};

}  // namespace zendrov
