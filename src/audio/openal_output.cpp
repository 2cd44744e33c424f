#include "audio/openal_output.h"

#include <AL/alext.h>

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "audio/sound_mixer.h"

namespace zendrov {

std::optional<OpenAlOutput> openDefaultOutput(const ALCint* attributes) {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        return std::nullopt;
    }
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        alcCloseDevice(device);
        return std::nullopt;
    }
    return OpenAlOutput{device, context};
}

void closeOutput(const OpenAlOutput& output) {
    if (output.context != nullptr) {
        alcDestroyContext(output.context);
    }
    if (output.device != nullptr) {
        alcCloseDevice(output.device);
    }
}

bool outputStillConnected(ALCdevice* device) {
    // A library without the disconnect extension refuses the query and leaves the value as it
    // is: it cannot tell, and the output counts as there.
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

BackgroundReopen::~BackgroundReopen() {
    if (const auto result = running() ? attempt_.get() : std::nullopt) {
        closeOutput(*result);
    }
    if (unclosed_) {
        closeOutput(*unclosed_);
    }
}

bool BackgroundReopen::start(std::optional<OpenAlOutput> lost, const ALCint* attributes) {
    if (running()) {
        return true;
    }
    if (!lost) {
        lost = std::exchange(unclosed_, std::nullopt);
    }
    try {
        attempt_ = std::async(std::launch::async, [lost, attributes] {
            if (lost) {
                closeOutput(*lost);
            }
            return openDefaultOutput(attributes);
        });
    } catch (const std::system_error&) {
        // No thread to be had just now: this attempt fails, and the lost output waits for the
        // next one to close it.
        unclosed_ = lost;
        return false;
    }
    return true;
}

std::optional<std::optional<OpenAlOutput>> BackgroundReopen::takeResult() {
    if (!running() || attempt_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        return std::nullopt;
    }
    return attempt_.get();
}

void quietOpenAlLog() {
    // OpenAL Soft writes its own errors to standard error, one per failed attempt while a sound
    // server is away; the program says what matters in a line of its own. ALSOFT_LOGLEVEL set by
    // the user still wins, for looking into a sound problem.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

}  // namespace zendrov
