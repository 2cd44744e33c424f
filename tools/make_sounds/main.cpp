// make_sounds: writes the built-in sounds (the engine's voice, the shifts and the nitro) as RIFF
// WAVE files into the directory given, under the names sound_resources.h gives them. The output
// is committed under assets/sounds; running the tool again gives the same bytes.

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/built_in_sounds.h"
#include "engine_voice.h"
#include "nitro_sound.h"
#include "riff_image.h"
#include "shift_sounds.h"
#include "sound_resources.h"

namespace {

using namespace zendrov::sounds;

// The ISFT text in the INFO list of the engine and shift files; the nitro file carries no INFO
// list.
constexpr char kSoftware[] = "Zendrov make_sounds";
// With the fields written below, the nitro samples start at byte 4096: the RIFF header is 12
// bytes, "fmt " is 8 + 16 (36), "PAD " is 8 + 4044 (4088), and the "data" header is 8 more.
constexpr uint32_t kNitroPadBytes = 4044;

// The title names the layer's mode and the rpm that layer.speed indexes in kVoiceRpms. The "fact"
// chunk gives kVoiceLoopFrames, so `loop` is expected to hold that many samples.
std::vector<uint8_t> engineLayerImage(const zendrov::VoiceLayer& layer, const Signal& loop) {
    const PcmFormat format{1, zendrov::kVoiceSampleRate, 16};
    const std::string title =
        std::string("Engine ") + (layer.onLoad ? "on load" : "on the overrun") + " at " +
        std::to_string(zendrov::kVoiceRpms[static_cast<std::size_t>(layer.speed)]) + " rpm";
    return assembleWaveImage({
        formatChunk(format, true),
        factChunk(zendrov::kVoiceLoopFrames),
        dataChunk(encodeSigned16(loop)),
        infoListChunk(title, kSoftware),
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

// Unlike shift up, this file has the short "fmt " form and no "fact" chunk, so the two shift files
// differ in layout.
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

// The file name comes from kSoundFileNames indexed by the sound id. An existing file is truncated
// and rewritten whole.
bool writeFile(const std::filesystem::path& directory, int sound,
               const std::vector<uint8_t>& bytes) {
    const std::filesystem::path path =
        directory / zendrov::kSoundFileNames[static_cast<std::size_t>(sound)];
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // The stream is tested after close(), so a failed open, a failed write or a failed final flush
    // all count as failures.
    if (!out) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exits with 2 on wrong usage, and with 1 if the directory cannot be created or any file cannot be
// written.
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
    // && stops at the first failed write; the images after it are neither built nor written.
    bool written = writeFile(directory, zendrov::kShiftUpSound, shiftUpImage()) &&
                   writeFile(directory, zendrov::kShiftDownSound, shiftDownImage()) &&
                   writeFile(directory, zendrov::kNitroSound, nitroImage());
    // The voice is synthesized even after a failed shift or nitro write; the loop condition then
    // writes none of its layers.
    const std::array<Signal, zendrov::kVoiceLayerCount> voice = synthesizeEngineVoice();
    // Stops at the first layer that fails to write, so later layers are skipped.
    for (std::size_t i = 0; i < voice.size() && written; ++i) {
        const zendrov::VoiceLayer& layer = zendrov::kVoiceLayers[i];
        written = writeFile(directory, layer.sound, engineLayerImage(layer, voice[i]));
    }
    return written ? 0 : 1;
}
