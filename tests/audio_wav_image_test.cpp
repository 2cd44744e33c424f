/*
 * Tests the WAV image parser from three sides: hand-built broken images that parseWavImage must
 * refuse, hand-built valid ones whose format and sample bytes it must return exactly, and the
 * sounds built into the program. For the built-in images, the parser's result is checked against
 * an independent chunk walk, chunksOf, which also pins the chunk order and the RIFF size. Each
 * loop of the engine's voice is further checked for format and length, and for a seam no sharper
 * than the loop's own large steps.
 */
#include "audio/wav_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/engine_voice.h"
#include "audio_test_images.h"

namespace zendrov {
namespace {

using namespace zendrov::test;

// Six bytes: three 16-bit mono frames, or one and a half 16-bit stereo frames, which the stereo
// case relies on. kMono16 is 24 bytes, an 8-byte header and a 16-byte PCM body, so a data chunk of
// kSamples adds 14 and a correct RIFF size is 4 + 14 + 24 = 42.
const Bytes kSamples = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60};
const Bytes kMono16 = pcmFormat(1, 22050, 16);

// --- images that must be refused ---

struct MalformedCase {
    const char* name;
    Bytes image;
    friend void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }
};

class MalformedImage : public testing::TestWithParam<MalformedCase> {};

// The parser sees only a span over the exact-size copy. The buffer is never smaller than one byte,
// while an empty image still passes a zero-length span.
TEST_P(MalformedImage, LeavesTheSoundAbsent) {
    const Bytes& image = GetParam().image;
    // A copy of exactly the image's size, so that ASan sees any read past its end.
    const auto exact = std::make_unique<uint8_t[]>(std::max<std::size_t>(image.size(), 1));
    std::copy(image.begin(), image.end(), exact.get());
    EXPECT_FALSE(parseWavImage(std::span<const uint8_t>(exact.get(), image.size())));
}

// 50 bytes in all: the 12-byte RIFF header, kMono16 and the 14-byte data chunk.
Bytes validImage() {
    return riff(kMono16 + chunk("data", kSamples));
}

// Cuts bytes off the end while every header keeps its original sizes; `by` must not exceed the
// image's size.
Bytes truncated(Bytes image, std::size_t by) {
    image.resize(image.size() - by);
    return image;
}

