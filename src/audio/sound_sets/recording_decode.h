#pragma once

// A recording of a sound set, from the bytes of its file to what the mixer plays: decoded by
// libsndfile (WAV in 8, 16, 24 and 32 bits and float, FLAC, Ogg Vorbis and the rest it knows),
// stereo mixed down to mono, resampled to the voice's rate as a loop, and laid out as a 16-bit
// WAV image. Pure: bytes in, samples or a German reason out.

#include <cstdint>
#include <span>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace zendrov {

/// Sample rates a recording may have, samples per second.
inline constexpr int32_t kLowestRecordingRate = 8000;
inline constexpr int32_t kHighestRecordingRate = 192000;
/// Longest recording, seconds: a loop holds a few engine cycles, never minutes.
inline constexpr int32_t kLongestRecordingSeconds = 30;

/// Why a recording whose header gives `channels` channels at `sampleRate` and `frames` samples per
/// channel cannot play, in German; empty when it can. The one rule for the header: the listing of
/// a set checks it, and the decoding before it reads a sample.
std::string recordingHeaderProblem(int channels, int sampleRate, int64_t frames);

/// Why a file that libsndfile cannot open as a recording cannot play.
inline constexpr char kUnreadableRecording[] = "keine Aufnahme, die sich lesen lässt";
/// What the decoding gives when it was asked to stop: nobody reads it.
inline constexpr char kStoppedReason[] = "abgebrochen";

/// Mono samples in -1..1 at `sampleRate`.
struct MonoRecording {
    std::vector<float> samples;
    int32_t sampleRate = 0;
};

/// The recording in `fileBytes`, channels averaged; or why it cannot be used (not a format
/// libsndfile reads, the header rule above, or more samples than the header said and than
/// kLongestRecordingSeconds). Gives up with kStoppedReason between two blocks once `stop` asks.
std::variant<MonoRecording, std::string> decodeRecording(std::span<const uint8_t> fileBytes,
                                                         const std::stop_token& stop = {});

/// `loop` played at `toRate`: the same sound, resampled with a windowed sinc that treats the
/// samples as one turn of a loop, so the end still leads into the start. The length is the
/// nearest whole number of samples (at least 1). Empty when `stop` asks before it is done.
std::vector<float> resampledLoop(std::span<const float> loop, int32_t fromRate, int32_t toRate,
                                 const std::stop_token& stop = {});

/// A RIFF WAVE image of `samples` as 16-bit mono PCM at `sampleRate`, what the mixer loads;
/// samples beyond -1..1 are limited to it and a NaN is silence.
std::vector<uint8_t> monoWavImage(std::span<const float> samples, int32_t sampleRate);

/// Decoded, mixed down and resampled to `toRate` (0 keeps the recording's own rate, as the
/// effect sounds, which always play at it, do), then as a WAV image; or the reason
/// (kStoppedReason once `stop` asks).
std::variant<std::vector<uint8_t>, std::string> recordingAsWavImage(
    std::span<const uint8_t> fileBytes, int32_t toRate, const std::stop_token& stop = {});

}  // namespace zendrov
