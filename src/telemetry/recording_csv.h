#pragma once

// The drive recording's text: comma-separated values by RFC 4180 (lines end in CR LF), one
// header line with the units, then one row per simulation step. Numbers never depend on the
// user's locale: '.' is the decimal point and there are no thousands separators, so that a
// spreadsheet or a plotting script reads the file the same everywhere.

#include <string>

#include "telemetry/step_sample.h"

namespace zendrov {

/// The header line, CR LF included.
const std::string& recordingHeader();

/// Appends the row of `sample`, CR LF included: time in s (to the millisecond), step, engine
/// speed, road speed in km/h (to three decimals), gear (0 neutral), nitro reserve, then engine
/// on as 0 or 1, the throttle and brake positions (0 and 1 as the digit, anything between with
/// two decimals), and nitro firing as 0 or 1.
void appendRecordingRow(std::string& text, const StepSample& sample);

}  // namespace zendrov
