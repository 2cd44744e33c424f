#pragma once

// The settings file's text: how its bytes become DriveSettings and how DriveSettings become the
// eleven lines that are written. No file access here.

#include <optional>
#include <string>
#include <string_view>

#include "sim/drive_settings.h"

namespace zendrov {

/// The value text of `key` as the reading rules find it: key lines are searched from the top,
/// comments skipped, up to the first group header; keys compare without regard to ASCII case and
/// the first match wins. nullopt when the key is absent.
std::optional<std::string_view> findSettingsValue(std::string_view fileBytes, std::string_view key);

/// Every key converted from `fileBytes`, or its default when absent. A UTF-8 byte-order mark at
/// the start is skipped.
DriveSettings parseDriveSettings(std::string_view fileBytes);

/// The written form: eleven "key = value" lines ending in CR LF, 171 bytes for the defaults.
std::string formatDriveSettings(const DriveSettings& settings);

}  // namespace zendrov
