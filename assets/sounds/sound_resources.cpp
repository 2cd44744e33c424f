/*
 * Turns a sound number into its Qt resource path, ":/sounds/" plus that number's file name,
 * building every path once and handing out pointers into them.
 */
#include "sound_resources.h"

#include <string>

namespace zendrov {
namespace {

constexpr char kPrefix[] = ":/sounds/";

std::array<std::string, kSoundResourceCount> resourcePaths() {
    std::array<std::string, kSoundResourceCount> paths;
    for (std::size_t i = 0; i < paths.size(); ++i) {
        paths[i] = std::string(kPrefix) + kSoundFileNames[i];
    }
    return paths;
}

}  // namespace

const char* soundResourcePath(int sound) {
    if (sound < 0 || sound >= kSoundResourceCount) {
        return nullptr;
    }
    // Built once, on the first call with a valid number; the c_str pointers stay valid for the
    // rest of the program.
    static const std::array<std::string, kSoundResourceCount> paths = resourcePaths();
    return paths[static_cast<std::size_t>(sound)].c_str();
}

}  // namespace zendrov
