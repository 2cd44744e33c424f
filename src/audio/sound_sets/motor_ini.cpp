/*
 * Parses a sound set's description text into a SoundSetDescription and gathers every problem found
 * instead of stopping at the first. readMotorIni drops a leading byte order mark and hands each
 * line, with its number counted from 1, to a Reader. The Reader checks keys, values and layer
 * lines and keeps what it accepts in set_; finish then adds the keys that never appeared. A
 * reading carries the set only when no reason was gathered, and the name read so far in either
 * case.
 */
#include "audio/sound_sets/motor_ini.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace zendrov {
namespace {

constexpr int32_t kMostCylinders = 24;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view trimmed(std::string_view text) {
    // Only space, tab and carriage return count as blank, so a line ending in CR LF loses its CR
    // here.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        // Only ASCII letters are lowered; every other byte, including those of multi-byte
        // characters, passes unchanged.
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return lower;
}

// Characters of valid UTF-8 text; nothing when the bytes are not UTF-8 (the menu could not show
// them) or hold a control character.
std::optional<int> utf8Characters(std::string_view text) {
    int characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        if (lead < 0x20 || lead == 0x7F) {
            return std::nullopt;
        }
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return std::nullopt;
        }
        // A sequence cut short by the end of the text fails, e.g. a three-byte lead as the last
        // byte.
        if (text.size() - i < length) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            // Each following byte must be a continuation byte, its top two bits being 10.
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return std::nullopt;
            }
        }
        i += length;
    }
    return characters;
}

// A whole number written with digits alone, within [lowest, highest].
std::optional<int32_t> wholeNumber(std::string_view text, int32_t lowest, int32_t highest) {
    // Digits alone rule out a minus sign or any other character that from_chars might take or stop
    // at; leading zeros pass, so 007 reads as 7.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int64_t value = 0;
    // Reading into 64 bits lets values just beyond the int32 range meet the bound check; a digit
    // string too long even for that gives an error and fails.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < lowest ||
        value > highest) {
        return std::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::vector<std::string_view> commaSeparated(std::string_view text) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = text.find(',', from);
        // With no comma left, comma is npos and the part runs to the end; empty text gives one
        // empty part, and a,,b gives three with an empty middle.
        parts.push_back(trimmed(text.substr(from, comma - from)));
        if (comma == std::string_view::npos) {
            return parts;
        }
        from = comma + 1;
    }
}

std::string lineReason(int line, const std::string& what) {
    return "Zeile " + std::to_string(line) + ": " + what;
}

class Reader {
  public:
    void readLine(int number, std::string_view line) {
        line = trimmed(line);
        if (line.empty() || line.front() == ';' || line.front() == '#') {
            return;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fail(number, "kein „Schlüssel = Wert“");
            return;
        }
        // Keys match in any ASCII case; reasons quote the key as written.
        const std::string key = lowerAscii(trimmed(line.substr(0, equals)));
        const std::string_view value = trimmed(line.substr(equals + 1));
        // Schicht may repeat, so it is handled before the duplicate check and never enters seen_.
        if (key == "schicht") {
            readLayer(number, value);
            return;
        }
        // Every other key enters seen_, even an unknown one or one whose value then fails, so
        // finish does not also call it missing; a repeated unknown key falls through to the
        // unknown-key reason.
        if (!seen_.insert(key).second && isSingleKey(key)) {
            fail(number, "„" + std::string(trimmed(line.substr(0, equals))) + "“ steht doppelt");
            return;
        }
        if (key == "name") {
            readName(number, value);
        } else if (key == "abzeichen") {
            readBadge(number, value);
        } else if (key == "zylinder") {
            readNumber(number, value, 1, kMostCylinders, "Zylinder", set_.cylinders);
        } else if (key == "takte") {
            readStrokes(number, value);
        } else if (key == "hochschalten") {
            readEffect(number, value, set_.shiftUpFile);
        } else if (key == "runterschalten") {
            readEffect(number, value, set_.shiftDownFile);
        } else if (key == "nitro") {
            readEffect(number, value, set_.nitroFile);
        } else {
            fail(number,
                 "unbekannter Schlüssel „" + std::string(trimmed(line.substr(0, equals))) + "“");
        }
    }

    MotorIniReading finish() {
        if (!seen_.contains("name")) {
            reasons_.push_back("„Name“ fehlt");
        }
        if (!seen_.contains("zylinder")) {
            reasons_.push_back("„Zylinder“ fehlt");
        }
        if (!seen_.contains("takte")) {
            reasons_.push_back("„Takte“ fehlt");
        }
        // A rejected Schicht line still counts, so a set whose every layer line failed gets only
        // those line reasons and not also keine Schicht.
        if (set_.layers.empty() && !layerLineSeen_) {
            reasons_.push_back("keine Schicht");
        }
        if (!reasons_.empty()) {
            // The name goes back even on failure, empty when no valid Name line was read.
            return {std::nullopt, reasons_, set_.name};
        }
        return {set_, {}, set_.name};
    }

