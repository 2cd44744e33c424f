#pragma once

// Which sound set the engine plays, and the change from one to another while it runs. The sets
// are looked for, and a chosen set is decoded with the dials drawn for its badge, on threads of
// their own; the frames go on meanwhile, and the finished bank takes its place between two
// simulation steps, with the dials. The engine itself is not touched: a running engine goes on at
// the same speed, now with the new voice.
//
// A decoding no longer wanted (another set chosen, or the switch going away) stops at its next
// recording or block of samples; only the latest choice is ever decoded.

#include <QObject>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "app/latest_work.h"
#include "audio/sound_bank.h"
#include "audio/sound_sets/sound_set_folder.h"
#include "dashboard/dashboard.h"

namespace zendrov {

class EngineAudio;

class SoundSetSwitch final : public QObject {
    Q_OBJECT

  public:
    using LoadResult = std::variant<std::shared_ptr<const SoundBank>, std::string>;
    /// Loads the set in `folder`; once `stop` asks, it may give up with any result.
    using Loader =
        std::function<LoadResult(const std::filesystem::path& folder, const std::stop_token& stop)>;
    /// Finds the sets; once `stop` asks, it may give up with any result.
    using Finder = std::function<std::vector<SoundSetEntry>(const std::stop_token& stop)>;

    /// Starts looking for the sets at once, on a thread of its own. `dashboard` may be null (no
    /// badge to draw). Lines about sets that fail go to `errors`.
    SoundSetSwitch(EngineAudio& audio, Dashboard* dashboard, Finder find, Loader load,
                   std::FILE* errors = stderr);
    /// Asks the looking and the decoding under way to stop, and does not wait for them: they end
    /// on their own at their next recording or block of samples. Waits only for dials being
    /// drawn, a matter of milliseconds.
    ~SoundSetSwitch() override;
    SoundSetSwitch(const SoundSetSwitch&) = delete;
    SoundSetSwitch& operator=(const SoundSetSwitch&) = delete;

    /// Starts looking for the sets again on a thread of its own, unless that is under way: with
    /// many sets it reads many files, longer than a frame may wait. takeFinished takes the result.
    void startRescan();
    /// The sets as last found (none before the first look has finished).
    const std::vector<SoundSetEntry>& sets() const { return sets_; }
    /// The set with that folder name among those found, or null.
    const SoundSetEntry* findSet(const std::string& folderName) const;

    /// The set to start with, chosen as soon as the sets are found: the one from --motor
    /// (`commandLine`) when it can play, else the one `remembered` ("" for the built-in V12).
    /// Until its bank is decoded the engine plays what it plays now: silentSoundBank() for a
    /// start that waits for a set.
    void chooseAtStart(std::optional<std::string> commandLine, std::string remembered);
    /// Starts loading the set in the folder named `folderName` ("" for the built-in V12, which is
    /// there at once), in place of any set still being decoded. False, and nothing changes, when
    /// no usable set has that name.
    bool choose(const std::string& folderName);
    /// The folder name of the set chosen last ("" for the built-in V12), loaded or not yet.
    const std::string& chosen() const { return chosen_; }
    /// Whether a chosen set is still being decoded, or the start still waits for the sets.
    bool loading() const { return pending_.has_value() || startChoice_.has_value(); }

    /// Between two steps: takes the sets a finished look found, and switches to the chosen set
    /// when its decoding has finished. Never waits.
    void takeFinished();
    /// As takeFinished, until nothing is being looked for or decoded any more.
    void finishNow();

  signals:
    /// The sets, or the choice among them, changed: for the menu to show them anew.
    void changed();
    /// A chosen set cannot play; `message` says which, why and what plays instead, in German.
    void failed(const QString& message);

  private:
    /// What the thread that decodes a set hands over: the set, and its dials when it has a
    /// dashboard to draw them for.
    struct Decoded {
        LoadResult set;
        std::optional<BadgedDials> dials;
    };
    struct Pending {
        uint64_t job = 0;
        SoundSetEntry entry;
    };
    struct StartChoice {
        std::optional<std::string> commandLine;
        std::string remembered;
    };

    void switchTo(std::shared_ptr<const SoundBank> bank, const std::string& folderName,
                  const std::string& badge, const std::optional<BadgedDials>& dials = std::nullopt);
    void useSets(std::vector<SoundSetEntry> sets);
    void startWithChoice(const StartChoice& start);
    /// The set `name` cannot play for `reason`: one line on `errors`, the message in the window,
    /// and the sound `giveWayTo` names plays ("" for the built-in V12).
    void fallBack(const std::string& name, const std::string& reason, const std::string& giveWayTo);
    /// The name the menu shows for the set in `folderName` ("" for the built-in V12).
    std::string shownName(const std::string& folderName) const;

    EngineAudio& audio_;
    Dashboard* dashboard_;
    Finder find_;
    Loader load_;
    std::FILE* errors_;
    std::vector<SoundSetEntry> sets_;
    std::string chosen_;
    /// The folder name of the set whose bank plays ("" for the built-in V12), and its name.
    std::string playing_;
    std::string playingName_;
    std::optional<StartChoice> startChoice_;
    /// The chosen set being decoded; its job number tells its result from an abandoned one's.
    std::optional<Pending> pending_;
    uint64_t jobs_ = 0;
    bool scanning_ = false;

    /// What the threads hand over, taken between two steps; shared with the threads, which may
    /// finish a piece after the switch has gone.
    struct HandOver {
        std::mutex mutex;
        std::optional<std::pair<uint64_t, Decoded>> decoded;
        std::optional<std::vector<SoundSetEntry>> found;
        /// Held while dials are drawn: Qt's fonts go with the application, so once the switch
        /// has gone (`closed`), a decoding left to end on its own draws none.
        std::shared_mutex drawing;
        bool closed = false;
    };
    std::shared_ptr<HandOver> handOver_ = std::make_shared<HandOver>();

    LatestWork finder_;
    LatestWork decoder_;
};

/// A bank whose voice is one loop of silence, with the built-in effects: what the engine plays
/// at the start until the set to start with is decoded, so that the built-in V12 is never heard
/// first.
std::shared_ptr<const SoundBank> silentSoundBank();

/// The line on standard error when a set cannot play and `stillPlaying` (a set's name, or "" for
/// the built-in V12) plays instead.
std::string fallBackLine(const std::string& name, const std::string& reason,
                         const std::string& stillPlaying = "");

/// The line when --motor names no usable set.
std::string unknownMotorLine(const std::string& folderName);

}  // namespace zendrov
