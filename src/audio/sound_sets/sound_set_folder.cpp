/*
 * Checks and loads a sound set folder. readSetMotorIni limits the folder's entry count and checks
 * that Motor.ini exists and is small enough before parsing it. checkSoundSet builds the menu entry
 * from that reading and opens only the headers of the files it names, collecting every problem.
 * loadSoundBank decodes each named recording into a WAV image, with loops resampled to the voice
 * rate and effects kept at their own rate, fills a SoundBank with them, and returns the first
 * reason that stops it.
 */
#include "audio/sound_sets/sound_set_folder.h"

#include <sndfile.h>

#include <algorithm>
#include <fstream>
#include <system_error>

#include "audio/sound_sets/recording_decode.h"
#include "audio/sound_sets/sound_set_paths.h"
#include "audio/wav_image.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;

// The whole file, or nothing when it cannot be read; callers have checked its size.
std::optional<std::vector<uint8_t>> fileBytes(const fs::path& file) {
    // Opened at the end, so tellg gives the size before seeking back to read the file in one go.
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) {
        return std::nullopt;
    }
    const std::streamoff size = in.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

// More entries than the limit, counted no further than one past it.
bool tooManyEntries(const fs::path& folder) {
    std::error_code error;
    int entries = 0;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        // Stops as soon as the count passes the limit, so a huge folder is not walked through; an
        // iteration error ends the count and gives false.
        if (++entries > kMostEntriesInSetFolder) {
            return true;
        }
    }
    return false;
}

// What libsndfile makes of the file's header, without decoding its samples.
std::string recordingFileProblem(const fs::path& file) {
    SF_INFO info{};
    // Opened by path, reading only the header into info; the handle is closed right away.
    SNDFILE* opened = sf_open(file.c_str(), SFM_READ, &info);
    if (opened == nullptr) {
        return kUnreadableRecording;
    }
    sf_close(opened);
    return recordingHeaderProblem(info.channels, info.samplerate, info.frames);
}

// Every file the set names, each with what it is for.
std::vector<std::string> namedFiles(const SoundSetDescription& set) {
    std::vector<std::string> files;
    for (const SoundSetLayer& layer : set.layers) {
        files.push_back(layer.file);
    }
    // Effect files are added only when given; an empty name keeps the built-in sound and needs no
    // file.
    for (const std::string* effect : {&set.shiftUpFile, &set.shiftDownFile, &set.nitroFile}) {
        if (!effect->empty()) {
            files.push_back(*effect);
        }
    }
    return files;
}

// The recording's WAV image at the voice's rate, or the reason naming the file.
std::variant<std::vector<uint8_t>, std::string> recordingImage(const fs::path& folder,
                                                               const std::string& name,
                                                               int32_t toRate,
                                                               const std::stop_token& stop) {
    // setFile gives the file's path within the folder or a reason, which is passed on as it is.
    auto file = setFile(folder, name);
    if (auto* reason = std::get_if<std::string>(&file)) {
        return std::move(*reason);
    }
    const std::optional<std::vector<uint8_t>> bytes = fileBytes(std::get<fs::path>(file));
    if (!bytes) {
        return "„" + name + "“ ist nicht lesbar";
    }
    auto image = recordingAsWavImage(*bytes, toRate, stop);
    if (auto* reason = std::get_if<std::string>(&image)) {
        // Decoding reasons get the file name in front, as in checkSoundSet.
        return "„" + name + "“: " + *reason;
    }
    return image;
}

}  // namespace

