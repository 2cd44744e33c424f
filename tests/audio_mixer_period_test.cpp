// The configuration handed to OpenAL Soft for a short mixing period: the user's own settings keep
// the last word, and a user file that cannot be read leaves everything as it was.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "audio/mixer_period.h"

namespace zendrov {
namespace {

TEST(MixerPeriod, ShortPeriodComesFirstAndTheUsersSettingsAfterIt) {
    EXPECT_EQ(mixerConfiguration(""), "[general]\nperiod_size = 364\n");
    // A user file that starts without a section header still speaks of [general], and its own
    // period, read later, wins.
    EXPECT_EQ(mixerConfiguration("period_size = 2048\n[wave]\nfile = /tmp/out.wav"),
              "[general]\nperiod_size = 364\n"
              "[general]\nperiod_size = 2048\n[wave]\nfile = /tmp/out.wav\n");
}

TEST(MixerPeriod, AnUnreadableUserFileLeavesTheEnvironmentAlone) {
    const std::string missing = testing::TempDir() + "/no_such_dir/alsoft.conf";
    setenv("ALSOFT_CONF", missing.c_str(), 1);
    EXPECT_FALSE(requestShortMixerPeriod());
    EXPECT_EQ(std::string(std::getenv("ALSOFT_CONF")), missing);
    unsetenv("ALSOFT_CONF");
}

}  // namespace
}  // namespace zendrov
