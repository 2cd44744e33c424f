#pragma once

// One sound set on disk: a folder with its Motor.ini and the recordings it names. Checking a set
// reads the text and the recordings' headers, enough to list it in the menu, greyed with the
// reasons when it cannot play; loading decodes every recording into a bank for the mixer, which
// takes longer and is done away from the frames.

#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

#include "audio/sound_bank.h"
#include "audio/sound_sets/motor_ini.h"

namespace zendrov {

/// The set file's name in every set's folder.
inline constexpr char kMotorIniName[] = "Motor.ini";
/// Largest Motor.ini read, bytes: a few dozen lines are plenty.
inline constexpr std::uintmax_t kLargestMotorIniBytes = 64 * 1024;
/// A set's folder with more entries than this is refused unread.
inline constexpr int kMostEntriesInSetFolder = 256;

/// A set as the menu lists it.
struct SoundSetEntry {
    /// The folder's own name: what `zendrov --motor` takes.
    std::string folderName;
    std::filesystem::path folder;
    /// The Name from Motor.ini (when its line is good, even if others are not), or else the
    /// folder's name.
    std::string name;
    std::string badge;
    /// Why it cannot play, in German; empty when it can.
    std::vector<std::string> reasons;

    bool usable() const { return reasons.empty(); }
};

/// Reads `folder`'s Motor.ini and checks every recording it names (the path rule, the size, a
/// header libsndfile reads and recordingHeaderProblem, as the decoding will); never decodes a
/// whole recording.
SoundSetEntry checkSoundSet(const std::filesystem::path& folder);

/// The set's Motor.ini read, or the reasons it cannot be.
MotorIniReading readSetMotorIni(const std::filesystem::path& folder);

/// Decodes every recording of the set in `folder` to the voice's rate and builds its bank: the
/// loops as sounds from kFirstSetLoopSound on, the effects it names in place of the built-in
/// ones. Or the first reason it cannot be had; kStoppedReason once `stop` asks, which it notices
/// before each recording and while decoding one.
std::variant<std::shared_ptr<const SoundBank>, std::string> loadSoundBank(
    const std::filesystem::path& folder, const std::stop_token& stop = {});

}  // namespace zendrov
