#pragma once

// One thread that does the latest piece of work handed to it, at the lowest priority. A new piece
// takes the place of one still waiting and asks the one under way to stop (through its
// stop_token), so pieces never pile up however often they are handed over. Going away, it asks
// the piece under way to stop and does not wait for it: the thread ends on its own once the piece
// notices, so a piece must hold everything it touches (shared, or its own copies).

#include <functional>
#include <memory>
#include <stop_token>

namespace zendrov {

class LatestWork {
  public:
    using Work = std::function<void(const std::stop_token& stop)>;

    LatestWork();
    ~LatestWork();
    LatestWork(const LatestWork&) = delete;
    LatestWork& operator=(const LatestWork&) = delete;

    /// Runs `work` once the piece under way has stopped; a piece still waiting is dropped.
    void hand(Work work);
    /// Asks the piece under way to stop, and drops one still waiting.
    void stop();

  private:
    struct Shared;
    /// Shared with the thread, which may outlive this object by the rest of a piece.
    std::shared_ptr<Shared> shared_;
};

}  // namespace zendrov
