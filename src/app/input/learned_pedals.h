#pragma once

// Pedals learned on joysticks through SDL's joystick subsystem (wheels and pedal sets have no
// game-controller mapping), kept per device by SDL's GUID in the program's preferences. read()
// gives the learned pedals' positions once per step; without a learned pedal it makes no SDL call
// at all, so a program whose user never learns one pays nothing for it. A learned device that is
// unplugged reads as released and is picked up again when it is plugged back. No SDL header here.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/pedal_positions.h"

namespace zendrov {

class PreferenceWriter;

enum class Pedal { throttle, brake };

/// A joystick SDL sees, as the pedal window lists it.
struct JoystickEntry {
    std::string name;  ///< as the device names itself
    std::string guid;  ///< SDL's GUID as 32 hexadecimal digits
};

class LearnedPedals {
  public:
    /// While a learned device is missing, read() looks for it in every this many calls only: the
    /// look costs system calls.
    static constexpr int kReadsBetweenLooks = 10;

    /// Starts SDL's joystick subsystem and takes the pedals learned before from the preferences.
    /// Learning and forgetting are written through `preferences` when there is one.
    explicit LearnedPedals(PreferenceWriter* preferences = nullptr);
    ~LearnedPedals();
    LearnedPedals(const LearnedPedals&) = delete;
    LearnedPedals& operator=(const LearnedPedals&) = delete;

    /// The learned pedals' positions now, 0 to 1 each; with several devices the deepest. Zeros
    /// when nothing is learned or no learned device is attached. While learning, it also takes
    /// the step's sample.
    PedalPositions read();

    /// While watching (the pedal window is open), read() follows every joystick, learned or not.
    void setWatching(bool watching);
    /// The joysticks SDL sees, as of the last read().
    std::vector<JoystickEntry> joysticks() const;

    /// Starts learning `pedal` from the next read() on, over every attached joystick.
    void startLearning(Pedal pedal);
    /// The pedal being learned, if any; it ends by itself once the press is over.
    std::optional<Pedal> learning() const;
    /// Stops learning without a result.
    void stopLearning();
    /// True when `pedal` is learned on some device.
    bool learned(Pedal pedal) const;
    /// Forgets every learned pedal, in the preferences too.
    void forget();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace zendrov
