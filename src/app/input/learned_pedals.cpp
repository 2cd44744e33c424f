/*
 * Keeps, per joystick GUID, the axis each learned pedal sits on, loads those choices from the
 * preferences at construction and writes each new or forgotten one back through the
 * PreferenceWriter. All state lives in State: the learned choices, the joysticks now open keyed by
 * SDL instance id, the list of attached joysticks from the last look, and the samples of a
 * learning in progress. Each read() pumps SDL's joysticks by hand, closes what is unplugged or no
 * longer followed, opens newly attached joysticks when it looks, takes a learning sample while one
 * runs, and returns each pedal's deepest position over the open learned devices.
 */
#include "app/input/learned_pedals.h"

#include <SDL.h>

#include <QSettings>
#include <QString>

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "app/input/pedal_learning.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"

namespace zendrov {
namespace {

// Preference keys take the form group/GUID/pedal, so load() finds the GUIDs as the child groups of
// this group.
const QString kGroup = QStringLiteral("pedale");
const QString kThrottleKey = QStringLiteral("gas");
const QString kBrakeKey = QStringLiteral("bremse");
/// A press that has not ended within about a minute of steps starts over, so that a forgotten
/// learning neither grows without end nor slows each step.
constexpr std::size_t kMostSamples = 3600;

/// The pedals learned on one device.
struct DeviceChoice {
    // Either may be absent; load() keeps a device only when at least one of the two parses.
    std::optional<PedalAxis> throttle;
    std::optional<PedalAxis> brake;
};

// One open SDL joystick with the GUID text under which its learned pedals are kept; State::open
// holds the handle until closeUnused() or the destructor closes it.
struct OpenJoystick {
    SDL_Joystick* joystick = nullptr;
    std::string guid;
};

/// One axis of one open joystick, as a learning sample holds it.
struct Channel {
    // Channels compare by instance id and axis, so sample() notices when the set or order of open
    // axes changes.
    SDL_JoystickID id = 0;
    int axis = 0;
    bool operator==(const Channel&) const = default;
};

// 33 characters hold the 32 hexadecimal digits and the terminating null.
std::string guidText(SDL_JoystickGUID guid) {
    std::array<char, 33> text{};
    SDL_JoystickGetGUIDString(guid, text.data(), static_cast<int>(text.size()));
    return text.data();
}

QString preferenceKey(const std::string& guid, Pedal pedal) {
    return kGroup + QLatin1Char('/') + QString::fromStdString(guid) + QLatin1Char('/') +
           (pedal == Pedal::throttle ? kThrottleKey : kBrakeKey);
}

// A missing or malformed value gives nothing, since parsePedalAxis accepts only its own
// three-number form.
std::optional<PedalAxis> storedPedal(const QSettings& file, const QString& key) {
    return parsePedalAxis(file.value(key).toString().toStdString());
}

std::optional<PedalAxis>& choiceOf(DeviceChoice& choice, Pedal pedal) {
    return pedal == Pedal::throttle ? choice.throttle : choice.brake;
}

}  // namespace

struct LearnedPedals::State {
    bool started = false;
    PreferenceWriter* preferences = nullptr;
    std::map<std::string, DeviceChoice> learned;
    std::map<SDL_JoystickID, OpenJoystick> open;
    bool watching = false;
    // Counts down the reads left before the next look for a missing learned device; it starts at
    // 0, so the first such read looks at once.
    int readsUntilLook = 0;
    // Rebuilt only on a look, so joysticks() is as fresh as the last read() that looked.
    std::vector<JoystickEntry> listed;
    std::optional<Pedal> learning;
    // The flat axis order the current samples were taken in; an axis index from learnPedalAxis is
    // an index into this.
    std::vector<Channel> channels;
    AxisSamples samples;

    bool following() const { return watching || learning.has_value(); }

    // True when some learned GUID has no open joystick, which keeps read() looking every
    // kReadsBetweenLooks calls.
    bool learnedMissing() const {
        return std::any_of(learned.begin(), learned.end(), [this](const auto& entry) {
            return std::none_of(open.begin(), open.end(),
                                [&entry](const auto& o) { return o.second.guid == entry.first; });
        });
    }

