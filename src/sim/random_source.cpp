/*
 * Draws uniform integers from a Mersenne Twister that the first call seeds, whatever its n.
 */
#include "sim/random_source.h"

#include <chrono>
#include <functional>
#include <thread>

namespace zendrov {

int32_t SystemRandomSource::randomInt(int32_t n) {
    if (!seeded_) {
        const auto threadId = std::hash<std::thread::id>{}(std::this_thread::get_id());
        const auto tickMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count();
        engine_.seed(
            static_cast<std::mt19937::result_type>(threadId ^ static_cast<std::size_t>(tickMs)));
        seeded_ = true;
    }
    // Checked after seeding, so even a first call with n <= 0 seeds the engine.
    if (n <= 0) {
        return 0;
    }
    // Both bounds are inclusive: n = 50 gives one of 51 values, 0 to 50.
    return std::uniform_int_distribution<int32_t>(0, n)(engine_);
}

}  // namespace zendrov
