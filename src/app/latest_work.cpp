/*
 * The constructor starts one detached thread that shares a Shared block with this object through a
 * shared_ptr and sleeps on a condition variable until a piece waits or the end is asked for. Under
 * the lock it takes each piece together with a fresh stop_source, so a stop asked for by hand or
 * stop reaches the piece under way. The destructor marks the end and stops the current piece. The
 * thread returns at its next check, and the block lives as long as either side holds it.
 */
#include "app/latest_work.h"

#include <sys/resource.h>
#include <unistd.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace zendrov {
namespace {

// On a busy machine with few cores the frames come first, and the work a little later.
constexpr int kBackgroundNiceness = 19;

}  // namespace

// Every field is read and written under mutex.
struct LatestWork::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    Work waiting;
    /// Stops the piece under way.
    std::stop_source current;
    bool ending = false;
};

LatestWork::LatestWork() : shared_(std::make_shared<Shared>()) {
    std::thread([shared = shared_] {
        // setpriority on a thread id changes only this thread's niceness on Linux; 19 is the
        // lowest priority.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNiceness);
        while (true) {
            Work work;
            std::stop_token stop;
            {
                std::unique_lock lock(shared->mutex);
                // The predicate covers spurious wakeups, and ending is checked first, so a piece
                // still waiting at the end never runs.
                shared->wake.wait(lock, [&] { return shared->ending || shared->waiting; });
                if (shared->ending) {
                    return;
                }
                work = std::exchange(shared->waiting, nullptr);
                // A fresh source for each piece: the old one may already have had a stop requested
                // by hand, and reusing it would stop the new piece at once.
                shared->current = std::stop_source();
                stop = shared->current.get_token();
            }
            // Runs outside the lock, so hand and stop never wait for a piece.
            work(stop);
        }
    }).detach();
}

LatestWork::~LatestWork() {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->ending = true;
        shared_->waiting = nullptr;
        // The thread is not joined; the piece under way ends on its own once it sees the stop.
        shared_->current.request_stop();
    }
    shared_->wake.notify_one();
}

void LatestWork::hand(Work work) {
    {
        const std::lock_guard lock(shared_->mutex);
        shared_->waiting = std::move(work);
        // When the thread is idle, this stops only the finished piece's source, which nothing
        // watches.
        shared_->current.request_stop();
    }
    shared_->wake.notify_one();
}

// No notify is needed: nothing new waits, so the thread has nothing to wake for.
void LatestWork::stop() {
    const std::lock_guard lock(shared_->mutex);
    shared_->waiting = nullptr;
    shared_->current.request_stop();
}

}  // namespace zendrov
