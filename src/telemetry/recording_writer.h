#pragma once

// The drive recorder's writer: the frame hands it rows and never waits on the disk. Rows gather
// in a buffer under a short lock; a thread of the writer's own takes them out a few times a
// second and writes them to a RecordingSink outside the lock. A sink that fails (a full disk, a
// removed folder) ends the recording: the file is cut back to the last whole row, so that every
// row in it is complete, and the reason waits for the frame to ask.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace zendrov {

/// Where the rows go; used from the writer's thread only.
class RecordingSink {
  public:
    virtual ~RecordingSink() = default;

    struct WriteResult {
        /// Bytes that reached the sink, all of them unless it failed.
        std::size_t written = 0;
        /// Why the sink failed, one German sentence; empty when all was written.
        std::string failure;
    };
    virtual WriteResult write(std::string_view bytes) = 0;
    /// Shortens what was written to its first `size` bytes, after a failure.
    virtual void cutTo(uint64_t size) = 0;
    /// Closes the sink; why that failed, or empty.
    virtual std::string close() = 0;
};

class RecordingWriter {
  public:
    /// Starts the thread; `interval` is how long rows wait in the buffer at most.
    explicit RecordingWriter(std::unique_ptr<RecordingSink> sink,
                             std::chrono::milliseconds interval = std::chrono::milliseconds(200));
    /// Finishes the recording, as finish() does.
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    /// Adds whole lines to the recording; dropped once it has failed.
    void append(std::string_view lines);

    /// Asks the thread to write what is left and close the sink, without waiting for it.
    void requestFinish();
    /// True once the thread is done: finished as asked, or stopped by a failure.
    bool done() const;
    /// True once the sink has failed.
    bool failed() const;

    /// Writes what is left, closes the sink and ends the thread; waits for that. Returns why the
    /// recording failed, or empty when every row is in place. Further calls return the same.
    std::string finish();

  private:
    void run();
    /// Writes `batch`; false, with failure_ set, when the sink failed.
    bool writeBatch(const std::string& batch);

    std::unique_ptr<RecordingSink> sink_;
    const std::chrono::milliseconds interval_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool finishRequested_ = false;
    bool done_ = false;
    bool failed_ = false;

    // The thread's own.
    uint64_t wholeRowBytes_ = 0;
    std::string failure_;

    std::thread thread_;
};

}  // namespace zendrov
