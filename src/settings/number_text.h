#pragma once

// Numbers as text, the same whatever the user's locale: the C library's printf and strtod follow
// the locale that Qt switches on at start-up and would write "3,000000" on a German desktop, so
// every conversion here goes through std::to_chars and std::from_chars.

#include <cstdint>
#include <string>
#include <string_view>

namespace zendrov {

/// The decimal reading rule: optional white space, an optional sign, digits with an optional full
/// stop (at least one digit in all), an optional exponent with e, E, d or D. The longest leading
/// part of that form is converted and the rest ignored; no digits gives 0. A magnitude beyond the
/// double range gives infinity of that sign, one below it gives zero of that sign.
double readDecimal(std::string_view text);

/// readDecimal rounded to the nearest float; values beyond the float range become infinite.
float readDecimalFloat(std::string_view text);

/// The integer rule of the settings file: optional white space, an optional sign, decimal digits
/// up to the first non-digit; no digits gives 0. Values beyond 32 bits saturate at the nearer end.
int32_t readFileInteger(std::string_view text);

/// "%f" of the value widened to double: exactly six decimals, no exponent, a full stop.
/// Non-finite values have no "%f" form that reads back, so they get one that does: infinity is
/// written as "1e999" or "-1e999", which the decimal reading rule turns back into infinity; NaN,
/// which no reading rule produces, is written as "0.000000".
std::string formatFloatValue(float value);

/// "%d": an optional minus sign and the decimal digits.
std::string formatIntegerValue(int32_t value);

}  // namespace zendrov
