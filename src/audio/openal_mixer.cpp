#include <AL/al.h>
#include <AL/alc.h>

#include "audio/sound_mixer.h"

namespace zendrov {
namespace {

class OpenAlMixer final : public SoundMixer {
public:
    ~OpenAlMixer() override {
        if (context_ != nullptr) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_ != nullptr) {
            alcCloseDevice(device_);
        }
    }

    bool open() override {
        device_ = alcOpenDevice(nullptr);
        if (device_ == nullptr) {
            return false;
        }
        context_ = alcCreateContext(device_, nullptr);
        return context_ != nullptr && alcMakeContextCurrent(context_) == ALC_TRUE;
    }

private:
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

}  // namespace

std::unique_ptr<SoundMixer> createOpenAlMixer() { return std::make_unique<OpenAlMixer>(); }

}  // namespace zendrov
