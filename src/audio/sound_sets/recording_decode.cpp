/*
 * Turns a recording file's bytes into a mono 16-bit WAV image. libsndfile reads the bytes from
 * memory through the callbacks below, and decodeRecording averages the channels and applies the
 * header and length rules. resampledLoop changes the rate with a windowed sinc that wraps around
 * the loop's ends, and monoWavImage writes the RIFF layout. recordingAsWavImage chains the three
 * and skips resampling when the rate already fits. Each step gives a German reason instead of
 * samples when it cannot go on, and a stop request is noticed between decoded blocks and every 256
 * resampled samples.
 */
#include "audio/sound_sets/recording_decode.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// libsndfile reads from memory through these callbacks.
struct MemoryFile {
    // The whole file; `at` is the read position, which memorySeek and memoryRead keep between 0
    // and the size.
    std::span<const uint8_t> bytes;
    sf_count_t at = 0;
};

sf_count_t memoryLength(void* data) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(data)->bytes.size());
}

sf_count_t memorySeek(sf_count_t offset, int whence, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    // SEEK_SET, and any other whence, counts from the start. Example: 100 bytes, at 40, SEEK_CUR
    // by -50 gives -50 < -40, so -1 is returned and the position stays 40.
    sf_count_t base = 0;
    if (whence == SEEK_CUR) {
        base = file.at;
    } else if (whence == SEEK_END) {
        base = size;
    }
    // A seek outside the file stays where it was, which libsndfile takes as a failure. Compared
    // so that no sum or negation can overflow, whatever the offset.
    if ((offset > 0 && base > size - offset) || (offset < 0 && offset < -base)) {
        return -1;
    }
    file.at = base + offset;
    return file.at;
}

sf_count_t memoryRead(void* into, sf_count_t count, void* data) {
    auto& file = *static_cast<MemoryFile*>(data);
    const auto size = static_cast<sf_count_t>(file.bytes.size());
    // Past the end nothing is left to read, and a negative count is clamped to zero, so the
    // position never moves backwards.
    const sf_count_t available = file.at < size ? size - file.at : 0;
    const sf_count_t read = std::clamp<sf_count_t>(count, 0, available);
    if (read > 0) {
        std::memcpy(into, file.bytes.data() + file.at, static_cast<std::size_t>(read));
    }
    file.at += read;
    return read;
}

// The file is only ever opened for reading, so no byte is written.
sf_count_t memoryWrite(const void*, sf_count_t, void*) {
    return 0;
}

sf_count_t memoryTell(void* data) {
    return static_cast<MemoryFile*>(data)->at;
}

// Deleter for the unique_ptr, so every return in decodeRecording closes the libsndfile handle.
struct CloseFile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// The Blackman window, over -1..1.
double window(double x) {
    // 1 at x = 0 (0.42 + 0.5 + 0.08) and 0 at x = ±1 (0.42 − 0.5 + 0.08), so taps fade to nothing
    // at the kernel's reach.
    return 0.42 + 0.5 * std::cos(std::numbers::pi * x) +
           0.08 * std::cos(2.0 * std::numbers::pi * x);
}

double sinc(double x) {
    // Normalised sinc; x = 0 is handled on its own to give its limit 1 instead of 0/0.
    return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
}

void appendLittleEndian(std::vector<uint8_t>& image, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        // Lowest byte first: 0x1234 over 2 bytes gives 0x34 then 0x12, as RIFF wants.
        image.push_back(static_cast<uint8_t>((value >> (8 * i)) & 0xFFu));
    }
}

std::string tooLongReason() {
    return "länger als " + std::to_string(kLongestRecordingSeconds) + " Sekunden";
}

int16_t pcm16(float sample) {
    if (std::isnan(sample)) {
        return 0;
    }
    const double limited = std::clamp(static_cast<double>(sample), -1.0, 1.0);
    // Scaled by 32767, so -1 and 1 land at -32767 and 32767, inside the 16-bit range.
    return static_cast<int16_t>(roundToInt32(limited * 32767.0));
}

}  // namespace