MotorIniReading readSetMotorIni(const fs::path& folder) {
    // Checked first, before Motor.ini is touched.
    if (tooManyEntries(folder)) {
        return {std::nullopt,
                {"mehr als " + std::to_string(kMostEntriesInSetFolder) + " Einträge im Ordner"},
                {}};
    }
    const fs::path file = folder / kMotorIniName;
    std::error_code error;
    if (!fs::is_regular_file(file, error)) {
        return {std::nullopt, {std::string(kMotorIniName) + " fehlt"}, {}};
    }
    // On an error file_size returns the largest value, so a size that cannot be read is reported
    // as too large, like a real one.
    if (fs::file_size(file, error) > kLargestMotorIniBytes || error) {
        return {std::nullopt, {std::string(kMotorIniName) + " ist zu groß"}, {}};
    }
    const std::optional<std::vector<uint8_t>> bytes = fileBytes(file);
    if (!bytes) {
        return {std::nullopt, {std::string(kMotorIniName) + " ist nicht lesbar"}, {}};
    }
    return readMotorIni(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

SoundSetEntry checkSoundSet(const fs::path& folder) {
    SoundSetEntry entry;
    entry.folder = folder;
    entry.folderName = folder.filename().string();
    // The folder name is listed when no Name line was good.
    entry.name = entry.folderName;
    const MotorIniReading reading = readSetMotorIni(folder);
    if (!reading.name.empty()) {
        entry.name = reading.name;
    }
    if (!reading.set) {
        // A set that did not parse keeps only the ini's reasons, and its files are not checked.
        entry.reasons = reading.reasons;
        return entry;
    }
    entry.name = reading.set->name;
    entry.badge = reading.set->badge;
    // Every named file is checked, not only the first bad one, so all reasons appear together.
    for (const std::string& name : namedFiles(*reading.set)) {
        const auto file = setFile(folder, name);
        if (const auto* reason = std::get_if<std::string>(&file)) {
            entry.reasons.push_back(*reason);
        } else if (std::string problem = recordingFileProblem(std::get<fs::path>(file));
                   !problem.empty()) {
            entry.reasons.push_back("„" + name + "“: " + problem);
        }
    }
    return entry;
}

std::variant<std::shared_ptr<const SoundBank>, std::string> loadSoundBank(
    const fs::path& folder, const std::stop_token& stop) {
    const MotorIniReading reading = readSetMotorIni(folder);
    if (!reading.set) {
        // The first reason the ini gave.
        return reading.reasons.front();
    }
    const SoundSetDescription& set = *reading.set;
    auto bank = std::make_shared<SoundBank>();
    bank->voice.sampleRate = kVoiceSampleRate;
    bank->voice.firingsPerRevolution = firingsPerRevolution(set);
    // As the built-in voice: the overrun loops first, each load lowest speed first, so that the
    // voice starts with the idle loop.
    std::vector<SoundSetLayer> layers = set.layers;
    // Example: Schub 900, Last 3000, Last 900 becomes Schub 900, Last 900, Last 3000.
    std::stable_sort(layers.begin(), layers.end(), [](const auto& a, const auto& b) {
        return a.onLoad != b.onLoad ? !a.onLoad : a.rpm < b.rpm;
    });
    // Loop sounds take consecutive numbers from kFirstSetLoopSound in the sorted order, and the
    // same number keys both the loop and its image.
    int sound = kFirstSetLoopSound;
    for (const SoundSetLayer& layer : layers) {
        if (stop.stop_requested()) {
            return std::string(kStoppedReason);
        }
        auto image = recordingImage(folder, layer.file, kVoiceSampleRate, stop);
        if (auto* reason = std::get_if<std::string>(&image)) {
            return std::move(*reason);
        }
        std::vector<uint8_t>& bytes = std::get<std::vector<uint8_t>>(image);
        // 16-bit mono; a recording of at most 30 s has far fewer frames than 32 bits hold.
        const std::optional<WavSound> wav = parseWavImage(bytes);
        // A parse failure leaves the loop with 0 frames.
        const auto frames = static_cast<int32_t>(wav ? wav->samples.size() / 2 : 0);
        bank->voice.loops.push_back({sound, layer.rpm, layer.onLoad, frames});
        bank->images[sound] = std::move(bytes);
        ++sound;
    }
    // Called only after every loop is in, with its sound number and frame count.
    arrangeVoiceLoops(bank->voice);
    const std::pair<const std::string*, int> effects[] = {{&set.shiftUpFile, kShiftUpSound},
                                                          {&set.shiftDownFile, kShiftDownSound},
                                                          {&set.nitroFile, kNitroSound}};
    for (const auto& [name, effect] : effects) {
        if (name->empty()) {
            continue;
        }
        if (stop.stop_requested()) {
            return std::string(kStoppedReason);
        }
        // An effect plays at its own rate: it is never pitched.
        auto image = recordingImage(folder, *name, 0, stop);
        if (auto* reason = std::get_if<std::string>(&image)) {
            return std::move(*reason);
        }
        // Only the effects the ini names get an image; the others keep the built-in sound.
        bank->images[effect] = std::move(std::get<std::vector<uint8_t>>(image));
    }
    // Built as mutable, then handed out as const.
    return std::shared_ptr<const SoundBank>(std::move(bank));
}

}  // namespace zendrov
