/*
 * Loads the drive settings from the settings file and saves them in two steps. createSettingsFile
 * checks the existing file and returns a SettingsFileWriter that holds either a new temporary file
 * beside the target or, when the folder refuses new files, the target itself together with its old
 * bytes. writeDriveSettings takes that writer by value, writes the formatted text, and then either
 * renames the temporary file over the target or truncates the rewritten file. The writer's
 * destructor closes the descriptor and unlinks any temporary path still set. Errors become
 * SaveFailure values, which saveFailureReason turns into a German sentence.
 */
#include "settings/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "settings/settings_text.h"

namespace zendrov {
namespace {

// A file whose mode has none of these three bits is refused as read-only before any access check.
constexpr mode_t kAnyWriteBit = S_IWUSR | S_IWGRP | S_IWOTH;
// Includes the setuid, setgid and sticky bits, so a replacement copies all of them from the old
// file.
constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kNewFileMode = 0666;

QString toQtPath(const std::string& path) {
    return QString::fromStdString(path);
}

// Any errno not listed, such as EIO, becomes otherError.
SaveFailure failureOf(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return SaveFailure::noFilePermission;
        case EROFS:
            return SaveFailure::readOnlyDrive;
        case ENOSPC:
        case EDQUOT:
            return SaveFailure::diskFull;
        case EFBIG:
            return SaveFailure::fileTooLarge;
        default:
            return SaveFailure::otherError;
    }
}

// Returns false so that callers can write return fail(...).
bool fail(SaveFailure* failure, SaveFailure why) {
    if (failure != nullptr) {
        *failure = why;
    }
    return false;
}

// The file a path names, through any symbolic link, so that saving replaces the file and keeps
// the link; the path itself when the file does not exist yet.
std::string resolvedPath(const std::string& path) {
    // realpath fails when the file is missing, so a file not created yet keeps the path as given,
    // relative or not.
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The mode a newly created file gets. The process's umask can only be read by setting it.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    // Example: a mask of 022 gives 0666 & ~022 = 0644.
    return kNewFileMode & ~mask;
}

// Writes all of `bytes` at `offset`; false with errno set when the file takes fewer.
bool writeAll(int descriptor, const std::string& bytes, off_t offset) {
    // pwrite may take fewer bytes than asked, so the loop resumes at offset plus done; an
    // interrupted call is retried.
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                       offset + static_cast<off_t>(done));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // A write that takes nothing would loop forever; it is reported as ENOSPC, which failureOf
        // maps to diskFull.
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Appends the whole content from offset 0 in 4096-byte chunks whatever the descriptor's position;
// false with errno set when a read fails other than by interruption.
bool readAll(int descriptor, std::string& bytes) {
    char buffer[4096];
    for (off_t offset = 0;;) {
        const ssize_t got = pread(descriptor, buffer, sizeof buffer, offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return true;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
        offset += got;
    }
}

// While it lives, a write past the process's file size limit fails with EFBIG, as on a full
// disk, instead of ending the program with SIGXFSZ.
class FileSizeSignalIgnored {
  public:
    FileSizeSignalIgnored() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        // The previous handler is put back only when this swap succeeded.
        restore_ = sigaction(SIGXFSZ, &ignore, &previous_) == 0;
    }
    ~FileSizeSignalIgnored() {
        if (restore_) {
            sigaction(SIGXFSZ, &previous_, nullptr);
        }
    }
    FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
    FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

  private:
    struct sigaction previous_ {};
    bool restore_ = false;
};

}  // namespace

DriveSettings loadDriveSettings(const std::string& path) {
    QFile file(toQtPath(path));
    // Opening read-only never creates the file.
    if (!file.open(QIODevice::ReadOnly)) {
        return defaultDriveSettings();
    }
    const QByteArray bytes = file.readAll();
    return parseDriveSettings(std::string_view(bytes.constData(), bytes.size()));
}

// The moved-from writer keeps descriptor -1 and an empty temporary path, so its destructor neither
// closes nor unlinks what this one now owns.
SettingsFileWriter::SettingsFileWriter(SettingsFileWriter&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)),
      path_(std::move(other.path_)),
      temporaryPath_(std::exchange(other.temporaryPath_, {})),
      oldContent_(std::move(other.oldContent_)) {}

SettingsFileWriter& SettingsFileWriter::operator=(SettingsFileWriter&& other) noexcept {
    if (this != &other) {
        // This writer's own file and temporary file are released before it takes over the other's.
        discard();
        descriptor_ = std::exchange(other.descriptor_, -1);
        path_ = std::move(other.path_);
        temporaryPath_ = std::exchange(other.temporaryPath_, {});
        oldContent_ = std::move(other.oldContent_);
    }
    return *this;
}

SettingsFileWriter::~SettingsFileWriter() {
    discard();
}

void SettingsFileWriter::discard() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        descriptor_ = -1;
    }
    // A successful rename clears the path first, so the finished settings file is never unlinked
    // here.
    if (!temporaryPath_.empty()) {
        unlink(temporaryPath_.c_str());
        temporaryPath_.clear();
    }
}

