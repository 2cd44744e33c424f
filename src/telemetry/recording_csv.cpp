/*
 * Formats the drive recording with std::to_chars, so the digits and the decimal point never follow
 * the locale. appendRecordingRow writes the ten columns in the order recordingHeader names them.
 */
#include "telemetry/recording_csv.h"

#include <array>
#include <charconv>

#include "sim/pedal_travel.h"

namespace zendrov {
namespace {

template <typename Integer>
void appendInteger(std::string& text, Integer value) {
    // 24 characters hold any 64-bit integer with its sign. to_chars writes no terminator, so only
    // the text up to result.ptr is appended.
    std::array<char, 24> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    text.append(buffer.data(), result.ptr);
}

void appendFixed(std::string& text, double value, int decimals) {
    // Fixed notation of a float needs at most 39 digits before the point.
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    text.append(buffer.data(), result.ptr);
}

// Whole milliseconds as seconds, exactly: no float rounding in the time column.
void appendSeconds(std::string& text, uint32_t milliseconds) {
    // 12345 ms gives 12 and .345, and 5 ms gives 0.005, because the fraction always has three
    // digits.
    appendInteger(text, milliseconds / 1000);
    const uint32_t fraction = milliseconds % 1000;
    const char digits[] = {'.', static_cast<char>('0' + fraction / 100),
                           static_cast<char>('0' + fraction / 10 % 10),
                           static_cast<char>('0' + fraction % 10)};
    text.append(digits, sizeof digits);
}

void appendFlag(std::string& text, bool flag) {
    text += ',';
    text += flag ? '1' : '0';
}

// A pedal's position: 0 and 1 as the digit alone, as W and S have always been written, anything
// between with two decimals.
void appendPosition(std::string& text, float position) {
    const float clamped = clampedPosition(position);
    text += ',';
    // Exactly 0 and 1 print as the bare digit; 0.25 prints 0.25, and 0.999 rounds to 1.00 rather
    // than the bare digit.
    if (clamped <= 0.0f || clamped >= 1.0f) {
        text += clamped >= 1.0f ? '1' : '0';
        return;
    }
    appendFixed(text, static_cast<double>(clamped), 2);
}

}  // namespace

const std::string& recordingHeader() {
    // Built on the first call and kept, so every call returns the same string.
    static const std::string header =
        "Zeit (s),Schritt,Drehzahl (U/min),Geschwindigkeit (km/h),Gang (0 = Leerlauf),"
        "Nitro-Vorrat (Schritte),Motor an (0/1),Gas (0/1),Bremse (0/1),Nitro aktiv (0/1)\r\n";
    return header;
}

void appendRecordingRow(std::string& text, const StepSample& sample) {
    const VehicleState& state = sample.state;
    appendSeconds(text, sample.timeMs);
    text += ',';
    appendInteger(text, sample.step);
    text += ',';
    appendInteger(text, state.rpm);
    text += ',';
    // 12.5 km/h prints as 12.500.
    appendFixed(text, static_cast<double>(state.speedKmh), 3);
    text += ',';
    appendInteger(text, static_cast<int>(state.gear));
    text += ',';
    appendInteger(text, state.nitroReserve);
    // The column is engine on, so engineOff 0 writes 1.
    appendFlag(text, state.engineOff == 0);
    appendPosition(text, sample.throttle);
    appendPosition(text, sample.brake);
    appendFlag(text, sample.nitroFiring);
    // CR LF ends every row, as it ends the header.
    text += "\r\n";
}

}  // namespace zendrov
