#include "sound_resources.h"

namespace zendrov {
namespace {

constexpr const char* kPaths[kSoundResourceCount] = {
    ":/sounds/engine_loop.wav",
    ":/sounds/shift_up.wav",
    ":/sounds/shift_down.wav",
    ":/sounds/nitro.wav",
};

}  // namespace

const char* soundResourcePath(int sound) {
    if (sound < 0 || sound >= kSoundResourceCount) {
        return nullptr;
    }
    return kPaths[sound];
}

}  // namespace zendrov
