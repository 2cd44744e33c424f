#pragma once

// SIGTERM and SIGINT (a logout, Ctrl+C in a terminal, a test that cannot click) end the program
// the way "Beenden" does: the handler only notes the request, and the loop ends before its next
// frame, so shutdown runs as usual and the exit code is 0. Nothing else of the signals is handled.

namespace zendrov {

/// Makes SIGTERM and SIGINT note a termination request instead of killing the process.
void catchTerminationSignals();

/// True once SIGTERM or SIGINT has arrived since the signals were caught.
bool terminationRequested();

}  // namespace zendrov
