#pragma once

// What the program remembers of its telemetry between runs: whether the stream is on and the
// address it was last switched on with. They live in the program's own preferences
// (settings/program_preferences.h), apart from the settings file of the drivetrain, which holds
// only its eleven parameters, under the keys "telemetrie/senden" and "telemetrie/adresse"; the
// capitalised keys that earlier versions wrote are still read.

#include "telemetry/telemetry_address.h"

namespace zendrov {

class PreferenceWriter;

struct TelemetryPreferences {
    bool sending = false;
    TelemetryAddress address;
};

/// The preferences as the file holds them; the stream off and the default address for whatever
/// is missing or unreadable there.
TelemetryPreferences loadTelemetryPreferences();

/// Hands `preferences` to `writer`, which writes them away from the frames; other entries of the
/// file stay.
void storeTelemetryPreferences(PreferenceWriter& writer, const TelemetryPreferences& preferences);

}  // namespace zendrov
