// The sound generator reproduces the committed sounds, and those are the ones built in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/built_in_sounds.h"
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

}  // namespace
}  // namespace zendrov
