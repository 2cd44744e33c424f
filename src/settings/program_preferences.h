#pragma once

// The program's own preferences (window places and sizes, choices made in its menus), kept by
// QSettings in $XDG_CONFIG_HOME/zendrov/zendrov.conf (~/.config when the variable is unset), apart
// from the settings file, whose format stays exactly as it is.

#include <QSettings>

#include <memory>

namespace zendrov {

std::unique_ptr<QSettings> programPreferences();

}  // namespace zendrov