  private:
    static bool isSingleKey(const std::string& key) {
        static const std::set<std::string> kKeys = {
            "name", "abzeichen", "zylinder", "takte", "hochschalten", "runterschalten", "nitro"};
        return kKeys.contains(key);
    }

    void fail(int line, const std::string& what) { reasons_.push_back(lineReason(line, what)); }

    void readName(int line, std::string_view value) {
        const std::optional<int> characters = utf8Characters(value);
        // Characters are counted, not bytes, and at least one is needed.
        if (!characters || *characters < 1 || *characters > kLongestName) {
            fail(line,
                 "„Name“ muss 1 bis " + std::to_string(kLongestName) + " lesbare Zeichen haben");
            return;
        }
        set_.name = value;
    }

    void readBadge(int line, std::string_view value) {
        const std::optional<int> characters = utf8Characters(value);
        // Unlike Name, an empty badge is accepted.
        if (!characters || *characters > kLongestBadge) {
            fail(line,
                 "„Abzeichen“ darf höchstens " + std::to_string(kLongestBadge) + " Zeichen haben");
            return;
        }
        set_.badge = value;
    }

    void readNumber(int line, std::string_view value, int32_t lowest, int32_t highest,
                    const char* key, int32_t& into) {
        const std::optional<int32_t> number = wholeNumber(value, lowest, highest);
        if (!number) {
            fail(line, std::string("„") + key + "“ muss eine ganze Zahl von " +
                           std::to_string(lowest) + " bis " + std::to_string(highest) + " sein");
            return;
        }
        into = *number;
    }

    void readStrokes(int line, std::string_view value) {
        // Only the exact text 2 or 4 passes; 04 is rejected.
        if (value != "2" && value != "4") {
            fail(line, "„Takte“ muss 2 oder 4 sein");
            return;
        }
        set_.strokes = value == "2" ? 2 : 4;
    }

    void readEffect(int line, std::string_view value, std::string& into) {
        if (value.empty()) {
            fail(line, "Dateiname fehlt");
            return;
        }
        into = value;
    }

    void readLayer(int line, std::string_view value) {
        layerLineSeen_ = true;
        const std::vector<std::string_view> parts = commaSeparated(value);
        // Every comma splits, so a file name holding a comma cannot be given.
        if (parts.size() != 3 || parts[0].empty()) {
            fail(line, "„Schicht“ braucht „Datei, Drehzahl, Last“ oder „Datei, Drehzahl, Schub“");
            return;
        }
        const std::optional<int32_t> rpm = wholeNumber(parts[1], kLowestLayerRpm, kHighestLayerRpm);
        if (!rpm) {
            fail(line, "die Drehzahl muss eine ganze Zahl von " + std::to_string(kLowestLayerRpm) +
                           " bis " + std::to_string(kHighestLayerRpm) + " sein");
            return;
        }
        const std::string load = lowerAscii(parts[2]);
        if (load != "last" && load != "schub") {
            fail(line, "die Last muss „Last“ oder „Schub“ sein");
            return;
        }
        // Each check returns at its first failure, so one line gives at most one reason, and a
        // line beyond the limit is not tested for a duplicate.
        if (set_.layers.size() >= static_cast<std::size_t>(kMostLayers)) {
            fail(line, "mehr als " + std::to_string(kMostLayers) + " Schichten");
            return;
        }
        const bool onLoad = load == "last";
        // Two layers may share an rpm only when one is for Last and the other for Schub.
        const bool twice = std::any_of(set_.layers.begin(), set_.layers.end(), [&](const auto& l) {
            return l.rpm == *rpm && l.onLoad == onLoad;
        });
        if (twice) {
            fail(line, "zwei Schichten bei derselben Drehzahl und Last");
            return;
        }
        set_.layers.push_back({std::string(parts[0]), *rpm, onLoad});
    }

    SoundSetDescription set_;
    std::set<std::string> seen_;
    std::vector<std::string> reasons_;
    bool layerLineSeen_ = false;
};

}  // namespace

double firingsPerRevolution(const SoundSetDescription& set) {
    // A four-stroke cylinder fires every second revolution, a two-stroke one every revolution.
    return set.strokes > 0 ? 2.0 * set.cylinders / set.strokes : 0.0;
}

MotorIniReading readMotorIni(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) {
        text.remove_prefix(kByteOrderMark.size());
    }
    Reader reader;
    int number = 1;
    std::size_t from = 0;
    // Using <= means a text ending in a line break still yields an empty last line, and empty text
    // one empty line; both are skipped as blank.
    while (from <= text.size()) {
        // With no line feed left, end is npos and substr takes the rest of the text as the last
        // line.
        const std::size_t end = text.find('\n', from);
        reader.readLine(number, text.substr(from, end - from));
        if (end == std::string_view::npos) {
            break;
        }
        from = end + 1;
        ++number;
    }
    return reader.finish();
}

}  // namespace zendrov
