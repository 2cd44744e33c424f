/*
 * Writes preference pairs on a thread of its own, so the caller never waits for the disk. write
 * queues a key and value under mutex_, and run takes them in order and writes each outside the
 * lock. finish waits until the queue is empty and no write is in progress; the destructor sets
 * ending_ and joins, and run empties the queue before it returns.
 */
#include "settings/preference_writer.h"

#include <QSettings>

#include "settings/program_preferences.h"

namespace zendrov {

PreferenceWriter::PreferenceWriter() : thread_([this] { run(); }) {}

PreferenceWriter::~PreferenceWriter() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void PreferenceWriter::write(const QString& key, const QVariant& value) {
    {
        const std::lock_guard lock(mutex_);
        queue_.emplace_back(key, value);
    }
    changed_.notify_all();
}

void PreferenceWriter::finish() {
    std::unique_lock lock(mutex_);
    // writing_ covers a pair already taken off the queue but not yet written, which an empty queue
    // alone would miss.
    changed_.wait(lock, [this] { return queue_.empty() && !writing_; });
}

void PreferenceWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Pending pairs are written before ending_ is honoured, so no write queued before
        // destruction is lost.
        changed_.wait(lock, [this] { return !queue_.empty() || ending_; });
        if (queue_.empty()) {
            return;  // ending, with every write done
        }
        const auto [key, value] = std::move(queue_.front());
        queue_.pop_front();
        writing_ = true;
        // Unlocked during the write, so write and finish callers are not held up by the disk.
        lock.unlock();
        {
            const std::unique_ptr<QSettings> preferences = programPreferences();
            // An equal stored value is not written again.
            if (preferences->value(key) != value) {
                preferences->setValue(key, value);
            }
        }  // written here, as the settings object goes
        lock.lock();
        writing_ = false;
        // Wakes finish, which waits on the same condition.
        changed_.notify_all();
    }
}

}  // namespace zendrov
