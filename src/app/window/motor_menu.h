#pragma once

// The "Motor" menu: the built-in V12 and every sound set found, by name, the chosen one checked.
// A set that cannot play is greyed, with its reasons as the tooltip. Each time the menu opens the
// sets are looked for again, away from the frames, so a set copied in while the program runs
// shows up.

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <string>

#include "app/sound_set_switch.h"

class QMenu;

namespace zendrov {

/// The built-in V12's item.
inline constexpr char kBuiltInMotorItem[] = "V12 (eingebaut)";

class MotorMenu final : public QObject {
  public:
    /// Fills `menu`, and fills it anew whenever `sets` changes; a choice goes to `sets` and then
    /// to `chosen` with the folder name ("" for the built-in V12). Once `sets` has gone, the
    /// items do nothing.
    MotorMenu(QMenu& menu, SoundSetSwitch& sets, std::function<void(const std::string&)> chosen);

    /// Makes the items anew from the sets as last found.
    void fill();

  private:
    QMenu& menu_;
    QPointer<SoundSetSwitch> sets_;
    std::function<void(const std::string&)> chosen_;
};

}  // namespace zendrov
