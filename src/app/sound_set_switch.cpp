/*
 * Switches the engine's sound bank between sound sets that are found and decoded on worker
 * threads. The threads leave their results in the shared HandOver, and takeFinished collects them
 * between steps. The constructor starts a scan, and chooseAtStart either waits for it in
 * startChoice_ or applies the choice at once. choose numbers each decoding with jobs_, and
 * takeFinished applies only the result whose number matches pending_, either switching banks or
 * falling back. useSets checks the playing and pending sets against each new list, and fallBack
 * reports a failure on errors_ and through failed before changed.
 */
#include "app/sound_set_switch.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "audio/engine_audio.h"
#include "audio/sound_sets/recording_decode.h"

namespace zendrov {
namespace {

bool sameSets(const std::vector<SoundSetEntry>& a, const std::vector<SoundSetEntry>& b) {
    // The four-argument std::equal returns false when the lengths differ, so an added or removed
    // set counts as a change; folderName itself is not compared.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.folder == y.folder && x.name == y.name && x.badge == y.badge &&
               x.reasons == y.reasons;
    });
}

// What a set that cannot be listed as playable is missing, for the lines that say so.
std::string whyNotPlayable(const SoundSetEntry* set) {
    // A null set, meaning the folder is no longer listed, or a set with no reasons gets the fixed
    // German text.
    return set != nullptr && !set->reasons.empty() ? set->reasons.front() : "der Ordner fehlt";
}

}  // namespace

std::shared_ptr<const SoundBank> silentSoundBank() {
    // A function-local static is built once, with thread-safe initialisation, and every caller
    // shares the same const bank.
    static const std::shared_ptr<const SoundBank> bank = [] {
        // A tenth of a second is enough: it only ever loops.
        constexpr int32_t kFrames = kVoiceSampleRate / 10;
        constexpr int32_t kMadeAtRpm = 1000;
        auto silent = std::make_shared<SoundBank>();
        silent->voice.sampleRate = kVoiceSampleRate;
        // Registers one loop under kFirstSetLoopSound, tagged with kMadeAtRpm; the next statement
        // stores its kFrames zero samples under the same key.
        silent->voice.loops.push_back({kFirstSetLoopSound, kMadeAtRpm, false, kFrames});
        silent->images[kFirstSetLoopSound] =
            monoWavImage(std::vector<float>(kFrames, 0.0f), kVoiceSampleRate);
        return std::shared_ptr<const SoundBank>(std::move(silent));
    }();
    return bank;
}

std::string fallBackLine(const std::string& name, const std::string& reason,
                         const std::string& stillPlaying) {
    // Example: with stillPlaying "" the line ends "es klingt der eingebaute V12"; with "Y" it ends
    // "es klingt weiter „Y“".
    return "zendrov: der Motor „" + name + "“ lässt sich nicht abspielen (" + reason +
           "); es klingt " +
           (stillPlaying.empty() ? std::string("der eingebaute V12")
                                 : "weiter „" + stillPlaying + "“") +
           "\n";
}

std::string unknownMotorLine(const std::string& folderName) {
    return "zendrov: „" + folderName +
           "“ ist kein spielbarer Motor unter zendrov/motoren/; es gilt die gespeicherte Wahl\n";
}

SoundSetSwitch::SoundSetSwitch(EngineAudio& audio, Dashboard* dashboard, Finder find, Loader load,
                               std::FILE* errors)
    : audio_(audio),
      dashboard_(dashboard),
      find_(std::move(find)),
      load_(std::move(load)),
      errors_(errors) {
    startRescan();
}

SoundSetSwitch::~SoundSetSwitch() {
    // The exclusive lock waits for any decoder thread drawing dials under the shared lock; a
    // thread that locks later sees closed and draws nothing.
    const std::unique_lock lock(handOver_->drawing);
    handOver_->closed = true;
}

void SoundSetSwitch::startRescan() {
    // scanning_ is cleared only in takeFinished once a list arrives, so a rescan asked for during
    // a scan is ignored, not queued.
    if (scanning_) {
        return;
    }
    scanning_ = true;
    // Copies of handOver_ and find_ keep the thread's data alive after the switch is destroyed.
    finder_.hand([handOver = handOver_, find = find_](const std::stop_token& stop) {
        std::vector<SoundSetEntry> sets = find(stop);
        if (stop.stop_requested()) {
            return;
        }
        const std::lock_guard lock(handOver->mutex);
        // Replaces any list not yet taken, so only the latest one counts.
        handOver->found = std::move(sets);
    });
}

