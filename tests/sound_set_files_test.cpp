// The sound set on disk: the path rule, decoding recordings, checking a set's folder, finding the
// sets, and the built-in V12 exported as a set.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numbers>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "audio/built_in_sounds.h"
#include "audio/engine_voice.h"
#include "audio/sound_sets/recording_decode.h"
#include "audio/sound_sets/sound_set_discovery.h"
#include "audio/sound_sets/sound_set_export.h"
#include "audio/sound_sets/sound_set_folder.h"
#include "audio/sound_sets/sound_set_paths.h"
#include "audio/wav_image.h"
#include "audio_measure.h"
#include "sound_set_test_files.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;
using test::TemporaryFolder;
using test::writeRecording;
using test::writeText;

// Runs the sound-set code against real files in fresh temporary folders. It covers the rule that
// keeps a set's file names inside its folder, decoding recordings to a mono WAV image at the
// voice's rate, checking a whole set folder, finding sets across several places, and writing the
// built-in set out as files. Inputs are built with the shared helpers writeRecording and
// writeText. The German reason strings returned by the code under test are compared word for word,
// so any change of wording shows up here. Most groups are parameterised suites whose case struct
// carries a printable name, the input or spoiling step, and the expected reason, with an empty
// reason meaning accepted.
constexpr int kWav16 = SF_FORMAT_WAV | SF_FORMAT_PCM_16;

// --- the path rule ---

