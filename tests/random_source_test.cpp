#include "sim/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace zendrov {
namespace {

// An off-by-one at either end would shift the idle speed and the decay threshold.
TEST(SystemRandomSource, DrawsEveryValueFromZeroToTheBoundIncluded) {
    SystemRandomSource random;
    std::array<int, 41> seen{};
    for (int i = 0; i < 20000; ++i) {
        const int32_t draw = random.randomInt(40);
        ASSERT_GE(draw, 0);
        ASSERT_LE(draw, 40);
        ++seen[static_cast<std::size_t>(draw)];
    }
    for (std::size_t value = 0; value < seen.size(); ++value) {
        EXPECT_GT(seen[value], 0) << value << " never drawn";
    }
}

TEST(SystemRandomSource, ABoundOfZeroOrLessAlwaysDrawsZero) {
    SystemRandomSource random;
    EXPECT_EQ(random.randomInt(0), 0);
    EXPECT_EQ(random.randomInt(-5), 0);
}

}  // namespace
}  // namespace zendrov