std::string recordingHeaderProblem(int channels, int sampleRate, int64_t frames) {
    // The checks run in this order, and the first one that fails is the reason given.
    if (channels < 1 || channels > 2) {
        return "mehr als zwei Kanäle";
    }
    if (sampleRate < kLowestRecordingRate || sampleRate > kHighestRecordingRate) {
        return "Abtastrate nicht zwischen 8 und 192 kHz";
    }
    if (frames <= 0) {
        return "die Aufnahme ist leer";
    }
    // A 64-bit product: at 44100 Hz the limit is 30 × 44100 = 1,323,000 frames per channel.
    if (frames > int64_t{kLongestRecordingSeconds} * sampleRate) {
        return tooLongReason();
    }
    return {};
}

std::variant<MonoRecording, std::string> decodeRecording(std::span<const uint8_t> fileBytes,
                                                         const std::stop_token& stop) {
    // Declared before `file`, so it is destroyed only after the deleter has run sf_close;
    // libsndfile reads through its pointer until then.
    MemoryFile memory{fileBytes};
    SF_VIRTUAL_IO io{memoryLength, memorySeek, memoryRead, memoryWrite, memoryTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, CloseFile> file(sf_open_virtual(&io, SFM_READ, &info, &memory));
    if (!file) {
        return std::string(kUnreadableRecording);
    }
    // The same header rule the listing of sets applies, checked here before any sample is read.
    if (std::string problem = recordingHeaderProblem(info.channels, info.samplerate, info.frames);
        !problem.empty()) {
        return problem;
    }
    const sf_count_t longest = sf_count_t{kLongestRecordingSeconds} * info.samplerate;
    // The header's frame count may be wrong: read in blocks until the end, up to the longest
    // recording.
    constexpr sf_count_t kBlockFrames = 4096;
    // Interleaved: frame i of channel c sits at i × channels + c.
    std::vector<float> block(static_cast<std::size_t>(kBlockFrames * info.channels));
    MonoRecording recording;
    recording.sampleRate = info.samplerate;
    while (true) {
        if (stop.stop_requested()) {
            return std::string(kStoppedReason);
        }
        const sf_count_t frames = sf_readf_float(file.get(), block.data(), kBlockFrames);
        if (frames <= 0) {
            break;
        }
        // Checked before appending, so the samples kept never exceed the longest recording, even
        // when the header undercounted the frames.
        if (static_cast<sf_count_t>(recording.samples.size()) + frames > longest) {
            return tooLongReason();
        }
        for (sf_count_t i = 0; i < frames; ++i) {
            float sum = 0.0f;
            for (int c = 0; c < info.channels; ++c) {
                const float sample = block[static_cast<std::size_t>(i * info.channels + c)];
                // NaN and infinities count as silence, and each channel is limited to -1..1, so
                // the average stays in -1..1 too.
                sum += std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0.0f;
            }
            recording.samples.push_back(sum / static_cast<float>(info.channels));
        }
    }
    // An error after some samples were read keeps what was read; an error before any sample makes
    // the file unreadable.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR && recording.samples.empty()) {
        return std::string(kUnreadableRecording);
    }
    if (recording.samples.empty()) {
        return std::string("die Aufnahme ist leer");
    }
    return recording;
}

