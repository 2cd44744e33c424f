#include "audio/openal_mixer.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "audio/fade_out_tail.h"
#include "audio/openal_output.h"
#include "audio/volume_law.h"
#include "audio/wav_image.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// OpenAL takes 16-bit samples in the machine's byte order; the images hold little-endian ones.
static_assert(std::endian::native == std::endian::little, "16-bit samples would need swapping");

// Rates the output honours: from this floor up to kMaxRateOverOutputRate times the output rate.
// Recent OpenAL Soft releases clamp a source's resampling step at 10 source frames per output
// frame (1.19 at 255), so a higher rate would play at a wrong pitch instead of the one asked for.
constexpr int32_t kMinPlaybackRateHz = 100;
constexpr int64_t kMaxRateOverOutputRate = 10;

// A stopped main playback fades out over this long instead of stopping mid-waveform.
constexpr double kFadeOutSeconds = 0.010;

struct LoadedSound {
    ALuint buffer = 0;
    ALuint mainSource = 0;
    int nativeRateHz = 0;
    std::vector<ALuint> extraSources;
    /// The sample data once more, for the fade-out tail, and the source and buffer that play it.
    WavFormat format;
    std::vector<uint8_t> samples;
    ALuint tailSource = 0;
    ALuint tailBuffer = 0;
    /// The main playback's pitch before its last change, and its position then. A stop that comes
    /// before the playback has moved on (the engine asks for its native rate and a stop in one
    /// frame) fades at the pitch that was heard.
    ALfloat pitchBeforeChange = 1.0f;
    ALint offsetAtChange = -1;
    /// The main playback's level by the volume law, and its share of a blend; it plays at their
    /// product.
    ALfloat volumeGain = 1.0f;
    ALfloat mixShare = 1.0f;
};

// OpenAL keeps the first error until it is asked; every operation here asks at its end, so a
// failed call never shows up as the failure of a later one.
bool alCallsSucceeded() {
    return alGetError() == AL_NO_ERROR;
}

void clearAlError() {
    alGetError();
}

std::optional<ALenum> alFormatOf(const WavFormat& format) {
    if (format.channels == 1) {
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    if (format.channels == 2) {
        return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
    }
    return std::nullopt;
}

bool hasFinished(ALuint source) {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED;
}

// The library's output limiter works out a gain for every sample it mixes, in the background
// for as long as the program runs; at idle that was most of the mixing work. Without it a mix
// that goes past full scale clips, as a plain sound output does.
constexpr ALCint kDeviceAttributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0};

}  // namespace

struct OpenAlMixer::State {
    Output output = Output::DefaultDevice;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    int outputRateHz = 0;
    /// The finest resampler the library offers, when it lets sources choose. Main playbacks get
    /// it, since only they are pitched (the engine loop up to seven times its recorded rate, where
    /// a plain interpolator would fold its upper partials back down); extra playbacks play at the
    /// native rate and keep the library's cheaper default.
    std::optional<ALint> fineResampler;
    std::map<int, LoadedSound> sounds;
    /// Fade-out tails of sounds that were let go or loaded anew while their tail played: each
    /// plays out to silence, and its source and buffer are deleted once it has.
    std::vector<std::pair<ALuint, ALuint>> lingeringTails;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    BackgroundReopen reopen;

    bool openDevice();
    void setUpContext();
    bool makeCurrent() const;
    std::optional<ALuint> newSource(ALuint buffer, Playback playback) const;
    LoadedSound* find(int sound);
    void release(LoadedSound& sound) const;
    void releaseLettingTailPlay(LoadedSound& sound);
    void releaseFinishedTails(bool all);
    void releaseFinishedExtras(LoadedSound& sound) const;
    void setMainPitch(LoadedSound& sound, ALfloat pitch) const;
    void applyMainGain(const LoadedSound& sound) const;
    void fadeOutMainPlayback(LoadedSound& sound) const;
    void closeDevice();
    std::optional<OpenAlOutput> takeLostOutput();
};

