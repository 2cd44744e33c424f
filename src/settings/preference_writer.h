#pragma once

// Writes the program's preferences on a thread of its own, one after another in the order asked
// for. A write reads the whole preferences file and writes it back through a new file, which
// takes milliseconds: more than a frame at a high refresh rate can spare when the user picks a
// menu item while driving.

#include <QString>
#include <QVariant>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace zendrov {

class PreferenceWriter {
  public:
    PreferenceWriter();
    /// Finishes the writes asked for, then ends the thread.
    ~PreferenceWriter();
    PreferenceWriter(const PreferenceWriter&) = delete;
    PreferenceWriter& operator=(const PreferenceWriter&) = delete;

    /// Sets `key` to `value`; the file is left alone when the key has that value already.
    void write(const QString& key, const QVariant& value);
    /// Waits until the writes asked for so far are in the file.
    void finish();

  private:
    void run();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::pair<QString, QVariant>> queue_;
    bool writing_ = false;
    bool ending_ = false;
    std::thread thread_;
};

}  // namespace zendrov