std::optional<SettingsFileWriter> createSettingsFile(const std::string& path,
                                                     SaveFailure* failure) {
    // Each early return destroys writer, which removes a temporary file it has already created.
    SettingsFileWriter writer;
    writer.path_ = resolvedPath(path);
    struct stat old {};
    // On failure, errno tells a missing file (ENOENT, so a new one is made) from any other error.
    const bool exists = stat(writer.path_.c_str(), &old) == 0;
    if (exists) {
        // A directory or device at the path is refused as otherError.
        if (!S_ISREG(old.st_mode)) {
            fail(failure, SaveFailure::otherError);
            return std::nullopt;
        }
        // Read-only means read-only for everybody: root, too, leaves such a file alone.
        if ((old.st_mode & kAnyWriteBit) == 0) {
            fail(failure, SaveFailure::readOnlyFile);
            return std::nullopt;
        }
        // AT_EACCESS checks with the effective ids, the same ones that the later open and rename
        // use.
        if (faccessat(AT_FDCWD, writer.path_.c_str(), W_OK, AT_EACCESS) != 0) {
            fail(failure, failureOf(errno));
            return std::nullopt;
        }
    } else if (errno != ENOENT) {
        fail(failure, failureOf(errno));
        return std::nullopt;
    }

    // mkostemp replaces the six X with a unique suffix and creates the file exclusively in the
    // target's folder, so the later rename stays on one file system.
    std::string temporary = writer.path_ + ".XXXXXX";
    const int descriptor = mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor >= 0) {
        writer.descriptor_ = descriptor;
        writer.temporaryPath_ = temporary;
        if (exists && (old.st_uid != geteuid() || old.st_gid != getegid())) {
            // Only root can hand the file back to its owner; for anyone else it becomes theirs.
            (void)!fchown(descriptor, old.st_uid, old.st_gid);
        }
        // Example: an old file with mode 0640 gives a replacement with 0640; a new file gets 0666
        // less the umask.
        const mode_t mode = exists ? old.st_mode & kPermissionBits : newFileMode();
        if (fchmod(descriptor, mode) != 0) {
            fail(failure, failureOf(errno));
            return std::nullopt;  // the writer removes the temporary file
        }
        return writer;
    }
    const int createError = errno;
    const bool folderRefuses =
        createError == EACCES || createError == EPERM || createError == EROFS;
    // Example: no file and EACCES give noFolderPermission; an existing file and ENOSPC give
    // diskFull.
    if (!exists || !folderRefuses) {
        fail(failure, createError == EACCES || createError == EPERM
                          ? SaveFailure::noFolderPermission
                          : failureOf(createError));
        return std::nullopt;
    }
    // The folder allows no new file, but the file itself may be written: rewrite it in place,
    // keeping what it held so that a write that fails half-way can put it back.
    writer.descriptor_ = open(writer.path_.c_str(), O_RDWR | O_CLOEXEC);
    // errno comes from whichever of open or pread failed.
    if (writer.descriptor_ < 0 || !readAll(writer.descriptor_, writer.oldContent_)) {
        fail(failure, failureOf(errno));
        return std::nullopt;
    }
    return writer;
}

bool writeDriveSettings(SettingsFileWriter writer, const DriveSettings& settings,
                        SaveFailure* failure) {
    // A writer that has been moved from has descriptor -1.
    if (writer.descriptor_ < 0) {
        return fail(failure, SaveFailure::otherError);
    }
    const std::string text = formatDriveSettings(settings);
    // Declared before any write so that SIGXFSZ stays ignored until the function returns, the
    // restoring writes included.
    const FileSizeSignalIgnored sizeLimitFailsQuietly;
    const int descriptor = writer.descriptor_;

    // An empty temporary path marks an in-place rewrite.
    if (writer.temporaryPath_.empty()) {
        if (!writeAll(descriptor, text, 0) ||
            ftruncate(descriptor, static_cast<off_t>(text.size())) != 0 || fsync(descriptor) != 0) {
            // The first failure's errno is kept, since the restoring calls below may change it.
            const int error = errno;
            // The old length is restored only when the old bytes went back completely.
            if (writeAll(descriptor, writer.oldContent_, 0)) {
                (void)!ftruncate(descriptor, static_cast<off_t>(writer.oldContent_.size()));
            }
            return fail(failure, failureOf(error));
        }
        return true;  // the writer closes the file
    }

    // The temporary file was created empty, so no truncate is needed; fsync puts the bytes on disk
    // before the rename makes them the settings file.
    if (!writeAll(descriptor, text, 0) || fsync(descriptor) != 0) {
        return fail(failure, failureOf(errno));  // the writer removes the temporary file
    }
    // Cleared before close so that the destructor never closes this descriptor a second time, even
    // when close fails.
    writer.descriptor_ = -1;
    if (close(descriptor) != 0 ||
        rename(writer.temporaryPath_.c_str(), writer.path_.c_str()) != 0) {
        return fail(failure, failureOf(errno));
    }
    writer.temporaryPath_.clear();
    return true;
}

std::string saveFailureReason(SaveFailure failure, const std::string& path) {
    // The path is framed in German quotation marks.
    const std::string file = "„" + path + "“";
    switch (failure) {
        case SaveFailure::readOnlyFile:
            return "Die Datei " + file + " ist schreibgeschützt.";
        case SaveFailure::noFilePermission:
            return "Keine Schreibberechtigung für " + file + ".";
        case SaveFailure::noFolderPermission: {
            // On an error, absolute returns an empty path, which gives an empty folder name.
            std::error_code ignored;
            const std::string folder =
                std::filesystem::absolute(path, ignored).parent_path().string();
            return "Keine Schreibberechtigung für den Ordner „" + folder + "“.";
        }
        case SaveFailure::readOnlyDrive:
            return "Das Laufwerk ist schreibgeschützt.";
        case SaveFailure::diskFull:
            return "Kein Speicherplatz mehr frei.";
        case SaveFailure::fileTooLarge:
            return "Die Datei würde größer als erlaubt werden.";
        // Falls through to the generic sentence after the switch.
        case SaveFailure::otherError:
            break;
    }
    return "Die Datei " + file + " konnte nicht geschrieben werden.";
}

}  // namespace zendrov
