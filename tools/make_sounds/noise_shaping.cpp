#include "noise_shaping.h"

#include <algorithm>
#include <cmath>

#include "sim/number_conversion.h"

namespace zendrov::sounds {
namespace {

// A signal with the spectrum the rounding noise should take: the loop's own, lifted by a floor
// below the cutoff (so the noise does not pile up under the loudest partials alone) and a much
// lower one above it (so the top octaves are cleaner than flat rounding noise would leave them).
Signal noiseTarget(const Signal& loop, const NoiseShape& shape) {
    double power = 0.0;
    for (const double x : loop) {
        power += x * x;
    }
    const double level = std::sqrt(power / std::max<std::size_t>(loop.size(), 1));
    NoiseSource noise(shape.seed);
    Signal low(loop.size());
    for (double& x : low) {
        x = noise.symmetric();
    }
    for (int section = 0; section < 4; ++section) {
        applyFilterToLoop(low, Biquad::lowPass(shape.cutoffHz, 0.7071, shape.sampleRate));
    }
    Signal target = loop;
    for (std::size_t i = 0; i < target.size(); ++i) {
        target[i] += level * (shape.floorBelow * low[i] + shape.floorAbove * noise.symmetric());
    }
    return target;
}

}  // namespace

std::vector<double> loopPredictionCoefficients(const Signal& loop, int order) {
    const std::size_t length = loop.size();
    std::vector<double> r(static_cast<std::size_t>(order) + 1, 0.0);
    for (std::size_t lag = 0; lag < r.size() && length > 0; ++lag) {
        for (std::size_t i = 0; i < length; ++i) {
            r[lag] += loop[i] * loop[(i + lag) % length];
        }
    }
    std::vector<double> a(r.size(), 0.0);
    a[0] = 1.0;
    double error = r[0];
    for (std::size_t m = 1; m < r.size() && error > 0.0; ++m) {
        double acc = r[m];
        for (std::size_t k = 1; k < m; ++k) {
            acc += a[k] * r[m - k];
        }
        const double reflection = -acc / error;
        const std::vector<double> previous = a;
        for (std::size_t k = 1; k < m; ++k) {
            a[k] = previous[k] + reflection * previous[m - k];
        }
        a[m] = reflection;
        error *= 1.0 - reflection * reflection;
    }
    return {a.begin() + 1, a.end()};
}

std::vector<uint8_t> encodeUnsigned8Shaped(const Signal& loop, const NoiseShape& shape) {
    std::vector<double> feedback =
        loopPredictionCoefficients(noiseTarget(loop, shape), shape.order);
    double scale = 1.0;
    for (double& a : feedback) {
        scale *= shape.bandwidth;
        a *= scale;
    }
    // The total error y - x of the last samples, newest first.
    std::vector<double> history(feedback.size(), 0.0);
    std::vector<uint8_t> bytes(loop.size());
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < loop.size(); ++i) {
            double wanted = loop[i];
            for (std::size_t k = 0; k < feedback.size(); ++k) {
                wanted -= feedback[k] * history[k];
            }
            const int32_t level = std::clamp(roundToInt32(128.0 + 128.0 * wanted), 0, 255);
            const double written = (level - 128) / 128.0;
            if (!history.empty()) {
                std::rotate(history.rbegin(), history.rbegin() + 1, history.rend());
                history[0] = written - loop[i];
            }
            bytes[i] = static_cast<uint8_t>(level);
        }
    }
    return bytes;
}

}  // namespace zendrov::sounds