bool OpenAlMixer::State::openDevice() {
    if (output == Output::DefaultDevice) {
        const std::optional<OpenAlOutput> opened = openDefaultOutput(kDeviceAttributes);
        if (opened) {
            device = opened->device;
            context = opened->context;
        }
        return opened.has_value();
    }
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        return false;
    }
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto formatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || formatSupported == nullptr || renderSamples == nullptr) {
        return false;
    }
    device = openLoopback(nullptr);
    if (device == nullptr ||
        formatSupported(device, kOfflineRateHz, ALC_MONO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        return false;
    }
    const ALCint attributes[] = {ALC_FREQUENCY,
                                 kOfflineRateHz,
                                 ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 0};
    context = alcCreateContext(device, attributes);
    return context != nullptr;
}

// A process has one current OpenAL context; a second mixer (as in tests) must not steal this
// one's operations.
bool OpenAlMixer::State::makeCurrent() const {
    if (context == nullptr) {
        return false;
    }
    return alcGetCurrentContext() == context || alcMakeContextCurrent(context) == ALC_TRUE;
}

std::optional<ALuint> OpenAlMixer::State::newSource(ALuint buffer, Playback playback) const {
    ALuint source = 0;
    clearAlError();
    alGenSources(1, &source);
    if (!alCallsSucceeded()) {
        return std::nullopt;  // the output's source limit is reached
    }
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    if (fineResampler && playback == Playback::Main) {
        alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, *fineResampler);
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    if (!alCallsSucceeded()) {
        alDeleteSources(1, &source);
        return std::nullopt;
    }
    return source;
}

LoadedSound* OpenAlMixer::State::find(int sound) {
    if (!makeCurrent()) {
        return nullptr;
    }
    const auto it = sounds.find(sound);
    return it == sounds.end() ? nullptr : &it->second;
}

void OpenAlMixer::State::release(LoadedSound& sound) const {
    for (const ALuint source : sound.extraSources) {
        alSourceStop(source);
        alDeleteSources(1, &source);
    }
    sound.extraSources.clear();
    for (ALuint* source : {&sound.mainSource, &sound.tailSource}) {
        if (*source != 0) {
            alSourceStop(*source);
            alDeleteSources(1, source);
        }
    }
    if (sound.tailBuffer != 0) {
        alDeleteBuffers(1, &sound.tailBuffer);
    }
    if (sound.buffer != 0) {
        alDeleteBuffers(1, &sound.buffer);
    }
    clearAlError();
}

// A sound let go while its main playback fades out still fades: the tail is kept playing, apart
// from the sound, so that changing the sounds under a running engine ends the old ones as a stop
// does instead of cutting them off at full level.
void OpenAlMixer::State::releaseLettingTailPlay(LoadedSound& sound) {
    releaseFinishedTails(false);
    if (sound.tailSource != 0 && !hasFinished(sound.tailSource)) {
        lingeringTails.emplace_back(std::exchange(sound.tailSource, 0u),
                                    std::exchange(sound.tailBuffer, 0u));
    }
    release(sound);
}

void OpenAlMixer::State::releaseFinishedTails(bool all) {
    std::erase_if(lingeringTails, [all](const std::pair<ALuint, ALuint>& tail) {
        if (!all && !hasFinished(tail.first)) {
            return false;
        }
        alSourceStop(tail.first);
        alDeleteSources(1, &tail.first);
        alDeleteBuffers(1, &tail.second);
        return true;
    });
    clearAlError();
}

void OpenAlMixer::State::releaseFinishedExtras(LoadedSound& sound) const {
    std::erase_if(sound.extraSources, [](ALuint source) {
        if (!hasFinished(source)) {
            return false;
        }
        alDeleteSources(1, &source);
        return true;
    });
}

void OpenAlMixer::State::setMainPitch(LoadedSound& sound, ALfloat pitch) const {
    ALfloat current = 1.0f;
    alGetSourcef(sound.mainSource, AL_PITCH, &current);
    if (current == pitch) {
        // Every change of a playing source makes the mixer work out its parameters anew; the
        // engine sets its pitch and gain in every frame, and at idle they seldom change.
        return;
    }
    sound.pitchBeforeChange = current;
    alGetSourcei(sound.mainSource, AL_SAMPLE_OFFSET, &sound.offsetAtChange);
    alSourcef(sound.mainSource, AL_PITCH, pitch);
}

