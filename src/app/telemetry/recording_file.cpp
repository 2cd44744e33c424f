#include "app/telemetry/recording_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zendrov {
namespace {

std::string fileFailureReason(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return "Kein Speicherplatz mehr frei.";
        case EFBIG:
            return "Die Datei würde größer als erlaubt werden.";
        case EACCES:
        case EPERM:
            return "Keine Schreibberechtigung.";
        case EROFS:
            return "Das Laufwerk ist schreibgeschützt.";
        case ENOENT:
        case ENOTDIR:
            return "Den Ordner gibt es nicht.";
        case EIO:
            return "Das Laufwerk meldet einen Ein-/Ausgabefehler.";
        default:
            return "Die Datei konnte nicht geschrieben werden (Fehler " + std::to_string(error) +
                   ").";
    }
}

class RecordingFile final : public RecordingSink {
  public:
    explicit RecordingFile(int descriptor) : descriptor_(descriptor) {}
    ~RecordingFile() override { close(); }

    WriteResult write(std::string_view bytes) override {
        WriteResult result;
        while (result.written < bytes.size()) {
            const ssize_t count =
                ::write(descriptor_, bytes.data() + result.written, bytes.size() - result.written);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count <= 0) {
                result.failure = fileFailureReason(count < 0 ? errno : ENOSPC);
                return result;
            }
            result.written += static_cast<std::size_t>(count);
        }
        // Writes to a file that is no longer in any folder succeed, into nowhere.
        struct stat status {};
        if (::fstat(descriptor_, &status) == 0 && status.st_nlink == 0) {
            result.failure = "Die Datei oder ihr Ordner wurde entfernt.";
        }
        return result;
    }

    void cutTo(uint64_t size) override {
        // Best effort: a file that cannot be shortened keeps a partial last row.
        [[maybe_unused]] const int ignored = ::ftruncate(descriptor_, static_cast<off_t>(size));
    }

    std::string close() override {
        if (descriptor_ < 0) {
            return {};
        }
        const int result = ::close(descriptor_);
        descriptor_ = -1;
        return result == 0 || errno == EINTR ? std::string() : fileFailureReason(errno);
    }

  private:
    int descriptor_;
};

// A write past the file size limit (ulimit -f) raises SIGXFSZ, whose default action ends the
// process; ignored, the write fails with EFBIG and the recording ends with its "Fehler" box. The
// action belongs to the whole process, not to a thread, and the writer's thread may write at any
// moment: so it is ignored from the first recording on, for good, and set again for each one in
// case something has put the default back in between.
void ignoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

}  // namespace

std::unique_ptr<RecordingSink> createRecordingFile(const std::string& path, std::string& problem) {
    ignoreFileSizeSignal();
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) {
        problem = fileFailureReason(errno);
        return nullptr;
    }
    return std::make_unique<RecordingFile>(descriptor);
}

}  // namespace zendrov
