#pragma once

// The settings file "Zendrov Settings.ini" in the working directory. Reading never creates or
// changes it. Saving goes through a temporary file in the same directory that replaces the old
// file only once it is completely on disk, so a full disk or a crash mid-write leaves the old
// settings intact instead of a truncated file.

#include <memory>
#include <optional>
#include <string>

#include "sim/drive_settings.h"

class QSaveFile;

namespace zendrov {

inline constexpr char kSettingsFileName[] = "Zendrov Settings.ini";

/// The eleven parameters from the file at `path`, defaults for every key it lacks; all defaults
/// when it cannot be read.
DriveSettings loadDriveSettings(const std::string& path = kSettingsFileName);

/// An open, not yet committed replacement of the settings file.
class SettingsFileWriter {
  public:
    explicit SettingsFileWriter(std::unique_ptr<QSaveFile> file);
    SettingsFileWriter(SettingsFileWriter&&) noexcept;
    SettingsFileWriter& operator=(SettingsFileWriter&&) noexcept;
    ~SettingsFileWriter();  // an uncommitted replacement is discarded

    QSaveFile& file() { return *file_; }

  private:
    std::unique_ptr<QSaveFile> file_;
};

/// Opens a replacement of the file at `path`; nullopt when the file could not be replaced (it is
/// read-only, or its directory does not allow a new file). The disk is unchanged either way.
std::optional<SettingsFileWriter> createSettingsFile(const std::string& path = kSettingsFileName);

/// Writes the written form of `settings` and puts it in place of the old file. Returns false when
/// the write or the replacement failed; the old file is then left exactly as it was.
bool writeDriveSettings(SettingsFileWriter writer, const DriveSettings& settings);

}  // namespace zendrov
