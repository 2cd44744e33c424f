#pragma once

// Whether the program has a display to open its windows on, asked before Qt is started: Qt ends
// the process abnormally when its platform cannot connect.

#include <functional>
#include <string>

namespace zendrov {

/// Reads one environment variable; empty when it is not set.
using EnvironmentReader = std::function<std::string(const char* name)>;

/// True when a Qt platform is chosen explicitly, a Wayland display is named, or the named X
/// display accepts a connection.
bool displayAvailable(const EnvironmentReader& environment);

/// The process environment.
std::string processEnvironment(const char* name);

}  // namespace zendrov
