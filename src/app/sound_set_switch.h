#pragma once

// Which sound set the engine plays, and the change from one to another while it runs. A chosen
// set is decoded, and the dials drawn with its badge, on a thread of its own; the frames go on
// with the old voice meanwhile, and the finished bank takes its place between two simulation
// steps, with the dials. The engine
// itself is not touched: a running engine goes on at the same speed, now with the new voice.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "audio/sound_bank.h"
#include "audio/sound_sets/sound_set_folder.h"
#include "dashboard/dashboard.h"

namespace zendrov {

class EngineAudio;

class SoundSetSwitch {
  public:
    using LoadResult = std::variant<std::shared_ptr<const SoundBank>, std::string>;
    using Loader = std::function<LoadResult(const std::filesystem::path& folder)>;
    /// Finds the sets in `places`.
    using Finder = std::function<std::vector<SoundSetEntry>()>;

    /// `dashboard` may be null (no badge to draw). Lines about sets that fail go to `errors`.
    SoundSetSwitch(EngineAudio& audio, Dashboard* dashboard, Finder find, Loader load,
                   std::FILE* errors = stderr);
    /// Waits for loads still running: their threads read the sets' files.
    ~SoundSetSwitch();
    SoundSetSwitch(const SoundSetSwitch&) = delete;
    SoundSetSwitch& operator=(const SoundSetSwitch&) = delete;

    /// Looks for the sets again, and waits for them. A chosen set that can no longer be used
    /// gives way to the built-in V12, with one line on `errors`.
    void rescan();
    /// Starts looking for the sets again on a thread of its own, unless that is under way: with
    /// many sets it reads many files, longer than a frame may wait. takeFinished takes the result.
    void startRescan();
    /// Called when a rescan found the sets other than they were (for the menu to show them).
    void onSetsChanged(std::function<void()> changed) { setsChanged_ = std::move(changed); }
    /// The sets as last found.
    const std::vector<SoundSetEntry>& sets() const { return sets_; }
    /// The set with that folder name among those found, or null.
    const SoundSetEntry* findSet(const std::string& folderName) const;

    /// Starts loading the set in the folder named `folderName` ("" for the built-in V12, which is
    /// there at once). False, and nothing changes, when no usable set has that name.
    bool choose(const std::string& folderName);
    /// The folder name of the set chosen last ("" for the built-in V12), loaded or not yet.
    const std::string& chosen() const { return chosen_; }
    /// Whether a chosen set is still being decoded.
    bool loading() const { return pending_.valid(); }

    /// Between two steps: takes the sets a finished rescan found, and switches to the chosen set
    /// when its decoding has finished; one that failed gives way to the built-in V12, with one
    /// line on `errors`. Never waits.
    void takeFinished();
    /// As takeFinished, waiting for the decoding first: for the start, before the first frame.
    void finishNow();

  private:
    /// What the thread that decodes a set hands over: the set, and its dials when it has a
    /// dashboard to draw them for.
    struct Decoded {
        LoadResult set;
        std::optional<BadgedDials> dials;
    };

    void switchTo(std::shared_ptr<const SoundBank> bank, const std::string& badge,
                  const std::optional<BadgedDials>& dials = std::nullopt);
    void useSets(std::vector<SoundSetEntry> sets);
    void fallBack(const std::string& name, const std::string& reason);

    EngineAudio& audio_;
    Dashboard* dashboard_;
    Finder find_;
    Loader load_;
    std::FILE* errors_;
    std::vector<SoundSetEntry> sets_;
    std::string chosen_;
    /// The chosen set's decoding, and what it is of.
    std::future<Decoded> pending_;
    SoundSetEntry pendingEntry_;
    /// Decodings of sets chosen and then chosen away from before they finished; dropped once done.
    std::vector<std::future<Decoded>> abandoned_;
    std::future<std::vector<SoundSetEntry>> scan_;
    std::function<void()> setsChanged_;
};

/// The line on standard error when a set cannot play and the built-in V12 plays instead.
std::string fallBackLine(const std::string& name, const std::string& reason);

}  // namespace zendrov
