#pragma once

// The text of a sound set's Motor.ini: German keys and values, one "Key = value" a line. Pure:
// the text in, a plain record or the reasons it is not one out. Which files exist and what they
// hold is for others to find out.
//
//   Name = Mein V8               shown in the "Motor" menu (1 to 40 characters)
//   Abzeichen = V8               optional, at most 4 characters, replaces "V12" on both dials
//   Zylinder = 8                 1 to 24
//   Takte = 4                    2 or 4
//   Schicht = leerlauf.wav, 900, Schub       one line per loop: file, engine speed, load
//   Hochschalten = hoch.wav      optional effect sounds: Hochschalten, Runterschalten, Nitro
//
// Keys are matched without regard to case; a line starting with ';' or '#' is a comment; blank
// lines are skipped. Every other key is given once.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrov {

/// Lowest and highest engine speed a loop may be made at, rpm.
inline constexpr int32_t kLowestLayerRpm = 300;
inline constexpr int32_t kHighestLayerRpm = 20000;
/// Most loops one set may have: more would only cost memory and time to load.
inline constexpr int kMostLayers = 32;
/// Most characters of a badge, and of a name.
inline constexpr int kLongestBadge = 4;
inline constexpr int kLongestName = 40;

/// One loop of a set, as its line names it.
struct SoundSetLayer {
    /// Path relative to the set's folder, as written.
    std::string file;
    /// Engine speed it was made at, rpm, kLowestLayerRpm to kHighestLayerRpm.
    int32_t rpm = 0;
    /// On load ("Last") or on the overrun ("Schub").
    bool onLoad = false;
};

/// What a well-formed Motor.ini says.
struct SoundSetDescription {
    std::string name;
    /// Empty when the dials keep "V12".
    std::string badge;
    int32_t cylinders = 0;
    /// Strokes per working cycle: 2 or 4.
    int32_t strokes = 0;
    std::vector<SoundSetLayer> layers;
    /// Effect sounds; empty keeps the built-in one.
    std::string shiftUpFile;
    std::string shiftDownFile;
    std::string nitroFile;
};

/// Firings per crankshaft revolution: the engine order the voice plays at (4 for a V8 four-stroke).
double firingsPerRevolution(const SoundSetDescription& set);

/// Either the description or, when the text does not make one, every reason in German, one a line
/// and in the order of the text.
struct MotorIniReading {
    std::optional<SoundSetDescription> set;
    std::vector<std::string> reasons;
    /// The Name when its line was good, even if the rest was not: what the menu lists a set by.
    std::string name;
};

MotorIniReading readMotorIni(std::string_view text);

}  // namespace zendrov