// Each image breaks one rule and keeps the rest correct. NotRiff and NotWave claim the right size
// of 42, so only the tag is wrong. RiffSizeRunsPastTheEnd claims 44, two bytes more than are
// present. A 14-byte format body is two bytes short of PCM. A block align of 4 disagrees with the
// 2 that one 16-bit channel implies. A chunk claiming 0xFFFFFFFF bytes would wrap a 32-bit offset
// once its header and pad are added. A 3-byte chunk without its pad byte puts the next chunk id
// one byte off. A single data byte is less than a whole 2-byte frame.
INSTANTIATE_TEST_SUITE_P(
    WavImage, MalformedImage,
    testing::Values(
        MalformedCase{"EmptyImage", {}},
        MalformedCase{"ShorterThanTheRiffHeader", text("RIFF") + le32(4) + text("WAV")},
        MalformedCase{"NotRiff", text("RIFX") + le32(4 + 14 + 24) + text("WAVE") + kMono16 +
                                     chunk("data", kSamples)},
        MalformedCase{"NotWave", text("RIFF") + le32(4 + 14 + 24) + text("AVI ") + kMono16 +
                                     chunk("data", kSamples)},
        MalformedCase{"RiffSizeRunsPastTheEnd",
                      riffClaiming(4 + 24 + 14 + 2, kMono16 + chunk("data", kSamples))},
        MalformedCase{"TruncatedInsideTheSamples", truncated(validImage(), 3)},
        MalformedCase{"FormatChunkNotFirst",
                      riff(chunk("fact", le32(3)) + kMono16 + chunk("data", kSamples))},
        MalformedCase{"FormatChunkShorterThanPcm",
                      riff(chunk("fmt ", Bytes(14, 1)) + chunk("data", kSamples))},
        MalformedCase{"FormatChunkRunsPastTheEnd",
                      riff(chunkClaiming("fmt ", 1000, formatBody(1, 1, 22050, 16, 2)))},
        MalformedCase{"FloatSamples", riff(chunk("fmt ", formatBody(3, 1, 22050, 32, 4)) +
                                           chunk("data", kSamples))},
        MalformedCase{"ExtensibleFormat", riff(chunk("fmt ", formatBody(0xFFFE, 1, 22050, 16, 2)) +
                                               chunk("data", kSamples))},
        MalformedCase{"NoChannels", riff(chunk("fmt ", formatBody(1, 0, 22050, 16, 0)) +
                                         chunk("data", kSamples))},
        MalformedCase{"ThreeChannels", riff(chunk("fmt ", formatBody(1, 3, 22050, 16, 6)) +
                                            chunk("data", kSamples))},
        MalformedCase{"TwentyFourBitSamples", riff(chunk("fmt ", formatBody(1, 1, 22050, 24, 3)) +
                                                   chunk("data", kSamples))},
        MalformedCase{"ZeroSampleRate",
                      riff(chunk("fmt ", formatBody(1, 1, 0, 16, 2)) + chunk("data", kSamples))},
        MalformedCase{
            "BlockAlignDisagreesWithTheFormat",
            riff(chunk("fmt ", formatBody(1, 1, 22050, 16, 4)) + chunk("data", kSamples))},
        MalformedCase{"NoDataChunk", riff(kMono16 + chunk("LIST", text("INFO")))},
        MalformedCase{"DataRunsPastTheEnd", riff(kMono16 + chunkClaiming("data", 1000, kSamples))},
        MalformedCase{
            "ChunkBeforeDataClaimsFourGigabytes",
            riff(kMono16 + chunkClaiming("PAD ", 0xFFFFFFFF, {}) + chunk("data", kSamples))},
        MalformedCase{
            "OddChunkWithoutItsPadByte",
            riff(kMono16 + chunkClaiming("junk", 3, {1, 2, 3}) + chunk("data", kSamples))},
        MalformedCase{"DataWithoutAWholeFrame", riff(kMono16 + chunk("data", {0x7F}))},
        MalformedCase{"EmptyData", riff(kMono16 + chunk("data", {}))}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// --- images that load ---

struct ValidCase {
    // The name printed for the case; image is the input, format and samples the expected result.
    const char* name;
    Bytes image;
    WavFormat format;
    Bytes samples;
    friend void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }
};

class ValidImage : public testing::TestWithParam<ValidCase> {};

// Only channels, bits and rate are compared. The sample bytes must match exactly, so neither a pad
// byte nor a partial frame may leak into them.
TEST_P(ValidImage, GivesTheFormatAndTheSamples) {
    const ValidCase& c = GetParam();
    const std::optional<WavSound> sound = parseWavImage(c.image);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format.channels, c.format.channels);
    EXPECT_EQ(sound->format.bitsPerSample, c.format.bitsPerSample);
    EXPECT_EQ(sound->format.sampleRate, c.format.sampleRate);
    EXPECT_EQ(Bytes(sound->samples.begin(), sound->samples.end()), c.samples);
}

