#pragma once

// The texts of the settings dialog's fields: what the fill shows for a value and what the save
// makes of whatever the user typed. Every text is accepted; one that is not a number gives 0.
// Locale independent, like the settings file's numbers.

#include <cstdint>
#include <string>
#include <string_view>

namespace zendrov {

inline constexpr int kSliderMinimum = 0;
inline constexpr int kSliderMaximum = 10;
inline constexpr int kPercentPerSliderStep = 10;

/// "%f" of the value, zero of either sign as "0.000000", infinities as "+Infinity" and
/// "-Infinity".
std::string floatFieldText(float value);

/// The decimal reading rule rounded to the nearest float: "3,5" gives 3.0, an empty text,
/// "+Infinity" or "-Infinity" gives 0. Zero is always positive zero.
float readFloatField(std::string_view text);

/// Plain decimal with a leading minus for negative values.
std::string integerFieldText(int32_t value);

/// Spaces and tabs, an optional sign, then "$" and hexadecimal digits, "%" and binary digits, or
/// decimal digits, up to the first character that is not a digit of that base; no digits gives
/// 0. The value is taken modulo 2^32 as a two's complement number, however many digits there are.
int32_t readIntegerField(std::string_view text);

/// The slider position for a volume: the volume divided by 10, truncated toward zero, then held
/// within 0 to 10 (55 gives 5, 250 gives 10, -15 gives 0).
int sliderPositionForVolume(int32_t volumePercent);

/// The volume a slider position stands for: 0, 10, ... 100.
int32_t volumeForSliderPosition(int position);

}  // namespace zendrov
