#pragma once

// Opening and closing OpenAL Soft's default output, and noticing that it was lost (the library's
// disconnect extension). Both opening and closing can wait on a sound server, so a lost output is
// replaced on a thread of its own (BackgroundReopen) while the frames go on; the new device and
// context are handed back whole, and only the thread that asks for them makes them current.

#include <AL/alc.h>

#include <future>
#include <optional>

namespace zendrov {

struct OpenAlOutput {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

/// Opens the default device and a context on it with `attributes` (zero-terminated); nothing,
/// and nothing left open, when either fails. May wait for a sound server.
std::optional<OpenAlOutput> openDefaultOutput(const ALCint* attributes);

/// Destroys the context and closes the device; the context must not be current on any thread.
void closeOutput(const OpenAlOutput& output);

/// False once the library reports the device as disconnected.
bool outputStillConnected(ALCdevice* device);

/// Closes a lost output and opens the default one again on a thread of its own.
class BackgroundReopen {
  public:
    BackgroundReopen() = default;
    /// Waits for an attempt that is still running and closes what it opened.
    ~BackgroundReopen();
    BackgroundReopen(const BackgroundReopen&) = delete;
    BackgroundReopen& operator=(const BackgroundReopen&) = delete;

    bool running() const { return attempt_.valid(); }

    /// Starts an attempt, unless one is running: closes `lost` (if any), then opens the default
    /// output with `attributes`, which must stay valid until the attempt ends. False when no
    /// thread could be started; `lost` is then closed by a later attempt.
    bool start(std::optional<OpenAlOutput> lost, const ALCint* attributes);

    /// Nothing while the attempt runs (or none was started); once it has ended, its new output,
    /// or an empty one when it failed.
    std::optional<std::optional<OpenAlOutput>> takeResult();

  private:
    std::future<std::optional<OpenAlOutput>> attempt_;
    std::optional<OpenAlOutput> unclosed_;
};

}  // namespace zendrov
