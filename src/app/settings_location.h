#pragma once

// Where the settings file lives. Started from a terminal, it is "Zendrov Settings.ini" in the
// working directory. Started from the applications menu (the desktop entry passes --xdg-config),
// the working directory is usually the home folder, where a stray file is not wanted: the same
// file then lives in $XDG_CONFIG_HOME/zendrov/ (~/.config/zendrov/ when that variable is unset or
// not an absolute path), and the folder is made when it is missing.

#include <string>

#include "app/window/display_probe.h"

namespace zendrov {

/// The settings file's path, and with `inConfigFolder` its folder made (mode 0700, as the other
/// configuration folders) when missing. A folder that cannot be made is left to the settings file:
/// loading then gives the defaults and saving fails quietly, as for any unwritable place. Without
/// any usable configuration folder the file stays in the working directory.
std::string settingsFilePath(bool inConfigFolder, const EnvironmentReader& environment);

}  // namespace zendrov