// PadChunkBeforeData is skipped over to reach the data. Odd data at the very end may lack its pad
// byte, since no chunk follows. With 4-byte stereo frames, 6 data bytes keep only 4. A second data
// chunk appended beyond the RIFF size is never seen. A broken LIST chunk after the data does no
// harm, since reading stops at the data. An 18-byte format chunk whose extra 16-bit field is zero
// still loads as 8-bit PCM.
INSTANTIATE_TEST_SUITE_P(
    WavImage, ValidImage,
    testing::Values(
        ValidCase{"PlainMono16", validImage(), {1, 16, 22050}, kSamples},
        ValidCase{"OddChunkIsFollowedByAPadByte",
                  riff(kMono16 + chunk("junk", {1, 2, 3}) + chunk("data", kSamples)),
                  {1, 16, 22050},
                  kSamples},
        ValidCase{
            "ExtendedFormatChunkWithFactChunk",
            riff(chunk("fmt ", formatBody(1, 1, 22050, 8, 1) + le16(0)) + chunk("fact", le32(3)) +
                 chunk("data", {1, 2, 3}) + chunk("LIST", text("INFO"))),
            {1, 8, 22050},
            {1, 2, 3}},
        ValidCase{"ChunksAfterDataAreIgnoredEvenBrokenOnes",
                  riff(kMono16 + chunk("data", kSamples) + chunkClaiming("LIST", 9999, {})),
                  {1, 16, 22050},
                  kSamples},
        ValidCase{"OddDataAtTheVeryEndWithoutPad",
                  riff(pcmFormat(1, 8000, 8) + chunkClaiming("data", 3, {7, 8, 9})),
                  {1, 8, 8000},
                  {7, 8, 9}},
        ValidCase{"StereoWithAPartialLastFrameDropped",
                  riff(pcmFormat(2, 44100, 16) + chunk("data", kSamples)),
                  {2, 16, 44100},
                  {0x10, 0x20, 0x30, 0x40}},
        ValidCase{"BytesBeyondTheRiffSizeAreIgnored",
                  validImage() + chunk("data", {9, 9, 9, 9}),
                  {1, 16, 22050},
                  kSamples},
        ValidCase{"PadChunkBeforeData",
                  riff(kMono16 + chunk("PAD ", Bytes(4044, 0)) + chunk("data", kSamples)),
                  {1, 16, 22050},
                  kSamples}),
    [](const testing::TestParamInfo<ValidCase>& info) { return info.param.name; });

// --- the sounds built into the program ---

struct ChunkEntry {
    // The four-character chunk id and the size its header claims, without header or pad.
    std::string id;
    uint32_t size;
    bool operator==(const ChunkEntry&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const ChunkEntry& e) {
        return os << '"' << e.id << "\" " << e.size;
    }
};

// The top-level chunks of a well-formed image, as a reader would walk them.
std::vector<ChunkEntry> chunksOf(const Bytes& image) {
    // Starts past the 12-byte RIFF header: "RIFF", its size and "WAVE".
    std::vector<ChunkEntry> chunks;
    std::size_t at = 12;
    while (at + 8 <= image.size()) {
        // The size is read as little-endian. The top byte is widened first so that shifting it by
        // 24 cannot overflow an int.
        const uint32_t size = image[at + 4] | image[at + 5] << 8 | image[at + 6] << 16 |
                              static_cast<uint32_t>(image[at + 7]) << 24;
        chunks.push_back({std::string(image.begin() + at, image.begin() + at + 4), size});
        // Skips the header, the body and a pad byte when the size is odd: a 3-byte chunk advances
        // 12. The walk goes by the vector's length, not the RIFF size, and ends when fewer than 8
        // bytes remain.
        at += 8 + size + size % 2;
    }
    return chunks;
}

// sound is the built-in sound's number, dataBytes the expected length of its sample bytes, and
// chunkIds the top-level chunks in file order.
struct BuiltInCase {
    const char* name;
    int sound;
    WavFormat format;
    std::size_t dataBytes;
    std::vector<std::string> chunkIds;
    friend void PrintTo(const BuiltInCase& c, std::ostream* os) { *os << c.name; }
};

class BuiltInSound : public testing::TestWithParam<BuiltInCase> {};

TEST_P(BuiltInSound, HasItsFormatLengthAndChunkLayout) {
    const BuiltInCase& c = GetParam();
    const Bytes image = builtInSoundImage(c.sound);
    const std::optional<WavSound> sound = parseWavImage(image);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format.channels, c.format.channels);
    EXPECT_EQ(sound->format.bitsPerSample, c.format.bitsPerSample);
    EXPECT_EQ(sound->format.sampleRate, c.format.sampleRate);
    EXPECT_EQ(sound->samples.size(), c.dataBytes);

    const std::vector<ChunkEntry> chunks = chunksOf(image);
    std::vector<std::string> ids;
    for (const ChunkEntry& e : chunks) {
        ids.push_back(e.id);
    }
    // Pins the chunk order as well as which chunks are present.
    EXPECT_EQ(ids, c.chunkIds);
    const uint32_t riffSize = image[4] | image[5] << 8 | image[6] << 16 | image[7] << 24;
    // The RIFF size must cover everything after its own 8-byte header, with no bytes trailing.
    EXPECT_EQ(riffSize, image.size() - 8);
    for (const ChunkEntry& e : chunks) {
        if (e.id == "PAD ") {
            EXPECT_EQ(e.size, 4044u);
        }
    }
}

