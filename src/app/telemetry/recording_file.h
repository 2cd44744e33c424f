#pragma once

// The drive recording's file on disk, as a RecordingSink: plain POSIX writes from the recorder's
// thread. Besides a failed write (a full disk, a file size limit) it notices that the file or its
// folder has been removed, which a write to a file still open would not report.

#include <memory>
#include <string>

#include "telemetry/recording_writer.h"

namespace zendrov {

/// Creates (or empties) the file at `path`; nullptr, with `problem` set to one German sentence,
/// when that fails. From then on the process ignores SIGXFSZ: a file size limit fails a write
/// instead of ending the program.
std::unique_ptr<RecordingSink> createRecordingFile(const std::string& path, std::string& problem);

}  // namespace zendrov