    /// Closes the joysticks unplugged since, and those nobody follows any more.
    void closeUnused() {
        // erase returns the next element, so the iterator advances by hand only on the keep
        // branch.
        for (auto it = open.begin(); it != open.end();) {
            if (SDL_JoystickGetAttached(it->second.joystick) &&
                (following() || learned.contains(it->second.guid))) {
                ++it;
                continue;
            }
            SDL_JoystickClose(it->second.joystick);
            it = open.erase(it);
        }
    }

    void openAttached() {
        listed.clear();
        const int devices = SDL_NumJoysticks();
        for (int index = 0; index < devices; ++index) {
            JoystickEntry entry;
            const char* name = SDL_JoystickNameForIndex(index);
            entry.name = name != nullptr ? name : "";
            entry.guid = guidText(SDL_JoystickGetDeviceGUID(index));
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            // The check is by instance id, so a second device with the same GUID opens too and
            // positions() takes the deeper of the two.
            if (!open.contains(id) && (following() || learned.contains(entry.guid))) {
                if (SDL_Joystick* joystick = SDL_JoystickOpen(index)) {
                    open.emplace(SDL_JoystickInstanceID(joystick),
                                 OpenJoystick{joystick, entry.guid});
                }
            }
            listed.push_back(std::move(entry));
        }
    }

    PedalPositions positions() const {
        PedalPositions positions;
        for (const auto& [id, joystick] : open) {
            const auto choice = learned.find(joystick.guid);
            if (choice == learned.end()) {
                continue;
            }
            const int axes = SDL_JoystickNumAxes(joystick.joystick);
            const auto travel = [&](const std::optional<PedalAxis>& pedal) {
                // An axis index the device does not have reads as released instead of being read
                // out of range.
                if (!pedal || pedal->axis >= axes) {
                    return 0.0f;
                }
                return pedalTravel(*pedal, SDL_JoystickGetAxis(joystick.joystick, pedal->axis));
            };
            // With several learned devices, each pedal is where the deepest press puts it.
            positions.throttle = std::max(positions.throttle, travel(choice->second.throttle));
            positions.brake = std::max(positions.brake, travel(choice->second.brake));
        }
        return positions;
    }

    /// One learning sample of every open joystick's axes; a change of joysticks starts over.
    void sample() {
        // Axes are laid out device by device in the open map's order: a 3-axis device with id 2
        // and then a 2-axis one with id 5 give channels 0 to 2 and 3 to 4.
        std::vector<Channel> now;
        std::vector<int16_t> values;
        for (const auto& [id, joystick] : open) {
            const int axes = SDL_JoystickNumAxes(joystick.joystick);
            for (int axis = 0; axis < axes; ++axis) {
                now.push_back({id, axis});
                values.push_back(SDL_JoystickGetAxis(joystick.joystick, axis));
            }
        }
        // A plugged or unplugged device shifts the flat indices, so old samples no longer line up
        // and are dropped; kMostSamples caps a press that never ends.
        if (now != channels || samples.size() >= kMostSamples) {
            channels = std::move(now);
            samples.clear();
        }
        samples.push_back(std::move(values));
        if (const std::optional<PedalAxis> found = learnPedalAxis(samples)) {
            // found->axis is a flat index; the channel maps it back to its device and that
            // device's own axis number, which is what gets stored.
            const Channel& channel = channels[static_cast<std::size_t>(found->axis)];
            keep(open.at(channel.id).guid, *learning,
                 PedalAxis{channel.axis, found->rest, found->full});
            // Learning ends by itself here, which is how learning() reports it to the caller.
            learning.reset();
            samples.clear();
        }
    }

    void keep(const std::string& guid, Pedal pedal, const PedalAxis& axis) {
        // operator[] creates the device's entry on its first learned pedal; its other pedal stays
        // as it was.
        choiceOf(learned[guid], pedal) = axis;
        if (preferences != nullptr) {
            preferences->write(preferenceKey(guid, pedal),
                               QString::fromStdString(pedalAxisText(axis)));
        }
    }

