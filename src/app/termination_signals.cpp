#include "app/termination_signals.h"

#include <csignal>

namespace zendrov {
namespace {

// Written by the handler, read by the loop; a sig_atomic_t is all a handler may safely touch.
volatile std::sig_atomic_t requested = 0;

extern "C" void noteTerminationRequest(int) {
    requested = 1;
}

}  // namespace

void catchTerminationSignals() {
    requested = 0;
    struct sigaction action {};
    action.sa_handler = noteTerminationRequest;
    sigemptyset(&action.sa_mask);
    // Interrupted waits resume; the loop looks at the request once per frame.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool terminationRequested() {
    return requested != 0;
}

}  // namespace zendrov
