#include "telemetry/recording_writer.h"

namespace zendrov {

RecordingWriter::RecordingWriter(std::unique_ptr<RecordingSink> sink,
                                 std::chrono::milliseconds interval)
    : sink_(std::move(sink)), interval_(interval), thread_([this] { run(); }) {}

RecordingWriter::~RecordingWriter() {
    finish();
}

void RecordingWriter::append(std::string_view lines) {
    const std::lock_guard lock(mutex_);
    if (!failed_ && !finishRequested_) {
        pending_.append(lines);
    }
}

void RecordingWriter::requestFinish() {
    {
        const std::lock_guard lock(mutex_);
        finishRequested_ = true;
    }
    wake_.notify_one();
}

bool RecordingWriter::done() const {
    const std::lock_guard lock(mutex_);
    return done_;
}

bool RecordingWriter::failed() const {
    const std::lock_guard lock(mutex_);
    return failed_;
}

std::string RecordingWriter::finish() {
    requestFinish();
    if (thread_.joinable()) {
        thread_.join();
    }
    return failure_;
}

// Rows wait in the buffer for up to one interval: the frame appends without waking this thread,
// which costs a system call; it wakes on its own a few times a second.
void RecordingWriter::run() {
    std::string batch;
    bool finishing = false;
    bool ok = true;
    while (ok && !finishing) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, interval_, [this] { return finishRequested_; });
            finishing = finishRequested_;
            batch.swap(pending_);
        }
        ok = writeBatch(batch);
        batch.clear();
    }
    if (ok) {
        failure_ = sink_->close();
    } else {
        sink_->close();
    }
    const std::lock_guard lock(mutex_);
    failed_ = !failure_.empty();
    done_ = true;
    pending_.clear();
}

bool RecordingWriter::writeBatch(const std::string& batch) {
    if (batch.empty()) {
        return true;
    }
    const RecordingSink::WriteResult result = sink_->write(batch);
    if (result.failure.empty()) {
        wholeRowBytes_ += batch.size();
        return true;
    }
    // The rows that reached the sink whole stay; a row cut short goes.
    const std::size_t rowEnd = batch.rfind('\n', result.written == 0 ? 0 : result.written - 1);
    if (result.written > 0 && rowEnd != std::string::npos) {
        wholeRowBytes_ += rowEnd + 1;
    }
    sink_->cutTo(wholeRowBytes_);
    failure_ = result.failure;
    const std::lock_guard lock(mutex_);
    failed_ = true;
    return false;
}

}  // namespace zendrov
