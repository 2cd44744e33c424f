#include "app/sound_set_switch.h"

#include <QString>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "audio/engine_audio.h"

namespace zendrov {
namespace {

template <typename T>
bool finished(const std::future<T>& work) {
    return work.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// The decoding and the looking for sets run at the lowest priority: on a busy machine with few
// cores the frames come first, and the set a little later.
constexpr int kBackgroundNiceness = 19;

template <typename Work>
auto atLowPriority(Work work) {
    return std::async(std::launch::async, [work = std::move(work)] {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNiceness);
        return work();
    });
}

bool sameSets(const std::vector<SoundSetEntry>& a, const std::vector<SoundSetEntry>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.folder == y.folder && x.name == y.name && x.badge == y.badge &&
               x.reasons == y.reasons;
    });
}

}  // namespace

std::string fallBackLine(const std::string& name, const std::string& reason) {
    return "zendrov: der Motor „" + name + "“ lässt sich nicht spielen (" + reason +
           "); es klingt der eingebaute V12\n";
}

SoundSetSwitch::SoundSetSwitch(EngineAudio& audio, Dashboard* dashboard, Finder find, Loader load,
                               std::FILE* errors)
    : audio_(audio),
      dashboard_(dashboard),
      find_(std::move(find)),
      load_(std::move(load)),
      errors_(errors) {
    rescan();
}

SoundSetSwitch::~SoundSetSwitch() {
    if (scan_.valid()) {
        scan_.wait();
    }
    if (pending_.valid()) {
        pending_.wait();
    }
    for (std::future<Decoded>& load : abandoned_) {
        load.wait();
    }
}

void SoundSetSwitch::rescan() {
    if (scan_.valid()) {
        scan_.wait();
        scan_ = {};
    }
    useSets(find_());
}

void SoundSetSwitch::startRescan() {
    if (!scan_.valid()) {
        scan_ = atLowPriority(find_);
    }
}

void SoundSetSwitch::useSets(std::vector<SoundSetEntry> sets) {
    const bool changed = !sameSets(sets, sets_);
    sets_ = std::move(sets);
    const SoundSetEntry* chosen = chosen_.empty() ? nullptr : findSet(chosen_);
    if (!chosen_.empty() && (chosen == nullptr || !chosen->usable())) {
        fallBack(chosen != nullptr ? chosen->name : chosen_,
                 chosen != nullptr ? chosen->reasons.front() : "der Ordner fehlt");
    } else if (changed && setsChanged_) {
        setsChanged_();
    }
}

const SoundSetEntry* SoundSetSwitch::findSet(const std::string& folderName) const {
    const auto found = std::find_if(sets_.begin(), sets_.end(), [&](const SoundSetEntry& set) {
        return set.folderName == folderName;
    });
    return found != sets_.end() ? &*found : nullptr;
}

bool SoundSetSwitch::choose(const std::string& folderName) {
    if (folderName.empty()) {
        if (pending_.valid()) {
            abandoned_.push_back(std::move(pending_));
        }
        chosen_.clear();
        switchTo(builtInSoundBank(), "");
        return true;
    }
    const SoundSetEntry* set = findSet(folderName);
    if (set == nullptr || !set->usable()) {
        return false;
    }
    if (pending_.valid()) {
        abandoned_.push_back(std::move(pending_));
    }
    chosen_ = folderName;
    pendingEntry_ = *set;
    const bool drawDials = dashboard_ != nullptr;
    const double ratio = drawDials ? dashboard_->ratio : 1.0;
    pending_ = atLowPriority([load = load_, folder = set->folder,
                              badge = QString::fromStdString(set->badge), drawDials, ratio] {
        Decoded decoded{load(folder), std::nullopt};
        if (drawDials && std::holds_alternative<std::shared_ptr<const SoundBank>>(decoded.set)) {
            decoded.dials = drawBadgedDials(ratio, badge);
        }
        return decoded;
    });
    return true;
}

void SoundSetSwitch::takeFinished() {
    std::erase_if(abandoned_, [](const std::future<Decoded>& load) { return finished(load); });
    if (scan_.valid() && finished(scan_)) {
        useSets(scan_.get());
    }
    if (!pending_.valid() || !finished(pending_)) {
        return;
    }
    Decoded decoded = pending_.get();
    if (auto* bank = std::get_if<std::shared_ptr<const SoundBank>>(&decoded.set)) {
        switchTo(std::move(*bank), pendingEntry_.badge, decoded.dials);
    } else {
        fallBack(pendingEntry_.name, std::get<std::string>(decoded.set));
    }
}

void SoundSetSwitch::finishNow() {
    if (pending_.valid()) {
        pending_.wait();
    }
    takeFinished();
}

void SoundSetSwitch::switchTo(std::shared_ptr<const SoundBank> bank, const std::string& badge,
                              const std::optional<BadgedDials>& dials) {
    audio_.useSoundBank(std::move(bank));
    if (dashboard_ == nullptr) {
        return;
    }
    if (dials) {
        useBadgedDials(*dashboard_, *dials);
    } else {
        useBadge(*dashboard_, QString::fromStdString(badge));
    }
}

void SoundSetSwitch::fallBack(const std::string& name, const std::string& reason) {
    std::fputs(fallBackLine(name, reason).c_str(), errors_);
    std::fflush(errors_);
    if (pending_.valid()) {
        abandoned_.push_back(std::move(pending_));
    }
    chosen_.clear();
    switchTo(builtInSoundBank(), "");
    if (setsChanged_) {
        setsChanged_();  // the menu checks the built-in V12 now
    }
}

}  // namespace zendrov
