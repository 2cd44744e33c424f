#pragma once

// What the program remembers of its telemetry between runs: whether the stream is on and the
// address last used. They live in the program's own preferences file (QSettings, INI format, in
// the configuration folder), apart from the settings file of the drivetrain, which holds only
// its eleven parameters.

#include <string>

#include "telemetry/telemetry_address.h"

namespace zendrov {

struct TelemetryPreferences {
    bool sending = false;
    TelemetryAddress address;
};

/// The preferences in the file at `path`; the stream off and the default address for whatever
/// is missing or unreadable there, and for an empty `path`.
TelemetryPreferences loadTelemetryPreferences(const std::string& path);

/// Stores `preferences` in the file at `path`, making its folder when missing; nothing for an
/// empty `path`. Other entries of the file stay.
void storeTelemetryPreferences(const std::string& path, const TelemetryPreferences& preferences);

}  // namespace zendrov
