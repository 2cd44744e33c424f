#include "settings/settings_window.h"

namespace zendrov {

SettingsWindow::SettingsWindow(ControlActivity onControlActivity, CloseRequest onCloseRequest,
                               std::string settingsPath)
    : onControlActivity_(std::move(onControlActivity)),
      onCloseRequest_(std::move(onCloseRequest)),
      settingsPath_(std::move(settingsPath)) {
    setWindowTitle(QStringLiteral("Einstellungen"));
}

void SettingsWindow::showSettingsDialog() {
    show();
    raise();
    activateWindow();
}

void SettingsWindow::hideSettingsDialog() { hide(); }

bool SettingsWindow::saveSettingsDialog(DriveSettings&) { return false; }

}  // namespace zendrov
