#pragma once

// What the settings tests share: a fresh directory for the settings file, its bytes, and the two
// ways a test makes a save fail (a user without write permission, a file size limit like a full
// disk).

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "sim/drive_settings.h"

namespace zendrov {

/// The file written from the default parameters, 171 bytes.
inline constexpr char kDefaultSettingsFile[] =
    "G1 = 3.000000\r\n"
    "G2 = 2.300000\r\n"
    "G3 = 1.700000\r\n"
    "G4 = 1.300000\r\n"
    "G5 = 1.000000\r\n"
    "G6 = 0.800000\r\n"
    "Achs = 3.500000\r\n"
    "Reifen = 2000\r\n"
    "Drehzahlbeg. = 7500\r\n"
    "Nos = 10\r\n"
    "Lautstaerke = 50\r\n";

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool sameSettings(const DriveSettings& a, const DriveSettings& b) {
    return a.gearRatio == b.gearRatio && a.axleRatio == b.axleRatio &&
           a.tyreCircumferenceMm == b.tyreCircumferenceMm && a.rpmLimit == b.rpmLimit &&
           a.nitroStrength == b.nitroStrength && a.volumePercent == b.volumePercent;
}

/// A fresh directory per test, with the settings file's path inside it.
class SettingsDirectory : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/zendrov-settings-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        path_ = dir_ / kSettingsFileName;
    }
    void TearDown() override {
        chmod(dir_.c_str(), 0700);
        std::filesystem::remove_all(dir_);
    }

    std::filesystem::path dir_;
    std::filesystem::path path_;
};

/// Runs `body` in a child process, as the user "nobody" when `unprivileged` and the test runs as
/// root (root ignores permission bits). Returns the child's exit code: body's result, 90 when
/// root could not be dropped, 99 when the child did not exit normally (a signal ended it).
inline int runInChildProcess(const std::function<int()>& body, bool unprivileged) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (unprivileged && geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
                setresuid(kNobody, kNobody, kNobody) != 0) {
                _exit(90);
            }
        }
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

/// Permission cases run as the user the program normally runs as.
inline int runAsUnprivilegedUser(const std::function<int()>& body) {
    return runInChildProcess(body, true);
}

/// The permission bits of the file at `path`.
inline mode_t modeOf(const std::filesystem::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

/// The names in `dir`: after a save, the settings file alone, no temporary file.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

/// While it lives, files cannot grow beyond `bytes` and a write past that fails as on a full
/// disk instead of raising SIGXFSZ.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limited = saved_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    struct rlimit saved_ {};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace zendrov