// The engine loop is 16-bit mono, two bytes per frame, hence twice kVoiceLoopFrames. The
// shift-down image has no fact chunk, and the nitro image puts a PAD chunk before its data.
INSTANTIATE_TEST_SUITE_P(
    WavImage, BuiltInSound,
    testing::Values(
        BuiltInCase{"EngineLoop",
                    kEngineLoopSound,
                    {1, 16, 44100},
                    2 * kVoiceLoopFrames,
                    {"fmt ", "fact", "data", "LIST"}},
        BuiltInCase{
            "ShiftUp", kShiftUpSound, {1, 16, 22050}, 19392, {"fmt ", "fact", "data", "LIST"}},
        BuiltInCase{"ShiftDown", kShiftDownSound, {1, 16, 22050}, 19392, {"fmt ", "data", "LIST"}},
        BuiltInCase{"Nitro", kNitroSound, {1, 16, 32000}, 71306, {"fmt ", "PAD ", "data"}}),
    [](const testing::TestParamInfo<BuiltInCase>& info) { return info.param.name; });

// Both a negative number and the count itself give an empty image.
TEST(BuiltInSounds, OtherNumbersHaveNoImage) {
    EXPECT_TRUE(builtInSoundImage(-1).empty());
    EXPECT_TRUE(builtInSoundImage(kBuiltInSoundCount).empty());
}

// Every loop of the engine's voice: 16-bit mono at the voice's rate, its length, and a seam
// that joins without a click: the step from the last sample to the first is no larger than the
// large steps inside the loop.
class VoiceLoop : public testing::TestWithParam<VoiceLayer> {};

TEST_P(VoiceLoop, IsWholeAndJoinsWithoutAClick) {
    const Bytes image = builtInSoundImage(GetParam().sound);
    const std::optional<WavSound> sound = parseWavImage(image);
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->format.channels, 1);
    EXPECT_EQ(sound->format.bitsPerSample, 16);
    EXPECT_EQ(sound->format.sampleRate, kVoiceSampleRate);
    // Asserted so that the sample walk below never runs over a loop of the wrong length.
    ASSERT_EQ(sound->samples.size(), 2u * kVoiceLoopFrames);

    std::vector<int> samples;
    for (std::size_t i = 0; i + 1 < sound->samples.size(); i += 2) {
        // Joins each pair of little-endian bytes into a signed 16-bit sample.
        samples.push_back(static_cast<int16_t>(sound->samples[i] | sound->samples[i + 1] << 8));
    }
    std::vector<int> steps;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        steps.push_back(std::abs(samples[i] - samples[i - 1]));
    }
    std::sort(steps.begin(), steps.end());
    // The 99th percentile of the neighbour steps: with 1000 steps this is the one at index 990
    // after sorting.
    const int typicalLargeStep = steps[steps.size() * 99 / 100];
    // The seam is the jump from the last sample back to the first, as heard when the loop repeats.
    EXPECT_LE(std::abs(samples.front() - samples.back()), typicalLargeStep);
}

INSTANTIATE_TEST_SUITE_P(BuiltInSounds, VoiceLoop, testing::ValuesIn(kVoiceLayers),
                         [](const testing::TestParamInfo<VoiceLayer>& info) {
                             // Names each case by its layer and the rpm kVoiceRpms gives for its
                             // speed, as "OnLoad" or "Overrun" followed by that number.
                             return std::string(info.param.onLoad ? "OnLoad" : "Overrun") +
                                    std::to_string(
                                        kVoiceRpms[static_cast<std::size_t>(info.param.speed)]);
                         });

}  // namespace
}  // namespace zendrov
