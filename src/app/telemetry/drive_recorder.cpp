/*
 * Writes each step's sample as a row through a RecordingWriter over a file sink. One writer
 * records in recorder_ while at most one earlier writer finishes in closingRecorder_. take appends
 * rows and collects a finished closing writer, and errors go to failed_ everywhere except
 * finishAll, which prints them.
 */
#include "app/telemetry/drive_recorder.h"

#include <utility>

#include "app/telemetry/recording_file.h"
#include "telemetry/recording_csv.h"
#include "telemetry/recording_writer.h"

namespace zendrov {

DriveRecorder::DriveRecorder(FailureReport failed) : failed_(std::move(failed)) {}

DriveRecorder::~DriveRecorder() {
    // At destruction both writers are finished and their errors go to stderr, not to failed_.
    finishAll(stderr);
}

void DriveRecorder::finishAll(std::FILE* errors) {
    const auto finish = [errors](std::unique_ptr<RecordingWriter>& writer, const QString& path) {
        // An empty reason means the writer finished without error.
        const std::string reason = writer ? writer->finish() : std::string();
        writer.reset();
        if (!reason.empty()) {
            std::fprintf(errors, "zendrov: Aufzeichnung in „%s“: %s\n", qPrintable(path),
                         reason.c_str());
        }
    };
    finish(recorder_, recordingPath_);
    finish(closingRecorder_, closingPath_);
}

bool DriveRecorder::start(const QString& path) {
    // A new start first moves the current recording into the closing slot.
    if (recorder_) {
        stop();
    }
    std::string problem;
    std::unique_ptr<RecordingSink> file = createRecordingFile(path.toStdString(), problem);
    if (!file) {
        // The previous recording has already been stopped by this point.
        failed_(path, problem);
        return false;
    }
    recorder_ = std::make_unique<RecordingWriter>(std::move(file));
    recorder_->append(recordingHeader());
    recordingPath_ = path;
    return true;
}

void DriveRecorder::stop() {
    if (!recorder_) {
        return;
    }
    // Only one closing slot exists, so the older writer is finished here, blocking, before it is
    // replaced.
    if (closingRecorder_) {
        // Stopped twice within a fraction of a second: the older one has all but finished.
        const std::string reason = closingRecorder_->finish();
        if (!reason.empty()) {
            failed_(closingPath_, reason);
        }
    }
    // Finishing is only requested; collectFinished completes it once done() holds.
    recorder_->requestFinish();
    closingRecorder_ = std::move(recorder_);
    closingPath_ = recordingPath_;
}

void DriveRecorder::take(const StepSample& sample) {
    if (recorder_) {
        // A failed writer is dropped, this sample is lost, and later samples are ignored until the
        // next start.
        if (recorder_->failed()) {
            const std::string reason = recorder_->finish();
            recorder_.reset();
            failed_(recordingPath_, reason);
        } else {
            row_.clear();
            appendRecordingRow(row_, sample);
            recorder_->append(row_);
        }
    }
    // Runs even without an active recorder, so a stopped recording still gets collected.
    collectFinished();
}

void DriveRecorder::collectFinished() {
    if (!closingRecorder_ || !closingRecorder_->done()) {
        return;
    }
    const std::string reason = closingRecorder_->finish();
    closingRecorder_.reset();
    if (!reason.empty()) {
        failed_(closingPath_, reason);
    }
}

}  // namespace zendrov
