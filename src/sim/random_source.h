#pragma once

#include <cstdint>
#include <random>

namespace zendrov {

/// Uniform pseudo-random integers for the drivetrain; tests script the draws through their own
/// implementation.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    /// A uniformly distributed integer from 0 to n, both included (n >= 0).
    virtual int32_t randomInt(int32_t n) = 0;
};

/// The program's source: seeded once, at the first draw, from the thread identifier combined with
/// the millisecond tick, so that every run differs.
class SystemRandomSource final : public RandomSource {
  public:
    int32_t randomInt(int32_t n) override;

  private:
    std::mt19937 engine_;
    bool seeded_ = false;
};

}  // namespace zendrov