std::vector<float> resampledLoop(std::span<const float> loop, int32_t fromRate, int32_t toRate,
                                 const std::stop_token& stop) {
    if (loop.empty() || fromRate <= 0 || toRate <= 0) {
        return {};
    }
    const auto inLength = static_cast<int64_t>(loop.size());
    if (fromRate == toRate) {
        // The same rate is copied unchanged, without filtering.
        return {loop.begin(), loop.end()};
    }
    // Example: 44100 samples taken from 44100 to 48000 Hz give 48000 samples and a step of
    // 0.91875.
    const int64_t outLength =
        std::max<int64_t>(1, std::llround(static_cast<double>(inLength) * toRate / fromRate));
    // One output sample steps this far through the loop, so that the loop closes exactly.
    const double step = static_cast<double>(inLength) / static_cast<double>(outLength);
    // Going down in rate, the kernel widens and its cut-off drops below the new Nyquist frequency.
    const double cutoff = std::min(1.0, 1.0 / step);
    constexpr double kZeroCrossings = 16.0;
    // The reach in input samples is 16 zero crossings of the narrowed sinc, so 32 at a cutoff of
    // 0.5; taps rounds it up for the loop bounds.
    const double reach = kZeroCrossings / cutoff;
    const auto taps = static_cast<int64_t>(std::ceil(reach));
    // A block of output samples costs a few milliseconds at most, at the widest kernel: asked
    // once a block, a stop is noticed before anyone waits long for it.
    constexpr int64_t kSamplesBetweenStopChecks = 256;
    std::vector<float> out(static_cast<std::size_t>(outLength));
    for (int64_t k = 0; k < outLength; ++k) {
        if (k % kSamplesBetweenStopChecks == 0 && stop.stop_requested()) {
            return {};
        }
        const double centre = static_cast<double>(k) * step;
        const auto nearest = static_cast<int64_t>(std::floor(centre));
        double sum = 0.0;
        // Input samples within `reach` on both sides of `centre`; those at or beyond it get no
        // weight.
        for (int64_t j = nearest - taps + 1; j <= nearest + taps; ++j) {
            const double distance = centre - static_cast<double>(j);
            if (std::abs(distance) >= reach) {
                continue;
            }
            // Indices before the start or past the end wrap round the loop: j = -1 with 100
            // samples reads sample 99.
            const int64_t wrapped = ((j % inLength) + inLength) % inLength;
            // Multiplying by `cutoff` keeps the kernel's gain near 1 when its passband is
            // narrowed.
            sum += loop[static_cast<std::size_t>(wrapped)] * cutoff * sinc(cutoff * distance) *
                   window(distance / reach);
        }
        out[static_cast<std::size_t>(k)] = toSingle(sum);
    }
    return out;
}

std::vector<uint8_t> monoWavImage(std::span<const float> samples, int32_t sampleRate) {
    constexpr uint32_t kHeaderAfterRiffSize = 36;  // "WAVE", "fmt " chunk, "data" header
    // Two bytes per 16-bit sample.
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> image;
    // 44 header bytes: the 8 of "RIFF" and its size, then the 36 counted in kHeaderAfterRiffSize.
    image.reserve(44 + dataBytes);
    const auto id = [&image](const char* text) {
        for (int i = 0; i < 4; ++i) {
            image.push_back(static_cast<uint8_t>(text[i]));
        }
    };
    id("RIFF");
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk,
    // 8 for the data header, then the samples.
    appendLittleEndian(image, kHeaderAfterRiffSize + dataBytes, 4);
    id("WAVE");
    id("fmt ");
    // Size of the fmt chunk's body for plain PCM.
    appendLittleEndian(image, 16, 4);
    appendLittleEndian(image, 1, 2);  // PCM
    appendLittleEndian(image, 1, 2);  // mono
    appendLittleEndian(image, static_cast<uint32_t>(sampleRate), 4);
    // Bytes per second: the rate × 2 bytes per mono 16-bit frame.
    appendLittleEndian(image, static_cast<uint32_t>(sampleRate) * 2, 4);
    appendLittleEndian(image, 2, 2);   // bytes per frame
    appendLittleEndian(image, 16, 2);  // bits per sample
    id("data");
    appendLittleEndian(image, dataBytes, 4);
    for (const float sample : samples) {
        // The bit pattern of the signed sample, written low byte first.
        appendLittleEndian(image, static_cast<uint16_t>(pcm16(sample)), 2);
    }
    return image;
}

std::variant<std::vector<uint8_t>, std::string> recordingAsWavImage(
    std::span<const uint8_t> fileBytes, int32_t toRate, const std::stop_token& stop) {
    auto decoded = decodeRecording(fileBytes, stop);
    // Decoding reasons, kStoppedReason among them, pass through unchanged.
    if (auto* reason = std::get_if<std::string>(&decoded)) {
        return std::move(*reason);
    }
    const MonoRecording& recording = std::get<MonoRecording>(decoded);
    // 0 asks for the recording's own rate, and so does a rate that already matches; neither case
    // resamples.
    if (toRate == 0 || toRate == recording.sampleRate) {
        return monoWavImage(recording.samples, recording.sampleRate);
    }
    std::vector<float> resampled =
        resampledLoop(recording.samples, recording.sampleRate, toRate, stop);
    // resampledLoop gives an empty vector when stopped; asking the token here tells that apart
    // from a result, so no empty image is made.
    if (stop.stop_requested()) {
        return std::string(kStoppedReason);
    }
    return monoWavImage(resampled, toRate);
}

}  // namespace zendrov
