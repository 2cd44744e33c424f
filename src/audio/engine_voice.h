#pragma once

// The engine's voice as a set of loops of one engine: each made at a steady engine speed, once on
// load and once on the overrun. Played together, the two loops made nearest the engine speed sound
// with equal power by engine speed, each pitched only as far as makes its firing match the engine,
// and the on-load and overrun loops share the sound by how much the engine is on load. Pure: which
// loop sounds how loud and how fast, with no mixer in sight.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zendrov {

/// The rate every loop of the voice was made at, samples per second.
inline constexpr int32_t kVoiceSampleRate = 44100;

/// Engine speeds the loops were made at, rpm, lowest first, each about 1.4 times the one before,
/// so that no loop is pitched far from where it was made. Each is 441000 / n for a whole n, so a
/// firing (rpm / 10 of them a second) lasts n samples and the loops hold whole engine cycles; and
/// each divides 44100, so every engine speed plays every loop at a whole number of hertz.
inline constexpr std::array<int32_t, 6> kVoiceRpms = {1050, 1575, 2205, 3150, 4410, 6300};
inline constexpr int kVoiceSpeedCount = static_cast<int>(kVoiceRpms.size());
/// Samples per loop: whole engine cycles of twelve firings at every speed above.
inline constexpr int32_t kVoiceLoopFrames = 50400;
/// Samples per firing in the loop of `speed` (0 for no such loop). Every loop begins where a
/// firing begins, so its n-th firing starts at n firing lengths.
int32_t voiceFiringFrames(int speed);

/// One loop of the voice: which sound holds it, and how it was made.
struct VoiceLayer {
    int sound;
    int speed;  ///< index into kVoiceRpms
    bool onLoad;
};

/// Overrun loops first, then the on-load ones, each lowest speed first. The overrun loop at the
/// lowest speed is the engine idling, and is sound 0, the engine loop.
inline constexpr int kVoiceLayerCount = 2 * kVoiceSpeedCount;
inline constexpr std::array<VoiceLayer, kVoiceLayerCount> kVoiceLayers = {{
    {0, 0, false},
    {4, 1, false},
    {5, 2, false},
    {6, 3, false},
    {7, 4, false},
    {8, 5, false},
    {9, 0, true},
    {10, 1, true},
    {11, 2, true},
    {12, 3, true},
    {13, 4, true},
    {14, 5, true},
}};

/// Steps the load share takes to go from overrun to load or back: 4 steps, 67 ms at 60 a second,
/// long enough that a change of throttle never clicks, short enough to follow the foot.
inline constexpr int kLoadGlideSteps = 4;

/// The load share one step on, moved by 1 / kLoadGlideSteps toward 1 when on load, toward 0 when
/// not. A share outside 0..1 (or not a number) is first brought into it.
float glidedLoadShare(float loadShare, bool onLoad);

/// The load share one step on, moved by at most 1 / kLoadGlideSteps toward `target` (part
/// throttle: how much of full load the engine works against), without passing it. Shares and
/// targets outside 0..1 (or not a number) are first brought into it. A target of 1 or 0 moves the
/// share exactly as glidedLoadShare on load or on the overrun.
float glidedLoadShareToward(float loadShare, float target);

// The voice of any engine: the built-in V12 above, or a sound set a user recorded, whose loops
// come at engine speeds of its own, may lack the overrun or the on-load ones, and are as long as
// they were cut.

/// One loop of a voice.
struct VoiceLoop {
    int sound;
    /// Engine speed it was made at, rpm.
    int32_t rpm;
    bool onLoad;
    /// Samples in the loop.
    int32_t frames;
};

struct VoiceLayout {
    /// The rate every loop was made at, samples per second.
    int32_t sampleRate = kVoiceSampleRate;
    /// Firings per crankshaft revolution: 6 for a V12 four-stroke, 4 for a V8.
    double firingsPerRevolution = 6.0;
    /// Any order; the first one starts the voice when the engine starts.
    std::vector<VoiceLoop> loops;
    /// Indices into `loops` of the overrun loops and of the on-load ones, each lowest engine
    /// speed first: the order the blend walks in every step. arrangeVoiceLoops fills it.
    std::array<std::vector<std::size_t>, 2> bySpeed;
};

/// Fills `layout.bySpeed` from its loops; once they are all in, before the layout is played.
void arrangeVoiceLoops(VoiceLayout& layout);

/// The built-in V12 as a layout: kVoiceLayers in their order, arranged.
const VoiceLayout& builtInVoiceLayout();

/// Each loop's amplitude (indexed as layout.loops), 0 to 1, at engine speed `rpm` with the engine
/// `loadShare` on load (0 on the overrun, 1 on load; limited to that range). Among the loops of
/// one load, between two engine speeds the two loops share the sound with equal power, by where
/// `rpm` lies between them on a logarithmic scale; below the lowest and above the highest that
/// loop sounds alone. Load and overrun loops share it with equal power too; when the layout has
/// loops of one load only, they sound whatever the load. A layout not arranged is arranged for
/// the call.
std::vector<float> voiceGains(const VoiceLayout& layout, int32_t rpm, float loadShare);

/// The rate that makes loop `loop`'s firing match engine speed `rpm`: its recorded rate x rpm /
/// the speed it was made at, rounded; INT32_MAX when that is too fast to fit, INT32_MIN (no rate
/// at all) for a negative engine speed or when there is no such loop.
int32_t voiceRateHz(const VoiceLayout& layout, std::size_t loop, int32_t rpm);

/// Samples per firing of loop `loop`, not necessarily whole; 0 for no such loop.
double voiceFiringLength(const VoiceLayout& layout, std::size_t loop);

/// Where in loop `toLoop` to play from so that its firings fall together with those of loop
/// `fromLoop` playing at `fromPosition`: the position at the same point of a firing that lies
/// nearest `toPosition`, within the loop. Two loops sounding together at the same firing rate but
/// out of step would cancel some of their harmonics; in step they add up. `toPosition` when
/// either is not a loop of the layout.
int32_t alignedVoicePosition(const VoiceLayout& layout, std::size_t fromLoop, int32_t fromPosition,
                             std::size_t toLoop, int32_t toPosition);

}  // namespace zendrov
