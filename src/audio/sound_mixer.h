#pragma once

// The mixer that EngineAudio plays through: numbered sounds with one main playback each, extra
// playbacks that share the sample data, per-sound playback rate and volume, and for main
// playbacks that are heard blended together a share of the blend, pause and resume, and their
// position. The OpenAL mixer is the real one; tests use a recording one.
//
// A sound that was never loaded, or whose image was malformed, is absent: every operation on it
// does nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace zendrov {

/// Which playback of a sound an operation starts.
enum class Playback {
    Main,   ///< the sound's one main playback, which rate, volume and stop act on
    Extra,  ///< a new, independent playback at the native rate that ends by itself
};

enum class Repeat {
    Once,
    Loop,
};

/// How far an attempt to open a lost output again has come.
enum class ReopenProgress {
    Running,   ///< still waiting for the device or the sound server
    Failed,    ///< no output yet; a later attempt may succeed
    Reopened,  ///< a new output is in place, with no sound loaded on it
};

class SoundMixer {
  public:
    virtual ~SoundMixer() = default;
    /// Opens the output device; false when there is none.
    virtual bool open() = 0;

    /// Creates sound `sound` from an in-memory WAV image, copying its samples once, in place of
    /// the one of that number (whose stopped main playback still fades out). False, and the sound
    /// absent, when the image is malformed or the output cannot take it.
    virtual bool loadSound(int sound, std::span<const uint8_t> wavImage) = 0;

    /// Plays the sound from its first sample. On the main playback it stops and rewinds first,
    /// so a playing sound starts over; the volume in percent, if given, is set before it starts.
    /// An extra playback plays at the native rate, at the given volume or full level.
    virtual void playSound(int sound, Playback playback, Repeat repeat,
                           std::optional<int32_t> volumePercent) = 0;

    /// Main playback rate in samples per second. 0 restores the native rate; a rate beyond the
    /// range the output plays gives the nearest rate in it; a negative one (no rate at all)
    /// leaves the previous one in effect.
    virtual void setPlaybackRate(int sound, int32_t rateHz) = 0;

    /// Main playback volume in percent, by the volume law (limited to 0..100, 0 is silence).
    virtual void setVolume(int sound, int32_t volumePercent) = 0;

    /// Main playback's share of a blend of sounds, 0 to 1 (limited to that): a factor on the
    /// amplitude its volume gives. 1 until set; playing and stopping leave it as it is.
    virtual void setMixShare(int sound, float share) = 0;

    /// Stops the main playback and rewinds it to the first sample; extra playbacks play on.
    virtual void stopAndRewind(int sound) = 0;

    /// Halts the main playback where it is, to go on from there at resumeSound. A sound that is
    /// not playing is left as it is.
    virtual void pauseSound(int sound) = 0;

    /// The sample frame the main playback will play next, counted from the sound's first; nothing
    /// when the sound is absent.
    virtual std::optional<int32_t> mainPosition(int sound) = 0;

    /// Moves the main playback to sample frame `frame` (from the first; one past the end or
    /// before the start is ignored). A playing sound jumps there; a paused or stopped one goes on
    /// from there when it is resumed.
    virtual void setMainPosition(int sound, int32_t frame) = 0;

    /// Lets the main playback go on: a paused one from where it halted, a stopped one from its
    /// first sample, looping or once as `repeat` says; a playing one plays on untouched.
    virtual void resumeSound(int sound, Repeat repeat) = 0;

    /// False once the output has gone away (the sound server ended, the device was unplugged):
    /// nothing is heard any more, and every operation above does nothing until reopenOutput()
    /// has brought a new one. An output that cannot be lost is always connected.
    virtual bool outputConnected() { return true; }

    /// After the output was lost: starts an attempt to open the default output again when none
    /// is running, and says how the current one stands. Never waits; the attempt runs elsewhere.
    /// On Reopened every sound is absent until it is loaded again.
    virtual ReopenProgress reopenOutput() { return ReopenProgress::Failed; }
};

/// The OpenAL Soft mixer on the default output device.
std::unique_ptr<SoundMixer> createOpenAlMixer();

/// Keeps OpenAL Soft's own log off standard error unless ALSOFT_LOGLEVEL asks for it. Changes
/// the environment: call it before any other thread runs and before the first sound operation.
void quietOpenAlLog();

}  // namespace zendrov