struct PathCase {
    // Shown by PrintTo as the generated test's name.
    const char* name;
    const char* path;
    // The full expected message, or empty when the path must be accepted.
    std::string problem;
    // gtest calls PrintTo for parameters, so failures name the case instead of dumping the
    // struct's bytes.
    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class SetPathRule : public testing::TestWithParam<PathCase> {};

TEST_P(SetPathRule, KeepsNamesInsideTheSetsFolder) {
    // setPathProblem works on the text alone: no file is created for these cases, so only the
    // shape of the path decides.
    EXPECT_EQ(setPathProblem(GetParam().path), GetParam().problem);
}

// "a/../x.wav" would end inside the folder and is still refused, so any ".." component is rejected
// rather than resolved, while "lauf..2.wav" shows that dots inside a name are not a component.
INSTANTIATE_TEST_SUITE_P(
    SoundSet, SetPathRule,
    testing::Values(PathCase{"PlainName", "lauf.wav", ""},
                    PathCase{"InASubfolder", "aufnahmen/lauf.wav", ""},
                    PathCase{"DotsInsideANameAreFine", "lauf..2.wav", ""},
                    PathCase{"Empty", "", "kein Dateiname"},
                    PathCase{"Absolute", "/etc/passwd", "„/etc/passwd“ ist ein absoluter Pfad"},
                    PathCase{"UpAndOut", "../x.wav", "„../x.wav“ verlässt den Ordner des Motors"},
                    PathCase{"DownThenUpTwice", "a/../../x.wav",
                             "„a/../../x.wav“ verlässt den Ordner des Motors"},
                    PathCase{"UpAndBackInIsStillRefused", "a/../x.wav",
                             "„a/../x.wav“ verlässt den Ordner des Motors"}));

// A set's folder inside a parent, with a file beside the folder to point links at.
class SetFolderFixture : public testing::Test {
  protected:
    // The set is a child of the temporary parent so "outside.wav" can sit beside it as a target
    // for links; the four-byte files are accepted below, so these checks look at place, type and
    // size, not at content.
    void SetUp() override {
        set_ = parent_.path() / "set";
        fs::create_directories(set_ / "sub");
        writeText(parent_.path() / "outside.wav", "RIFF");
        writeText(set_ / "sub" / "inside.wav", "RIFF");
    }
    // setFile yields either the resolved path or a reason; this turns a path into "" so each
    // expectation is a single string comparison.
    std::string reasonOf(const std::string& name) {
        const auto file = setFile(set_, name);
        return std::holds_alternative<std::string>(file) ? std::get<std::string>(file) : "";
    }
    // Owns the temporary parent; set_ is only valid after SetUp has run.
    TemporaryFolder parent_;
    fs::path set_;
};

TEST_F(SetFolderFixture, FilesAndLinksThatStayInsideAreFound) {
    // A relative link target is resolved from the link's own folder, so "sub/inside.wav" means
    // set/sub/inside.wav.
    fs::create_symlink("sub/inside.wav", set_ / "link.wav");
    EXPECT_EQ(reasonOf("sub/inside.wav"), "");
    EXPECT_EQ(reasonOf("link.wav"), "");
    // The path handed back is the canonical target with the link followed, not set_/link.wav.
    EXPECT_EQ(std::get<fs::path>(setFile(set_, "link.wav")),
              fs::canonical(set_ / "sub" / "inside.wav"));
}

TEST_F(SetFolderFixture, LinksThatLeadOutAreRefused) {
    // Three ways out: an absolute link, a relative link climbing with "..", and a folder link
    // whose name has no ".." at all.
    fs::create_symlink(parent_.path() / "outside.wav", set_ / "absolute-link.wav");
    fs::create_symlink("../outside.wav", set_ / "relative-link.wav");
    // "up/outside.wav" passes the text rule because it has no ".." component; only resolving the
    // link shows it leaves the set, hence the "führt … hinaus" wording rather than "verlässt".
    fs::create_directory_symlink(parent_.path(), set_ / "up");
    EXPECT_EQ(reasonOf("absolute-link.wav"),
              "„absolute-link.wav“ führt aus dem Ordner des Motors hinaus");
    EXPECT_EQ(reasonOf("relative-link.wav"),
              "„relative-link.wav“ führt aus dem Ordner des Motors hinaus");
    EXPECT_EQ(reasonOf("up/outside.wav"),
              "„up/outside.wav“ führt aus dem Ordner des Motors hinaus");
}

TEST_F(SetFolderFixture, AFolderNamedLikeTheSetBesideItIsOutside) {
    // "set-other" starts with "set" as text, but is not inside "set".
    fs::create_directories(parent_.path() / "set-other");
    writeText(parent_.path() / "set-other" / "x.wav", "RIFF");
    // The link resolves to parent/set-other/x.wav, whose text begins with the text of parent/set;
    // the refusal shows containment is judged by whole path components, not by a string prefix.
    fs::create_symlink("../set-other/x.wav", set_ / "x.wav");
    EXPECT_EQ(reasonOf("x.wav"), "„x.wav“ führt aus dem Ordner des Motors hinaus");
}

TEST_F(SetFolderFixture, MissingFoldersAndLargeFilesAreRefused) {
    // A missing name and a folder given as a file each get a reason of their own.
    EXPECT_EQ(reasonOf("fehlt.wav"), "„fehlt.wav“ fehlt");
    EXPECT_EQ(reasonOf("sub"), "„sub“ ist keine Datei");
    // Sparse: the size counts, not what is on the disk.
    fs::resize_file(set_ / "sub" / "inside.wav", kLargestRecordingBytes);
    // A file of exactly kLargestRecordingBytes passes and one byte more fails, so the limit is
    // inclusive.
    EXPECT_EQ(reasonOf("sub/inside.wav"), "");
    fs::resize_file(set_ / "sub" / "inside.wav", kLargestRecordingBytes + 1);
    EXPECT_EQ(reasonOf("sub/inside.wav"), "„sub/inside.wav“ ist größer als 64 MB");
}

// --- decoding ---

std::vector<uint8_t> fileBytes(const fs::path& file) {
    // Binary mode keeps every byte as it is on disk; the iterator pair reads to the end of the
    // stream.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// format is a libsndfile major type or-ed with a subtype, rate is in Hz and channels is 1 or 2.
struct FormatCase {
    const char* name;
    int format;
    int rate;
    int channels;
    friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

class RecordingFormats : public testing::TestWithParam<FormatCase> {};

// A 441 Hz tone of 0.5 s in each format comes out at the voice's rate, 0.5 s long, still 441 Hz
// and as loud. A stereo recording holds the tone at 0.8 on the left and 0.2 on the right: only
// both channels averaged give the 0.5 of the mono ones.
TEST_P(RecordingFormats, DecodeToTheSameToneAtTheVoicesRate) {
    TemporaryFolder folder;
    const fs::path file = folder.path() / "ton";
    const auto stereo = [](double t, int channel) {
        return (channel == 0 ? 0.8 : 0.2) * std::sin(2.0 * std::numbers::pi * 441.0 * t);
    };
    const auto mono = [](double t, int) {
        return 0.5 * std::sin(2.0 * std::numbers::pi * 441.0 * t);
    };
    // writeRecording calls the wave with the time in seconds and the channel index for each frame
    // it writes.
    ASSERT_TRUE(writeRecording(
        file, GetParam().format, GetParam().rate, GetParam().channels, 0.5,
        GetParam().channels == 2 ? test::ChannelWave(stereo) : test::ChannelWave(mono)));
    // The result holds either the bytes of a WAV image or a reason string, which is printed if
    // decoding fails.
    const auto image = recordingAsWavImage(fileBytes(file), kVoiceSampleRate);
    ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(image))
        << std::get<std::string>(image);
    const std::optional<WavSound> wav = parseWavImage(std::get<std::vector<uint8_t>>(image));
    ASSERT_TRUE(wav.has_value());
    EXPECT_EQ(wav->format.sampleRate, kVoiceSampleRate);
    EXPECT_EQ(wav->format.channels, 1);
    std::vector<float> samples;
    // The image holds little-endian 16-bit samples: the low byte at i, the high at i+1, and the
    // int16_t cast restores the sign. For example, 0x00 then 0x80 gives 0x8000 = -32768, which
    // maps to -1.0. The i+1 bound stops before a stray last byte.
    for (std::size_t i = 0; i + 1 < wav->samples.size(); i += 2) {
        samples.push_back(static_cast<int16_t>(wav->samples[i] | (wav->samples[i + 1] << 8)) /
                          32768.0f);
    }
    // 0.5 s at the voice's rate is half that rate in frames whatever the source rate was, so
    // resampling must keep the duration.
    EXPECT_EQ(samples.size(), static_cast<std::size_t>(kVoiceSampleRate / 2));
    EXPECT_NEAR(test::toneFrequency(samples, kVoiceSampleRate), 441.0, 0.5);
    // Vorbis is lossy and 8-bit is coarse: the level within a few per cent.
    EXPECT_NEAR(test::rms(samples), 0.5 / std::sqrt(2.0), 0.015);
}

// 8000 Hz is the lowest rate that decodes; the bad-recordings case at 7999 is refused. The cases
// reach up to 192 kHz and cover unsigned 8-bit, 24-bit, float, FLAC and lossy Vorbis.
INSTANTIATE_TEST_SUITE_P(
    SoundSet, RecordingFormats,
    testing::Values(FormatCase{"Wav8BitMono", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 44100, 1},
                    FormatCase{"Wav16BitStereo48k", kWav16, 48000, 2},
                    FormatCase{"Wav24Bit96k", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 96000, 1},
                    FormatCase{"WavFloat192k", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 192000, 1},
                    FormatCase{"Flac16Bit22k", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1},
                    FormatCase{"OggVorbisStereo", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
                    FormatCase{"Wav16BitAtTheLowestRate", kWav16, 8000, 1}));

// 100 cycles of a cosine in 10884 samples at 48 kHz, starting at its peak: resampled to 44.1 kHz
// as a loop, both ends are the exact tone, at t = k / 10000 of the loop. A resampler that treats
// the samples outside the loop as silence (or holds the edge) is off by a quarter of the peak
// there.
TEST(RecordingLoop, BothEndsAreTheExactToneWhenResampled) {
    // 10884 × 44100 / 48000 ≈ 9999.7; the loop is expected back as exactly 10000 samples, with its
    // 100 cycles spread over them.
    constexpr double kCycles = 100.0;
    std::vector<float> loop(10884);
    for (std::size_t i = 0; i < loop.size(); ++i) {
        loop[i] =
            static_cast<float>(0.5 * std::cos(2.0 * std::numbers::pi * kCycles * i / 10884.0));
    }
    const std::vector<float> out = resampledLoop(loop, 48000, 44100);
    ASSERT_EQ(out.size(), 10000u);
    // The period is 100 output samples, so exact(0) = 0.5 and exact(9999) is the sample just
    // before the peak comes round again: the ends join without a step.
    const auto exact = [&](std::size_t k) {
        return 0.5 * std::cos(2.0 * std::numbers::pi * kCycles * static_cast<double>(k) / 10000.0);
    };
    // Only 20 samples at each end are checked, because there the resampler must draw on samples
    // from the loop's other end.
    for (std::size_t k = 0; k < 20; ++k) {
        EXPECT_NEAR(out[k], exact(k), 0.002) << "sample " << k;
        // end runs from 9999 down to 9980.
        const std::size_t end = out.size() - 1 - k;
        EXPECT_NEAR(out[end], exact(end), 0.002) << "sample " << end;
    }
    EXPECT_NEAR(out[0], 0.5, 0.002);  // the peak it starts at
}

struct BadRecordingCase {
    const char* name;
    // Takes a scratch folder so that a case can write a real file with libsndfile and then return
    // its bytes, cut or whole.
    std::function<std::vector<uint8_t>(const fs::path&)> bytes;
    std::string reason;
    friend void PrintTo(const BadRecordingCase& c, std::ostream* os) { *os << c.name; }
};

class BadRecordings : public testing::TestWithParam<BadRecordingCase> {};

TEST_P(BadRecordings, GiveAReasonAndNoSamples) {
    TemporaryFolder folder;
    // The bytes go straight to the decoder, as when a file has already been read from a set.
    const auto image = recordingAsWavImage(GetParam().bytes(folder.path()), kVoiceSampleRate);
    ASSERT_TRUE(std::holds_alternative<std::string>(image));
    EXPECT_EQ(std::get<std::string>(image), GetParam().reason);
}

// Writes a 100 Hz sine to "x" in the folder and returns the file's bytes; each call writes over
// the previous file.
std::vector<uint8_t> written(const fs::path& folder, int format, int rate, int channels,
                             double seconds) {
    writeRecording(folder / "x", format, rate, channels, seconds, test::sine(100.0));
    return fileBytes(folder / "x");
}

// Used for bytes that are no recording at all; readable recordings outside the limits get a reason
// naming the limit.
const std::string kUnreadable = "keine Aufnahme, die sich lesen lässt";

INSTANTIATE_TEST_SUITE_P(
    SoundSet, BadRecordings,
    testing::Values(
        BadRecordingCase{"NoBytes", [](const fs::path&) { return std::vector<uint8_t>{}; },
                         kUnreadable},
        BadRecordingCase{"Text",
                         [](const fs::path&) {
                             // A line in the style of Motor.ini, not audio, so no format can be
                             // recognised.
                             const std::string text = "Schicht = a.wav, 900, Schub\n";
                             return std::vector<uint8_t>(text.begin(), text.end());
                         },
                         kUnreadable},
        BadRecordingCase{"HeaderCutShort",
                         [](const fs::path& f) {
                             auto bytes = written(f, kWav16, 44100, 1, 0.1);
                             // Thirty bytes end inside the header, before any samples.
                             bytes.resize(30);
                             return bytes;
                         },
                         kUnreadable},
        BadRecordingCase{"ThreeChannels",
                         [](const fs::path& f) { return written(f, kWav16, 44100, 3, 0.1); },
                         "mehr als zwei Kanäle"},
        BadRecordingCase{"RateBelowEightKilohertz",
                         [](const fs::path& f) { return written(f, kWav16, 7999, 1, 0.1); },
                         "Abtastrate nicht zwischen 8 und 192 kHz"},
        BadRecordingCase{"NoSamples",
                         [](const fs::path& f) { return written(f, kWav16, 44100, 1, 0.0); },
                         "die Aufnahme ist leer"},
        BadRecordingCase{"LongerThanThirtySeconds",
                         [](const fs::path& f) { return written(f, kWav16, 8000, 1, 30.01); },
                         "länger als 30 Sekunden"}));

// --- a set's folder ---

const std::string kGoodIni = "Name = Gut\nZylinder = 8\nTakte = 4\nSchicht = a.wav, 900, Schub\n";

// A set named "kaputt" inside a parent folder, made good and then spoilt in one way.
struct BrokenSetCase {
    const char* name;
    // Gets the set folder and its parent, so a spoiling step can also move files out beside the
    // set.
    std::function<void(const fs::path& set, const fs::path& parent)> spoil;
    std::string reason;
    friend void PrintTo(const BrokenSetCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenSets : public testing::TestWithParam<BrokenSetCase> {};

// Each spoiling step must add exactly one problem, since the whole list of reasons is compared.
TEST_P(BrokenSets, AreListedUnusableWithTheirReason) {
    TemporaryFolder parent;
    const fs::path set = parent.path() / "kaputt";
    fs::create_directories(set);
    ASSERT_TRUE(writeRecording(set / "a.wav", kWav16, 44100, 1, 0.1, test::sine(100.0)));
    writeText(set / kMotorIniName, kGoodIni);
    GetParam().spoil(set, parent.path());

    // folderName is the last component of the set's path.
    const SoundSetEntry entry = checkSoundSet(set);
    EXPECT_EQ(entry.folderName, "kaputt");
    EXPECT_FALSE(entry.usable());
    EXPECT_EQ(entry.reasons, std::vector<std::string>{GetParam().reason});
    // The loader refuses these sets too, so the listing and loading agree on what is unusable.
    const auto loaded = loadSoundBank(set);
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
}

const std::string kHead = "Name = Kaputt\nZylinder = 8\nTakte = 4\n";

INSTANTIATE_TEST_SUITE_P(
    SoundSet, BrokenSets,
    testing::Values(
        BrokenSetCase{"NoMotorIni",
                      [](const fs::path& s, const fs::path&) { fs::remove(s / kMotorIniName); },
                      "Motor.ini fehlt"},
        BrokenSetCase{"MissingRecording",
                      [](const fs::path& s, const fs::path&) { fs::remove(s / "a.wav"); },
                      "„a.wav“ fehlt"},
        BrokenSetCase{"UnreadableRecording",
                      [](const fs::path& s, const fs::path&) {
                          writeText(s / "a.wav", "kein Klang, nur Text");
                      },
                      "„a.wav“: keine Aufnahme, die sich lesen lässt"},
        BrokenSetCase{"EngineSpeedOutOfRange",
                      [](const fs::path& s, const fs::path&) {
                          // 250 is below the range of 300 to 20000 named in the message.
                          writeText(s / kMotorIniName, kHead + "Schicht = a.wav, 250, Schub\n");
                      },
                      "Zeile 4: die Drehzahl muss eine ganze Zahl von 300 bis 20000 sein"},
        BrokenSetCase{
            "NoLayer",
            [](const fs::path& s, const fs::path&) { writeText(s / kMotorIniName, kHead); },
            "keine Schicht"},
        BrokenSetCase{"RecordingOver64Megabytes",
                      [](const fs::path& s, const fs::path&) {
                          // A sparse file: only its size grows, so the check must go by the size
                          // and not by reading the file.
                          fs::resize_file(s / "a.wav", kLargestRecordingBytes + 1);
                      },
                      "„a.wav“ ist größer als 64 MB"},
        BrokenSetCase{"ThousandsOfEntries",
                      [](const fs::path& s, const fs::path&) {
                          // 3000 empty files exceed the limit of 256 entries in a set's folder, so
                          // the check does not work through every file.
                          for (int i = 0; i < 3000; ++i) {
                              writeText(s / std::to_string(1000000 + i), "");
                          }
                      },
                      "mehr als 256 Einträge im Ordner"},
        BrokenSetCase{"StepsUpOutOfTheFolder",
                      [](const fs::path& s, const fs::path&) {
                          writeText(s / kMotorIniName, kHead + "Schicht = ../a.wav, 900, Schub\n");
                      },
                      "„../a.wav“ verlässt den Ordner des Motors"},
        BrokenSetCase{"LinkOutOfTheFolder",
                      [](const fs::path& s, const fs::path& parent) {
                          // The recording is moved beside the set and linked back by an absolute
                          // path, so the name in Motor.ini is unchanged and only the link leads
                          // out.
                          fs::rename(s / "a.wav", parent / "a.wav");
                          fs::create_symlink(parent / "a.wav", s / "a.wav");
                      },
                      "„a.wav“ führt aus dem Ordner des Motors hinaus"},
        // The header tells the length: the listing says what the decoding would.
        BrokenSetCase{"LoopOfFortySeconds",
                      [](const fs::path& s, const fs::path&) {
                          writeRecording(s / "a.wav", kWav16, 8000, 1, 40.0, test::sine(100.0));
                      },
                      "„a.wav“: länger als 30 Sekunden"},
        BrokenSetCase{"EffectSoundMissing",
                      [](const fs::path& s, const fs::path&) {
                          // An effect line names a file too, and a missing one is reported in the
                          // same way as a missing layer.
                          writeText(s / kMotorIniName, kGoodIni + "Nitro = nos.wav\n");
                      },
                      "„nos.wav“ fehlt"}));

// Even an absolute path that points into the set's own folder is refused, and named as absolute
// rather than as leaving.
TEST(BrokenSets, AnAbsolutePathIsNamedAsSuch) {
    TemporaryFolder parent;
    const fs::path set = parent.path() / "kaputt";
    fs::create_directories(set);
    ASSERT_TRUE(writeRecording(set / "a.wav", kWav16, 44100, 1, 0.1, test::sine(100.0)));
    writeText(set / kMotorIniName,
              kHead + "Schicht = " + (set / "a.wav").string() + ", 900, Schub\n");
    EXPECT_EQ(checkSoundSet(set).reasons, std::vector<std::string>{"„" + (set / "a.wav").string() +
                                                                   "“ ist ein absoluter Pfad"});
}

// --- finding the sets ---

void makeSet(const fs::path& folder, const std::string& name) {
    // A usable set of 4 cylinders with a 0.05 s recording and the given display name.
    fs::create_directories(folder);
    writeRecording(folder / "a.wav", kWav16, 44100, 1, 0.05, test::sine(100.0));
    writeText(folder / kMotorIniName,
              "Name = " + name + "\nZylinder = 4\nTakte = 4\nSchicht = a.wav, 900, Schub\n");
}

// Both places hold "reihe4", but the user's place comes first and only its set is listed.
TEST(FindingSoundSets, TheUsersFolderWinsAndTheListIsByName) {
    TemporaryFolder user;
    TemporaryFolder system;
    makeSet(user.path() / "reihe4", "Zuletzt Reihe 4");
    makeSet(system.path() / "reihe4", "Reihe 4 für alle");
    makeSet(system.path() / "boxer", "Boxer");
    // An empty folder is still listed, while the plain text file beside it is not.
    fs::create_directories(system.path() / "leer");
    writeText(system.path() / "keine-mappe.txt", "");

    // The list is sorted by display name: "leer" comes after "Zuletzt Reihe 4", as in byte order,
    // where capitals come before lower case.
    const std::vector<SoundSetEntry> sets = findSoundSets({user.path(), system.path()});
    ASSERT_EQ(sets.size(), 3u);
    EXPECT_EQ(sets[0].name, "Boxer");
    EXPECT_EQ(sets[1].name, "Zuletzt Reihe 4");
    EXPECT_EQ(sets[1].folder, user.path() / "reihe4");
    // Without a Motor.ini a set goes by its folder's name.
    EXPECT_EQ(sets[2].name, "leer");
    EXPECT_FALSE(sets[2].usable());
}

// 3000 folders, but no more than kMostSetFolders entries come back.
TEST(FindingSoundSets, APlaceWithThousandsOfEntriesIsReadOnlyInPart) {
    TemporaryFolder place;
    for (int i = 0; i < 3000; ++i) {
        fs::create_directory(place.path() / std::to_string(1000000 + i));
    }
    const std::vector<SoundSetEntry> sets = findSoundSets({place.path()});
    EXPECT_EQ(sets.size(), static_cast<std::size_t>(kMostSetFolders));
}

// The folders named 1000000 to 1000000 + folders - 1, and `files` plain files among them.
std::vector<std::string> placeOfFolders(const fs::path& place, int folders, int files) {
    std::vector<std::string> names;
    for (int i = 0; i < folders; ++i) {
        names.push_back(std::to_string(1000000 + i));
        fs::create_directory(place / names.back());
    }
    for (int i = 0; i < files; ++i) {
        // The files are named "10000000.txt", "10000001.txt" and so on, which sort between the
        // folder "1000000" and the folder "1000001". If files counted toward the limit, they would
        // push folders out of the first kMostSetFolders.
        writeText(place / ("1000000" + std::to_string(i) + ".txt"), "");
    }
    return names;
}

// Sorted so the comparison does not depend on the order in which findSoundSets returns its list.
std::vector<std::string> folderNames(const std::vector<SoundSetEntry>& sets) {
    std::vector<std::string> names;
    for (const SoundSetEntry& set : sets) {
        names.push_back(set.folderName);
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FindingSoundSets, FilesAmongTheFoldersTakeNoSetsPlace) {
    TemporaryFolder place;
    // Exactly as many folders as the limit, so each one of them must be listed despite the 40
    // files.
    const std::vector<std::string> names = placeOfFolders(place.path(), kMostSetFolders, 40);
    EXPECT_EQ(folderNames(findSoundSets({place.path()})), names);
}

TEST(FindingSoundSets, TheFirstFoldersByNameAreListedWhateverTheOrderOnDisk) {
    TemporaryFolder place;
    // 30 folders past the limit; the names are decimal numbers of equal length, so their text
    // order is their numeric order.
    std::vector<std::string> names = placeOfFolders(place.path(), kMostSetFolders + 30, 0);
    // The expected folders are the first kMostSetFolders by name.
    names.resize(static_cast<std::size_t>(kMostSetFolders));
    EXPECT_EQ(folderNames(findSoundSets({place.path()})), names);
}

TEST(FindingSoundSets, PlacesFollowTheDataHome) {
    // The lookup returns dataHome for XDG_DATA_HOME and home for any other name, so each case sets
    // both variables at once.
    const auto places = [](std::string dataHome, std::string home) {
        return soundSetPlaces([=](const char* name) {
            return std::string(name) == "XDG_DATA_HOME" ? dataHome : home;
        });
    };
    const fs::path system = "/usr/share/zendrov/motoren";
    EXPECT_EQ(places("/d", "/h"), (std::vector<fs::path>{"/d/zendrov/motoren", system}));
    // An empty data home falls back to .local/share under the home folder; the user's place always
    // comes before the system one.
    EXPECT_EQ(places("", "/h"), (std::vector<fs::path>{"/h/.local/share/zendrov/motoren", system}));
    // A relative data home is ignored just as an empty one is.
    EXPECT_EQ(places("relativ", "/h"),
              (std::vector<fs::path>{"/h/.local/share/zendrov/motoren", system}));
    // With neither variable set, only the system place is left.
    EXPECT_EQ(places("", ""), std::vector<fs::path>{system});
}

// --- the template ---

TEST(ExportedTemplate, LoadsAsTheBuiltInVoiceSampleForSample) {
    TemporaryFolder folder;
    const fs::path set = folder.path() / "vorlage";
    // An empty result means the set was written.
    ASSERT_EQ(writeSetFiles(set, builtInSetFiles()), "");
    const SoundSetEntry entry = checkSoundSet(set);
    EXPECT_TRUE(entry.usable()) << testing::PrintToString(entry.reasons);
    // The badge comes from the set written out, which is the built-in V12.
    EXPECT_EQ(entry.badge, "V12");

    const auto loaded = loadSoundBank(set);
    ASSERT_TRUE(std::holds_alternative<std::shared_ptr<const SoundBank>>(loaded))
        << std::get<std::string>(loaded);
    const SoundBank& bank = *std::get<std::shared_ptr<const SoundBank>>(loaded);
    const VoiceLayout& builtIn = builtInVoiceLayout();
    EXPECT_EQ(bank.voice.sampleRate, builtIn.sampleRate);
    EXPECT_DOUBLE_EQ(bank.voice.firingsPerRevolution, builtIn.firingsPerRevolution);
    ASSERT_EQ(bank.voice.loops.size(), builtIn.loops.size());
    // Loops must match one for one and in order: speed, load flag, frame count and samples.
    for (std::size_t i = 0; i < builtIn.loops.size(); ++i) {
        const VoiceLoop& loop = bank.voice.loops[i];
        EXPECT_EQ(loop.rpm, builtIn.loops[i].rpm) << i;
        EXPECT_EQ(loop.onLoad, builtIn.loops[i].onLoad) << i;
        EXPECT_EQ(loop.frames, builtIn.loops[i].frames) << i;
        const std::vector<uint8_t> builtInImage = builtInSoundImage(builtIn.loops[i].sound);
        const auto mine = parseWavImage(bank.images.at(loop.sound));
        const auto theirs = parseWavImage(builtInImage);
        ASSERT_TRUE(mine && theirs);
        // Only the samples are compared, so differences in the WAV headers do not matter;
        // std::equal with four iterators also fails on a length mismatch.
        EXPECT_TRUE(std::equal(mine->samples.begin(), mine->samples.end(), theirs->samples.begin(),
                               theirs->samples.end()))
            << "loop " << i;
    }
    // Each effect sound is checked in the same way as the loops.
    for (const int effect : kEffectSounds) {
        const auto mine = parseWavImage(bank.images.at(effect));
        const std::vector<uint8_t> builtInImage = builtInSoundImage(effect);
        const auto theirs = parseWavImage(builtInImage);
        ASSERT_TRUE(mine && theirs);
        EXPECT_TRUE(std::equal(mine->samples.begin(), mine->samples.end(), theirs->samples.begin(),
                               theirs->samples.end()))
            << "effect " << effect;
    }
}

TEST(ExportedTemplate, AFolderThatCannotBeMadeIsNamed) {
    TemporaryFolder folder;
    // A plain file stands where a parent folder would have to be, so the set's folder cannot be
    // created.
    writeText(folder.path() / "datei", "");
    EXPECT_EQ(writeSetFiles(folder.path() / "datei" / "vorlage", builtInSetFiles()),
              "der Ordner „" + (folder.path() / "datei" / "vorlage").string() +
                  "“ lässt sich nicht anlegen");
}

// Every file under `folder` with its bytes and its time of last change.
std::map<fs::path, std::pair<std::vector<uint8_t>, fs::file_time_type>> filesUnder(
    const fs::path& folder) {
    // Keyed by path, so the comparison does not depend on the order of iteration; folders get no
    // bytes but their times are still compared.
    std::map<fs::path, std::pair<std::vector<uint8_t>, fs::file_time_type>> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        files[entry.path()] = {
            entry.is_regular_file() ? fileBytes(entry.path()) : std::vector<uint8_t>{},
            entry.last_write_time()};
    }
    return files;
}

// A day back, so that a file written again now would show a different time.
void makeOld(const fs::path& file) {
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
}

struct OccupiedCase {
    const char* name;
    /// Fills the path "ziel" under `parent`.
    std::function<void(const fs::path& target)> occupy;
    /// The reason, with "%" for the path.
    std::string reason;
    friend void PrintTo(const OccupiedCase& c, std::ostream* os) { *os << c.name; }
};

class ExportIntoAnOccupiedPlace : public testing::TestWithParam<OccupiedCase> {};

// The place is filled, everything is aged by a day, and a snapshot is taken. The export is
// refused, and a second snapshot must equal the first: same paths, same bytes and same times.
TEST_P(ExportIntoAnOccupiedPlace, ChangesNotOneByteAndSaysWhy) {
    TemporaryFolder parent;
    const fs::path target = parent.path() / "ziel";
    GetParam().occupy(target);
    // The recursive iterator visits the target and everything below it, but not the parent itself.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(parent.path())) {
        makeOld(entry.path());
    }
    const auto before = filesUnder(parent.path());

    std::string reason = GetParam().reason;
    // Each expected reason holds exactly one "%", which is replaced by the full target path.
    reason.replace(reason.find('%'), 1, target.string());
    EXPECT_EQ(writeSetFiles(target, builtInSetFiles()), reason);
    EXPECT_EQ(filesUnder(parent.path()), before);
}

const std::string kNotEmpty = "der Ordner „%“ ist nicht leer; es wurde nichts geschrieben";

INSTANTIATE_TEST_SUITE_P(
    SoundSet, ExportIntoAnOccupiedPlace,
    testing::Values(
        // The set a user made from the template: their Motor.ini and recordings under its names.
        OccupiedCase{"AUsersOwnSet",
                     [](const fs::path& target) {
                         fs::create_directories(target);
                         writeText(target / kMotorIniName,
                                   "Name = Mein V8\nZylinder = 8\nTakte = 4\n"
                                   "Schicht = last_1050.wav, 1050, Last\n");
                         writeRecording(target / "last_1050.wav", kWav16, 44100, 1, 0.1,
                                        test::sine(66.0));
                         writeRecording(target / "hochschalten.wav", kWav16, 44100, 1, 0.1,
                                        test::sine(99.0));
                     },
                     kNotEmpty},
        OccupiedCase{"AHiddenFileAlone",
                     [](const fs::path& target) {
                         // A hidden file alone is enough to make the folder count as not empty.
                         fs::create_directories(target);
                         writeText(target / ".notizen", "nur für mich");
                     },
                     kNotEmpty},
        OccupiedCase{"AnEmptyFolderInside",
                     [](const fs::path& target) { fs::create_directories(target / "alt"); },
                     kNotEmpty},
        OccupiedCase{"AFileOfThatName",
                     [](const fs::path& target) { writeText(target, "Motor.ini"); },
                     "„%“ ist kein Ordner; es wurde nichts geschrieben"}));

TEST(ExportedTemplate, GoesIntoAnEmptyFolder) {
    TemporaryFolder folder;
    // The temporary folder exists and is empty, and an existing empty folder is accepted, unlike
    // an occupied one.
    ASSERT_EQ(writeSetFiles(folder.path(), builtInSetFiles()), "");
    EXPECT_TRUE(checkSoundSet(folder.path()).usable());
}

}  // namespace
}  // namespace zendrov
