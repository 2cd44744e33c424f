#pragma once

#include <array>
#include <cstdint>

namespace zendrov {

inline constexpr int kGearCount = 6;

/// The parameters the user edits in the settings dialog and keeps in the settings file. Plain
/// values with no validation: zero, negative and huge values are held as they are.
struct DriveSettings {
    /// Gearbox ratio of gears 1 to 6 (index 0 is first gear): engine turns per output-shaft turn.
    std::array<float, kGearCount> gearRatio{};
    /// Final-drive ratio.
    float axleRatio = 0.0f;
    /// Rolling circumference of the driven tyre, millimetres.
    int32_t tyreCircumferenceMm = 0;
    /// Rev-limiter engine speed, revolutions per minute.
    int32_t rpmLimit = 0;
    /// Engine speed one frame of nitro adds per unit of the active ratio.
    int32_t nitroStrength = 0;
    /// Sound volume, percent of full amplitude; the audio limits it to 0..100.
    int32_t volumePercent = 0;

    friend bool operator==(const DriveSettings&, const DriveSettings&) = default;
};

/// The values a missing settings file or a missing key stands for.
constexpr DriveSettings defaultDriveSettings() {
    DriveSettings s;
    s.gearRatio = {3.0f, 2.3f, 1.7f, 1.3f, 1.0f, 0.8f};
    s.axleRatio = 3.5f;
    s.tyreCircumferenceMm = 2000;
    s.rpmLimit = 7500;
    s.nitroStrength = 10;
    s.volumePercent = 50;
    return s;
}

/// Ratio of forward gear `gear` (1 to 6).
constexpr float gearRatioOf(const DriveSettings& settings, int gear) {
    return settings.gearRatio[static_cast<std::size_t>(gear - 1)];
}

}  // namespace zendrov