const SoundSetEntry* SoundSetSwitch::findSet(const std::string& folderName) const {
    // The first match wins on duplicate names; the pointer stays valid only until useSets replaces
    // sets_.
    const auto found = std::find_if(sets_.begin(), sets_.end(), [&](const SoundSetEntry& set) {
        return set.folderName == folderName;
    });
    return found != sets_.end() ? &*found : nullptr;
}

std::string SoundSetSwitch::shownName(const std::string& folderName) const {
    const SoundSetEntry* set = findSet(folderName);
    // For "" this yields "" unless some set has an empty folder name.
    return set != nullptr ? set->name : folderName;
}

void SoundSetSwitch::chooseAtStart(std::optional<std::string> commandLine, std::string remembered) {
    StartChoice start{std::move(commandLine), std::move(remembered)};
    // Until the first scan finishes sets_ is empty and every named choice would fail, so the
    // choice waits for takeFinished to replay it.
    if (scanning_) {
        startChoice_ = std::move(start);
    } else {
        startWithChoice(start);
    }
}

void SoundSetSwitch::startWithChoice(const StartChoice& start) {
    bool started = false;
    if (start.commandLine) {
        started = choose(*start.commandLine);
        if (!started) {
            std::fputs(unknownMotorLine(*start.commandLine).c_str(), errors_);
        }
    }
    // remembered "" always succeeds through choose(""); so if the command-line set is unknown and
    // remembered is "", one line is printed and the built-in V12 plays without a fallBack.
    if (!started && !choose(start.remembered)) {
        fallBack(shownName(start.remembered), whyNotPlayable(findSet(start.remembered)), "");
    }
    emit changed();
}

void SoundSetSwitch::useSets(std::vector<SoundSetEntry> sets) {
    // Compared before the move, because sets_ is overwritten next.
    const bool differ = !sameSets(sets, sets_);
    sets_ = std::move(sets);
    // A set that plays and can no longer be read gives way to the built-in V12; one still being
    // decoded gives way to what plays.
    if (const SoundSetEntry* set = findSet(playing_);
        !playing_.empty() && (!set || !set->usable())) {
        // A copy is needed because fallBack calls switchTo, which overwrites playingName_ while it
        // would still be referenced.
        const std::string name = playingName_;
        fallBack(name, whyNotPlayable(set), "");
    }
    if (pending_) {
        const SoundSetEntry* set = findSet(pending_->entry.folderName);
        if (set == nullptr || !set->usable()) {
            // The name is copied before pending_.reset() destroys the entry; fallBack then gives
            // way to playing_, so the current sound continues.
            const std::string name = pending_->entry.name;
            pending_.reset();
            decoder_.stop();
            fallBack(name, whyNotPlayable(set), playing_);
        }
    }
    // fallBack emits its own changed, so this covers only a differing list.
    if (differ) {
        emit changed();
    }
}

bool SoundSetSwitch::choose(const std::string& folderName) {
    // "" stands for the built-in V12: it needs no decoding, so any pending decode is dropped and
    // the switch happens now.
    if (folderName.empty()) {
        pending_.reset();
        decoder_.stop();
        chosen_.clear();
        switchTo(builtInSoundBank(), "", "");
        return true;
    }
    const SoundSetEntry* set = findSet(folderName);
    // Returns before touching chosen_ or pending_.
    if (set == nullptr || !set->usable()) {
        return false;
    }
    chosen_ = folderName;
    if (folderName == playing_) {
        pending_.reset();
        decoder_.stop();
        return true;
    }
    // The fresh number lets takeFinished drop results from any earlier choice.
    const uint64_t job = ++jobs_;
    pending_ = Pending{job, *set};
    const bool drawDials = dashboard_ != nullptr;
    // The ratio is read here and captured by value, so the thread never touches dashboard_.
    const double ratio = drawDials ? dashboard_->ratio : 1.0;
    decoder_.hand([handOver = handOver_, job, load = load_, folder = set->folder,
                   badge = QString::fromStdString(set->badge), drawDials,
                   ratio](const std::stop_token& stop) {
        Decoded decoded{load(folder, stop), std::nullopt};
        if (stop.stop_requested()) {
            return;
        }
        if (drawDials && std::holds_alternative<std::shared_ptr<const SoundBank>>(decoded.set)) {
            // The shared lock lets several threads draw at once while the destructor waits for all
            // of them.
            const std::shared_lock drawing(handOver->drawing);
            if (handOver->closed) {
                return;
            }
            decoded.dials = drawBadgedDials(ratio, badge);
        }
        const std::lock_guard lock(handOver->mutex);
        // Replaces any result not yet taken.
        handOver->decoded.emplace(job, std::move(decoded));
    });
    return true;
}

