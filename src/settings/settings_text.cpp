/*
 * Turns the settings file's bytes into DriveSettings and DriveSettings back into text. Reading
 * searches the whole text once per key with findSettingsValue and converts each found value with
 * readDecimalFloat or readFileInteger; a key that is not found keeps its value from
 * defaultDriveSettings. Writing emits the keys in one fixed order, gears first.
 */
#include "settings/settings_text.h"

#include <array>

#include "settings/number_text.h"

namespace zendrov {
namespace {

// Reading and writing share these spellings; gear g is read into and written from gearRatio[g].
constexpr std::array<std::string_view, kGearCount> kGearKeys = {"G1", "G2", "G3", "G4", "G5", "G6"};
constexpr std::string_view kAxleKey = "Achs";
constexpr std::string_view kTyreKey = "Reifen";
constexpr std::string_view kRpmLimitKey = "Drehzahlbeg.";
constexpr std::string_view kNitroKey = "Nos";
constexpr std::string_view kVolumeKey = "Lautstaerke";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}
bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// Only A to Z are folded, so the bytes of non-ASCII letters compare exactly.
char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

std::string_view trimLeadingBlanks(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    return text.substr(i);
}

std::string_view trimTrailingBlanks(std::string_view text) {
    std::size_t n = text.size();
    while (n > 0 && isBlank(text[n - 1])) {
        --n;
    }
    return text.substr(0, n);
}

}  // namespace

std::optional<std::string_view> findSettingsValue(std::string_view fileBytes,
                                                  std::string_view key) {
    std::size_t pos = 0;
    while (pos < fileBytes.size()) {
        // Any run of CR and LF is one break, so empty lines vanish here.
        while (pos < fileBytes.size() && isLineBreak(fileBytes[pos])) {
            ++pos;
        }
        std::size_t end = pos;
        while (end < fileBytes.size() && !isLineBreak(fileBytes[end])) {
            ++end;
        }
        // Leading blanks are dropped before the checks below, so an indented ';' or '[' still
        // counts.
        const std::string_view line = trimLeadingBlanks(fileBytes.substr(pos, end - pos));
        pos = end;

        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            return std::nullopt;  // nothing below the first group header is ever seen
        }
        const std::size_t equals = line.find('=');
        // With no '=', substr(0, npos) takes the whole line as the key: a line holding only "nos"
        // matches Nos and yields an empty value.
        const std::string_view lineKey = trimTrailingBlanks(line.substr(0, equals));
        if (!equalsIgnoringAsciiCase(lineKey, key)) {
            continue;
        }
        if (equals == std::string_view::npos) {
            return std::string_view{};
        }
        // Trailing blanks stay in the value: "Achs = 3.5 " gives "3.5 ".
        return trimLeadingBlanks(line.substr(equals + 1));
    }
    return std::nullopt;
}

DriveSettings parseDriveSettings(std::string_view fileBytes) {
    // The mark is skipped only once, at the very start of the bytes.
    if (fileBytes.starts_with(kByteOrderMark)) {
        fileBytes.remove_prefix(kByteOrderMark.size());
    }
    DriveSettings settings = defaultDriveSettings();
    // A value that is found replaces the default with whatever readDecimalFloat makes of it, even
    // empty text.
    const auto readFloat = [&](std::string_view key, float& field) {
        if (const auto value = findSettingsValue(fileBytes, key)) {
            field = readDecimalFloat(*value);
        }
    };
    const auto readInteger = [&](std::string_view key, int32_t& field) {
        if (const auto value = findSettingsValue(fileBytes, key)) {
            field = readFileInteger(*value);
        }
    };
    for (std::size_t g = 0; g < kGearKeys.size(); ++g) {
        readFloat(kGearKeys[g], settings.gearRatio[g]);
    }
    readFloat(kAxleKey, settings.axleRatio);
    readInteger(kTyreKey, settings.tyreCircumferenceMm);
    readInteger(kRpmLimitKey, settings.rpmLimit);
    readInteger(kNitroKey, settings.nitroStrength);
    readInteger(kVolumeKey, settings.volumePercent);
    return settings;
}

std::string formatDriveSettings(const DriveSettings& settings) {
    std::string text;
    // Each line is key, " = ", value and CR LF: key Nos with a two-character value makes a 10-byte
    // line.
    const auto addLine = [&text](std::string_view key, const std::string& value) {
        text.append(key);
        text.append(" = ");
        text.append(value);
        text.append("\r\n");
    };
    for (std::size_t g = 0; g < kGearKeys.size(); ++g) {
        addLine(kGearKeys[g], formatFloatValue(settings.gearRatio[g]));
    }
    addLine(kAxleKey, formatFloatValue(settings.axleRatio));
    addLine(kTyreKey, formatIntegerValue(settings.tyreCircumferenceMm));
    addLine(kRpmLimitKey, formatIntegerValue(settings.rpmLimit));
    addLine(kNitroKey, formatIntegerValue(settings.nitroStrength));
    addLine(kVolumeKey, formatIntegerValue(settings.volumePercent));
    return text;
}

}  // namespace zendrov
