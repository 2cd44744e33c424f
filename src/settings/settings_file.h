#pragma once

// The settings file "Zendrov Settings.ini" in the working directory. Reading never creates or
// changes it. Saving writes a temporary file in the same folder that replaces the old file only
// once it is completely on disk, so a full disk or a crash mid-write leaves the old settings
// intact instead of a truncated file. Where the folder allows no new file but the file itself may
// be written, the file is rewritten in place. A file without any write permission bit is
// read-only for every user, root included; a replaced file keeps its permission bits.

#include <optional>
#include <string>

#include "sim/drive_settings.h"

namespace zendrov {

inline constexpr char kSettingsFileName[] = "Zendrov Settings.ini";

/// Why a save did not happen.
enum class SaveFailure {
    readOnlyFile,        ///< the file has no write permission bit
    noFilePermission,    ///< the user may not write the file
    noFolderPermission,  ///< there is no file, and the user may not create one in its folder
    readOnlyDrive,       ///< the file system is mounted read-only
    diskFull,            ///< no space or quota left
    fileTooLarge,        ///< the process's file size limit is below the file's size
    otherError,
};

/// The eleven parameters from the file at `path`, defaults for every key it lacks; all defaults
/// when it cannot be read.
DriveSettings loadDriveSettings(const std::string& path = kSettingsFileName);

class SettingsFileWriter;

/// Opens a replacement of the file at `path`; nullopt, with `failure` set when given, when the
/// file can be neither replaced nor rewritten. The disk is unchanged either way.
std::optional<SettingsFileWriter> createSettingsFile(const std::string& path = kSettingsFileName,
                                                     SaveFailure* failure = nullptr);

/// Writes the written form of `settings` and puts it in place of the old file. Returns false,
/// with `failure` set when given, when the write or the replacement failed; the old file is then
/// left as it was (when rewritten in place, as nearly as the disk allows) and the program goes
/// on, even past a file size limit.
bool writeDriveSettings(SettingsFileWriter writer, const DriveSettings& settings,
                        SaveFailure* failure = nullptr);

/// An open, not yet finished replacement of the settings file. Dropped unfinished, it leaves
/// the old file as it was and no temporary file behind.
class SettingsFileWriter {
  public:
    SettingsFileWriter(SettingsFileWriter&& other) noexcept;
    SettingsFileWriter& operator=(SettingsFileWriter&& other) noexcept;
    SettingsFileWriter(const SettingsFileWriter&) = delete;
    SettingsFileWriter& operator=(const SettingsFileWriter&) = delete;
    ~SettingsFileWriter();

  private:
    friend std::optional<SettingsFileWriter> createSettingsFile(const std::string&, SaveFailure*);
    friend bool writeDriveSettings(SettingsFileWriter, const DriveSettings&, SaveFailure*);
    SettingsFileWriter() = default;
    /// Closes the file and removes an unfinished replacement.
    void discard();

    int descriptor_ = -1;
    /// The settings file itself, a symbolic link followed to the file it names.
    std::string path_;
    /// The replacement being written; empty when the file is rewritten in place.
    std::string temporaryPath_;
    /// What the file held, to put back when rewriting it in place fails half-way.
    std::string oldContent_;
};

/// One plain German sentence that tells the user why saving the file at `path` failed.
std::string saveFailureReason(SaveFailure failure, const std::string& path);

}  // namespace zendrov