    void load() {
        const std::unique_ptr<QSettings> file = programPreferences();
        file->beginGroup(kGroup);
        const QStringList guids = file->childGroups();
        file->endGroup();
        for (const QString& guid : guids) {
            const std::string id = guid.toStdString();
            DeviceChoice choice{storedPedal(*file, preferenceKey(id, Pedal::throttle)),
                                storedPedal(*file, preferenceKey(id, Pedal::brake))};
            if (choice.throttle || choice.brake) {
                learned.emplace(id, choice);
            }
        }
    }
};

LearnedPedals::LearnedPedals(PreferenceWriter* preferences) : state_(std::make_unique<State>()) {
    state_->preferences = preferences;
    state_->load();
    // As for the game controllers: no signal handlers, joysticks read when asked, also while
    // another program has the focus (the keyboard's reader applies the focus rule).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // With automatic updates off, joystick state changes only where read() calls
    // SDL_JoystickUpdate; the hints are set before the subsystem starts.
    SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // A failed start leaves started false: read() then returns zeros and the destructor skips SDL
    // entirely.
    state_->started = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
}

LearnedPedals::~LearnedPedals() {
    if (!state_->started) {
        return;
    }
    for (const auto& [id, joystick] : state_->open) {
        SDL_JoystickClose(joystick.joystick);
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

PedalPositions LearnedPedals::read() {
    State& s = *state_;
    // Nothing followed and nothing learned: return before any SDL call.
    if (!s.started || (!s.following() && s.learned.empty())) {
        return {};
    }
    bool look = s.following();
    if (!look && s.learnedMissing()) {
        // With kReadsBetweenLooks at 10, a missing device is looked for on reads 1, 11, 21 and so
        // on while it stays missing.
        if (s.readsUntilLook > 0) {
            --s.readsUntilLook;
        } else {
            s.readsUntilLook = kReadsBetweenLooks - 1;
            look = true;
        }
        // No look this time and nothing open leaves nothing to read, so no SDL call is made.
        if (!look && s.open.empty()) {
            return {};
        }
    }
    SDL_JoystickUpdate();
    // Runs after the update so a detachment is seen this read; once watching ends, joysticks
    // without a learned GUID are closed here.
    s.closeUnused();
    if (look) {
        s.openAttached();
        // A joystick just opened reads its axes as at rest until the next update.
        SDL_JoystickUpdate();
    }
    if (s.learning) {
        s.sample();
    }
    return s.positions();
}

void LearnedPedals::setWatching(bool watching) {
    state_->watching = watching;
}

std::vector<JoystickEntry> LearnedPedals::joysticks() const {
    return state_->listed;
}

void LearnedPedals::startLearning(Pedal pedal) {
    // Clearing channels too makes the first sample begin a fresh layout.
    state_->learning = pedal;
    state_->samples.clear();
    state_->channels.clear();
}

std::optional<Pedal> LearnedPedals::learning() const {
    return state_->learning;
}

void LearnedPedals::stopLearning() {
    state_->learning.reset();
    state_->samples.clear();
}

bool LearnedPedals::learned(Pedal pedal) const {
    return std::any_of(state_->learned.begin(), state_->learned.end(), [pedal](const auto& entry) {
        const DeviceChoice& choice = entry.second;
        return (pedal == Pedal::throttle ? choice.throttle : choice.brake).has_value();
    });
}

void LearnedPedals::forget() {
    if (state_->preferences != nullptr) {
        for (const auto& [guid, choice] : state_->learned) {
            // Both keys of every learned device are overwritten, not only the pedals actually
            // learned.
            state_->preferences->write(preferenceKey(guid, Pedal::throttle), QString());
            state_->preferences->write(preferenceKey(guid, Pedal::brake), QString());
        }
    }
    state_->learned.clear();
    // Forgetting also cancels a learning in progress, so it cannot store a pedal afterwards.
    stopLearning();
}

}  // namespace zendrov
