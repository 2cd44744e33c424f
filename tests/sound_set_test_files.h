#pragma once

// Sound sets for tests, written into a temporary folder: recordings in any format libsndfile
// writes (FLAC, 24-bit WAV, ...) and Motor.ini files.

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

namespace zendrov::test {

/// A sample of a recording's channel `channel` at t seconds.
using ChannelWave = std::function<double(double t, int channel)>;

/// A recording of `seconds` at `rate` with `channels` channels, each sample from `wave(t,
/// channel)`; true when libsndfile wrote it.
inline bool writeRecording(const std::filesystem::path& file, int format, int rate, int channels,
                           double seconds, const ChannelWave& wave) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
        return false;
    }
    const auto frames = static_cast<std::size_t>(std::llround(seconds * rate));
    std::vector<double> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                wave(static_cast<double>(i) / rate, c);
        }
    }
    const sf_count_t written =
        sf_writef_double(out, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(out);
    return written == static_cast<sf_count_t>(frames);
}

/// As above, with the same `wave(t)` in every channel.
inline bool writeRecording(const std::filesystem::path& file, int format, int rate, int channels,
                           double seconds, const std::function<double(double)>& wave) {
    return writeRecording(file, format, rate, channels, seconds,
                          ChannelWave([&wave](double t, int) { return wave(t); }));
}

inline std::function<double(double)> sine(double hz, double amplitude = 0.5) {
    return [=](double t) { return amplitude * std::sin(2.0 * std::numbers::pi * hz * t); };
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

/// A fresh temporary folder, gone with the object.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "zendrov-sets-XXXXXX");
        path_ = mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace zendrov::test