void OpenAlMixer::State::applyMainGain(const LoadedSound& sound) const {
    const ALfloat gain = sound.volumeGain * sound.mixShare;
    ALfloat current = -1.0f;
    alGetSourcef(sound.mainSource, AL_GAIN, &current);
    if (current != gain) {
        alSourcef(sound.mainSource, AL_GAIN, gain);
    }
}

// Plays what the main playback would have played next, faded to silence, on a source of its own
// at the same pitch and gain; the caller then stops the main playback. The two calls take effect
// in the same mixing period unless the mixer thread runs between them, which at worst repeats or
// skips a sliver of the sound.
void OpenAlMixer::State::fadeOutMainPlayback(LoadedSound& sound) const {
    ALint state = AL_STOPPED;
    alGetSourcei(sound.mainSource, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        return;
    }
    ALint offset = 0;
    ALint looping = AL_FALSE;
    ALfloat pitch = 1.0f;
    ALfloat gain = 1.0f;
    alGetSourcei(sound.mainSource, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(sound.mainSource, AL_LOOPING, &looping);
    alGetSourcef(sound.mainSource, AL_PITCH, &pitch);
    alGetSourcef(sound.mainSource, AL_GAIN, &gain);
    if (offset == sound.offsetAtChange) {
        pitch = sound.pitchBeforeChange;
    }
    const int32_t frames =
        roundToInt32(std::ceil(kFadeOutSeconds * sound.nativeRateHz * static_cast<double>(pitch)));
    const std::vector<int16_t> tail =
        fadeOutTail({sound.format, sound.samples}, offset, frames, looping == AL_TRUE);
    if (tail.empty()) {
        return;
    }
    clearAlError();
    if (sound.tailBuffer == 0) {
        alGenBuffers(1, &sound.tailBuffer);
    }
    if (sound.tailSource == 0) {
        // The default resampler: a sinc one would start from silence as its past and ring.
        sound.tailSource = newSource(0, Playback::Extra).value_or(0);
    }
    if (!alCallsSucceeded() || sound.tailBuffer == 0 || sound.tailSource == 0) {
        return;  // no fade, a plain stop
    }
    // A buffer can be refilled only while no source holds it.
    alSourceStop(sound.tailSource);
    alSourcei(sound.tailSource, AL_BUFFER, 0);
    alBufferData(sound.tailBuffer,
                 sound.format.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, tail.data(),
                 static_cast<ALsizei>(tail.size() * sizeof(int16_t)), sound.nativeRateHz);
    alSourcei(sound.tailSource, AL_BUFFER, static_cast<ALint>(sound.tailBuffer));
    alSourcef(sound.tailSource, AL_PITCH, pitch);
    alSourcef(sound.tailSource, AL_GAIN, gain);
    alSourcePlay(sound.tailSource);
    clearAlError();
}

void OpenAlMixer::State::closeDevice() {
    if (context != nullptr && makeCurrent()) {
        for (auto& [number, sound] : sounds) {
            release(sound);
        }
        releaseFinishedTails(true);
    }
    sounds.clear();
    lingeringTails.clear();
    if (context != nullptr) {
        if (alcGetCurrentContext() == context) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device != nullptr) {
        alcCloseDevice(device);
        device = nullptr;
    }
}

OpenAlMixer::OpenAlMixer(Output output) : state_(std::make_unique<State>()) {
    state_->output = output;
}

OpenAlMixer::~OpenAlMixer() {
    state_->closeDevice();
}

int OpenAlMixer::mixesPerSecond() const {
    const State& s = *state_;
    if (s.device == nullptr) {
        return 0;
    }
    ALCint refresh = 0;
    alcGetIntegerv(s.device, ALC_REFRESH, 1, &refresh);
    return refresh;
}

bool OpenAlMixer::open() {
    State& s = *state_;
    if (s.context != nullptr) {
        return true;
    }
    if (!s.openDevice() || !s.makeCurrent()) {
        s.closeDevice();
        return false;
    }
    s.setUpContext();
    return true;
}

// On a new, current context: what every sound on it relies on.
void OpenAlMixer::State::setUpContext() {
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    outputRateHz = rate;
    alDistanceModel(AL_NONE);
    if (alIsExtensionPresent("AL_SOFT_source_resampler") == AL_TRUE) {
        // The library lists its resamplers from the cheapest to the finest.
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        if (count > 0) {
            fineResampler = count - 1;
        }
    }
    clearAlError();
}

bool OpenAlMixer::loadSound(int sound, std::span<const uint8_t> wavImage) {
    State& s = *state_;
    if (!s.makeCurrent()) {
        return false;
    }
    if (LoadedSound* old = s.find(sound)) {
        s.releaseLettingTailPlay(*old);
        s.sounds.erase(sound);
    }
    const std::optional<WavSound> wav = parseWavImage(wavImage);
    if (!wav || wav->samples.size() > INT_MAX) {
        return false;
    }
    const std::optional<ALenum> format = alFormatOf(wav->format);
    if (!format) {
        return false;
    }
    LoadedSound loaded;
    loaded.nativeRateHz = wav->format.sampleRate;
    loaded.format = wav->format;
    loaded.samples.assign(wav->samples.begin(), wav->samples.end());
    clearAlError();
    alGenBuffers(1, &loaded.buffer);
    if (!alCallsSucceeded()) {
        return false;
    }
    alBufferData(loaded.buffer, *format, wav->samples.data(),
                 static_cast<ALsizei>(wav->samples.size()), loaded.nativeRateHz);
    const std::optional<ALuint> mainSource =
        alCallsSucceeded() ? s.newSource(loaded.buffer, Playback::Main) : std::nullopt;
    if (!mainSource) {
        s.release(loaded);
        return false;
    }
    loaded.mainSource = *mainSource;
    s.sounds.emplace(sound, std::move(loaded));
    return true;
}

void OpenAlMixer::playSound(int sound, Playback playback, Repeat repeat,
                            std::optional<int32_t> volumePercent) {
    State& s = *state_;
    LoadedSound* loaded = s.find(sound);
    if (loaded == nullptr) {
        return;
    }
    const ALint looping = repeat == Repeat::Loop ? AL_TRUE : AL_FALSE;
    if (playback == Playback::Main) {
        alSourceRewind(loaded->mainSource);
        if (volumePercent) {
            loaded->volumeGain = attenuationGain(volumeAttenuation(*volumePercent));
            s.applyMainGain(*loaded);
        }
        alSourcei(loaded->mainSource, AL_LOOPING, looping);
        alSourcePlay(loaded->mainSource);
        clearAlError();
        return;
    }
    s.releaseFinishedExtras(*loaded);
    const std::optional<ALuint> extra = s.newSource(loaded->buffer, Playback::Extra);
    if (!extra) {
        return;
    }
    alSourcef(*extra, AL_GAIN, attenuationGain(volumeAttenuation(volumePercent.value_or(100))));
    alSourcei(*extra, AL_LOOPING, looping);
    alSourcePlay(*extra);
    loaded->extraSources.push_back(*extra);
    clearAlError();
}

void OpenAlMixer::setPlaybackRate(int sound, int32_t rateHz) {
    State& s = *state_;
    LoadedSound* loaded = s.find(sound);
    if (loaded == nullptr) {
        return;
    }
    if (rateHz == 0) {
        s.setMainPitch(*loaded, 1.0f);
    } else if (rateHz > 0) {
        // A loop pitched past what the output plays sounds at the nearest pitch it can.
        const int64_t playable = std::clamp(int64_t{rateHz}, int64_t{kMinPlaybackRateHz},
                                            kMaxRateOverOutputRate * s.outputRateHz);
        s.setMainPitch(*loaded, toSingle(static_cast<double>(playable) / loaded->nativeRateHz));
    }
    clearAlError();
}

void OpenAlMixer::setVolume(int sound, int32_t volumePercent) {
    State& s = *state_;
    if (LoadedSound* loaded = s.find(sound)) {
        loaded->volumeGain = attenuationGain(volumeAttenuation(volumePercent));
        s.applyMainGain(*loaded);
        clearAlError();
    }
}

void OpenAlMixer::setMixShare(int sound, float share) {
    State& s = *state_;
    if (LoadedSound* loaded = s.find(sound)) {
        loaded->mixShare = std::isnan(share) ? 0.0f : std::clamp(share, 0.0f, 1.0f);
        s.applyMainGain(*loaded);
        clearAlError();
    }
}

void OpenAlMixer::stopAndRewind(int sound) {
    State& s = *state_;
    if (LoadedSound* loaded = s.find(sound)) {
        s.fadeOutMainPlayback(*loaded);
        alSourceRewind(loaded->mainSource);
        clearAlError();
    }
}

void OpenAlMixer::pauseSound(int sound) {
    State& s = *state_;
    if (LoadedSound* loaded = s.find(sound)) {
        ALint state = AL_STOPPED;
        alGetSourcei(loaded->mainSource, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            alSourcePause(loaded->mainSource);
        }
        clearAlError();
    }
}

std::optional<int32_t> OpenAlMixer::mainPosition(int sound) {
    State& s = *state_;
    LoadedSound* loaded = s.find(sound);
    if (loaded == nullptr) {
        return std::nullopt;
    }
    ALint offset = 0;
    alGetSourcei(loaded->mainSource, AL_SAMPLE_OFFSET, &offset);
    clearAlError();
    return offset;
}

void OpenAlMixer::setMainPosition(int sound, int32_t frame) {
    State& s = *state_;
    if (LoadedSound* loaded = s.find(sound)) {
        // The library refuses an offset outside the buffer and leaves the playback where it was.
        alSourcei(loaded->mainSource, AL_SAMPLE_OFFSET, frame);
        clearAlError();
    }
}

void OpenAlMixer::resumeSound(int sound, Repeat repeat) {
    State& s = *state_;
    if (LoadedSound* loaded = s.find(sound)) {
        ALint state = AL_STOPPED;
        alGetSourcei(loaded->mainSource, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING) {
            // A paused source goes on from where it halted; any other starts from its beginning.
            alSourcei(loaded->mainSource, AL_LOOPING, repeat == Repeat::Loop ? AL_TRUE : AL_FALSE);
            alSourcePlay(loaded->mainSource);
        }
        clearAlError();
    }
}

// --- a lost output ---

bool OpenAlMixer::outputConnected() {
    const State& s = *state_;
    return s.output != Output::DefaultDevice ||
           (s.context != nullptr && outputStillConnected(s.device));
}

// The sounds go with the lost output (their names mean nothing on a new one); the device and
// context themselves are closed by the reopening thread, since that can wait on a sound server.
std::optional<OpenAlOutput> OpenAlMixer::State::takeLostOutput() {
    if (context == nullptr) {
        return std::nullopt;
    }
    if (makeCurrent()) {
        for (auto& [number, sound] : sounds) {
            release(sound);
        }
        releaseFinishedTails(true);
    }
    sounds.clear();
    lingeringTails.clear();
    if (alcGetCurrentContext() == context) {
        alcMakeContextCurrent(nullptr);
    }
    return OpenAlOutput{std::exchange(device, nullptr), std::exchange(context, nullptr)};
}

ReopenProgress OpenAlMixer::reopenOutput() {
    State& s = *state_;
    if (s.output != Output::DefaultDevice) {
        return ReopenProgress::Failed;
    }
    if (!s.reopen.running()) {
        return s.reopen.start(s.takeLostOutput(), kDeviceAttributes) ? ReopenProgress::Running
                                                                     : ReopenProgress::Failed;
    }
    const std::optional<std::optional<OpenAlOutput>> result = s.reopen.takeResult();
    if (!result) {
        return ReopenProgress::Running;
    }
    if (!*result) {
        return ReopenProgress::Failed;
    }
    s.device = (*result)->device;
    s.context = (*result)->context;
    if (!s.makeCurrent()) {
        s.closeDevice();
        return ReopenProgress::Failed;
    }
    s.setUpContext();
    return ReopenProgress::Reopened;
}

bool OpenAlMixer::renderOffline(std::span<float> frames) {
    State& s = *state_;
    if (s.output != Output::Offline || s.context == nullptr || frames.size() > INT_MAX) {
        return false;
    }
    s.renderSamples(s.device, frames.data(), static_cast<ALCsizei>(frames.size()));
    return true;
}

std::unique_ptr<SoundMixer> createOpenAlMixer() {
    return std::make_unique<OpenAlMixer>();
}

}  // namespace zendrov
