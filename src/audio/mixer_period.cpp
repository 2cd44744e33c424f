/*
 * Builds an OpenAL Soft configuration that asks for a short mixing period and hands it to the
 * library through ALSOFT_CONF: requestShortMixerPeriod reads the file the user named there, if
 * any, writes mixerConfiguration of it into an in-memory file, and points the variable at that
 * file's /proc path.
 */
#include "audio/mixer_period.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace zendrov {
namespace {

constexpr char kConfigurationVariable[] = "ALSOFT_CONF";

std::optional<std::string> readWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // An empty file gives an empty string, which mixerConfiguration treats as no user
    // configuration.
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // bad() marks a failed read; reaching the end of the file alone does not count as one.
    if (in.bad()) {
        return std::nullopt;
    }
    return text;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // Zero or an error ends the write instead of looping forever; a short write goes on from
        // where it stopped.
        if (written <= 0) {
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

std::string mixerConfiguration(std::string_view userConfiguration) {
    // With a period of 364 this is "[general]\nperiod_size = 364\n".
    std::string text = "[general]\nperiod_size = " + std::to_string(kMixerPeriodSamples) + "\n";
    if (!userConfiguration.empty()) {
        // The user's file may begin without a section header, meaning [general]; it still does.
        text += "[general]\n";
        text.append(userConfiguration);
        text += '\n';
    }
    return text;
}

bool requestShortMixerPeriod() {
    std::string userConfiguration;
    if (const char* userFile = std::getenv(kConfigurationVariable);
        userFile != nullptr && *userFile != '\0') {
        std::optional<std::string> text = readWholeFile(userFile);
        if (!text) {
            return false;
        }
        userConfiguration = std::move(*text);
    }
    // Closed on exec, so no other program inherits it; it lives as long as this process.
    const int fd = ::memfd_create("zendrov-openal.conf", MFD_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    if (!writeAll(fd, mixerConfiguration(userConfiguration))) {
        ::close(fd);
        return false;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return ::setenv(kConfigurationVariable, path.c_str(), 1) == 0;
}

}  // namespace zendrov
