// make_sounds: writes the four built-in sounds as RIFF WAVE files into the directory given.
// The output is committed under assets/sounds; running the tool again gives the same bytes.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_loop.h"
#include "nitro_sound.h"
#include "riff_image.h"
#include "shift_sounds.h"

namespace {

using namespace zendrov::sounds;

constexpr char kSoftware[] = "Zendrov make_sounds";
constexpr uint32_t kNitroPadBytes = 4044;

std::vector<uint8_t> engineLoopImage() {
    const PcmFormat format{1, kEngineLoopSampleRate, 8};
    return assembleWaveImage({
        formatChunk(format, true),
        factChunk(kEngineLoopFrames),
        dataChunk(encodeEngineLoop(synthesizeEngineLoop())),
        infoListChunk("Engine loop", kSoftware),
    });
}

std::vector<uint8_t> shiftUpImage() {
    const PcmFormat format{1, kShiftSampleRate, 16};
    return assembleWaveImage({
        formatChunk(format, true),
        factChunk(kShiftFrames),
        dataChunk(encodeSigned16(synthesizeShiftUp())),
        infoListChunk("Shift up", kSoftware),
    });
}

std::vector<uint8_t> shiftDownImage() {
    const PcmFormat format{1, kShiftSampleRate, 16};
    return assembleWaveImage({
        formatChunk(format, false),
        dataChunk(encodeSigned16(synthesizeShiftDown())),
        infoListChunk("Shift down", kSoftware),
    });
}

std::vector<uint8_t> nitroImage() {
    const PcmFormat format{1, kNitroSampleRate, 16};
    return assembleWaveImage({
        formatChunk(format, false),
        padChunk(kNitroPadBytes),
        dataChunk(encodeSigned16(synthesizeNitro())),
    });
}

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output directory>\n");
        return 2;
    }
    const std::filesystem::path directory = argv[1];
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "make_sounds: cannot create %s\n", directory.string().c_str());
        return 1;
    }
    const bool written = writeFile(directory / "engine_loop.wav", engineLoopImage()) &&
                         writeFile(directory / "shift_up.wav", shiftUpImage()) &&
                         writeFile(directory / "shift_down.wav", shiftDownImage()) &&
                         writeFile(directory / "nitro.wav", nitroImage());
    return written ? 0 : 1;
}