void SoundSetSwitch::takeFinished() {
    // Swapping keeps the lock brief and leaves both slots empty for the next results.
    std::optional<std::pair<uint64_t, Decoded>> decoded;
    std::optional<std::vector<SoundSetEntry>> found;
    {
        const std::lock_guard lock(handOver_->mutex);
        decoded.swap(handOver_->decoded);
        found.swap(handOver_->found);
    }
    // The list is handled first: useSets may cancel pending_, and a replayed start choice sets a
    // new job, and either way the decoded result taken above is then dropped.
    if (found) {
        scanning_ = false;
        useSets(std::move(*found));
        if (startChoice_) {
            const StartChoice start = std::move(*startChoice_);
            startChoice_.reset();
            startWithChoice(start);
        }
    }
    // A decoding handed over for a choice since replaced is dropped.
    if (!decoded || !pending_ || decoded->first != pending_->job) {
        return;
    }
    // pending_ is cleared before fallBack, so fallBack sets chosen_ to playing_, the set that
    // keeps sounding.
    const Pending done = std::move(*pending_);
    pending_.reset();
    Decoded& result = decoded->second;
    if (auto* bank = std::get_if<std::shared_ptr<const SoundBank>>(&result.set)) {
        switchTo(std::move(*bank), done.entry.folderName, done.entry.badge, result.dials);
    } else {
        fallBack(done.entry.name, std::get<std::string>(result.set), playing_);
    }
}

void SoundSetSwitch::finishNow() {
    takeFinished();
    // Polls every millisecond until nothing is pending, waiting or scanning.
    while (loading() || scanning_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        takeFinished();
    }
}

void SoundSetSwitch::switchTo(std::shared_ptr<const SoundBank> bank, const std::string& folderName,
                              const std::string& badge, const std::optional<BadgedDials>& dials) {
    audio_.useSoundBank(std::move(bank));
    playing_ = folderName;
    playingName_ = shownName(folderName);
    if (dashboard_ == nullptr) {
        return;
    }
    // Dials drawn on the decoder thread are used as they are; otherwise the badge is drawn here,
    // for example the built-in V12's "".
    if (dials) {
        useBadgedDials(*dashboard_, *dials);
    } else {
        useBadge(*dashboard_, QString::fromStdString(badge));
    }
}

void SoundSetSwitch::fallBack(const std::string& name, const std::string& reason,
                              const std::string& giveWayTo) {
    // Only an empty giveWayTo changes the bank; stillPlaying is read after that switch.
    if (giveWayTo.empty()) {
        switchTo(builtInSoundBank(), "", "");
    }
    const std::string stillPlaying = giveWayTo.empty() ? "" : playingName_;
    std::fputs(fallBackLine(name, reason, stillPlaying).c_str(), errors_);
    std::fflush(errors_);
    // A set still being decoded stays chosen: it was chosen after the one that failed.
    chosen_ = pending_ ? pending_->entry.folderName : giveWayTo;
    const QString instead =
        stillPlaying.empty()
            ? QStringLiteral("Es klingt der eingebaute V12.")
            : QStringLiteral("Es klingt weiter „%1“.").arg(QString::fromStdString(stillPlaying));
    emit failed(QStringLiteral("Der Motor „%1“ lässt sich nicht abspielen:\n%2\n%3")
                    .arg(QString::fromStdString(name), QString::fromStdString(reason), instead));
    emit changed();  // the menu checks what plays now
}

}  // namespace zendrov
