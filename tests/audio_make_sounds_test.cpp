// The sound generator reproduces the committed sounds, and those are the ones built in; the
// engine's loops each sound like the V12 they were made as.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/engine_voice.h"
#include "audio/wav_image.h"
#include "audio_measure.h"
#include "sound_resources.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(MakeSounds, WritesTheCommittedBytesAgain) {
    const fs::path out =
        fs::path(testing::TempDir()) / ("zendrov_sounds_" + std::to_string(getpid()));
    const std::string command = std::string("'") + ZENDROV_MAKE_SOUNDS + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : kSoundFileNames) {
        const std::vector<uint8_t> written = readBytes(out / name);
        EXPECT_FALSE(written.empty()) << name;
        EXPECT_TRUE(written == readBytes(fs::path(ZENDROV_SOUNDS_DIR) / name)) << name;
    }
    fs::remove_all(out);
}

TEST(MakeSounds, CommittedSoundsAreTheBuiltInOnes) {
    static_assert(kSoundResourceCount == kBuiltInSoundCount);
    for (int sound = 0; sound < kBuiltInSoundCount; ++sound) {
        const char* name = kSoundFileNames[static_cast<std::size_t>(sound)];
        EXPECT_TRUE(builtInSoundImage(sound) == readBytes(fs::path(ZENDROV_SOUNDS_DIR) / name))
            << name;
    }
}

// The samples of a built-in mono 16-bit sound, in -1..1.
std::vector<float> builtInSamples(int sound) {
    const std::vector<uint8_t> image = builtInSoundImage(sound);
    const std::optional<WavSound> wav = parseWavImage(image);
    if (!wav || wav->format.channels != 1 || wav->format.bitsPerSample != 16) {
        ADD_FAILURE() << "sound " << sound << " is not mono 16-bit";
        return {};
    }
    std::vector<float> samples(wav->samples.size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto word = static_cast<uint16_t>(wav->samples[2 * i] | wav->samples[2 * i + 1] << 8);
        samples[i] = static_cast<float>(static_cast<int16_t>(word)) / 32768.0f;
    }
    return samples;
}

// Each loop of the engine on its own, at the speed it was made at.
class VoiceLoopSound : public testing::TestWithParam<VoiceLayer> {};

// The banks of a V12 fire in turn, six times a revolution together: whatever differs between
// them sounds at half the firing frequency, and must stay well below the firing itself, or the
// loop sounds like a six.
TEST_P(VoiceLoopSound, HalfTheFiringFrequencyStaysWellBelowTheFiring) {
    const VoiceLayer layer = GetParam();
    const std::vector<float> loop = builtInSamples(layer.sound);
    ASSERT_EQ(loop.size(), static_cast<std::size_t>(kVoiceLoopFrames));
    const double crankHz = kVoiceRpms[static_cast<std::size_t>(layer.speed)] / 60.0;
    const double margin =
        test::halfOrderBelowFiringDb(test::spectrumOf(loop, kVoiceSampleRate), crankHz, 5000.0);
    EXPECT_GE(margin, 12.0);
    std::printf("%s loop at %d rpm: half-order series %.1f dB below the firing series\n",
                layer.onLoad ? "on-load" : "overrun",
                kVoiceRpms[static_cast<std::size_t>(layer.speed)], margin);
}

INSTANTIATE_TEST_SUITE_P(EveryLoop, VoiceLoopSound, testing::ValuesIn(kVoiceLayers),
                         [](const testing::TestParamInfo<VoiceLayer>& info) {
                             return std::string(info.param.onLoad ? "OnLoadAt" : "OverrunAt") +
                                    std::to_string(
                                        kVoiceRpms[static_cast<std::size_t>(info.param.speed)]);
                         });

}  // namespace
}  // namespace zendrov
