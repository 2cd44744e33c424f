#pragma once

// The settings dialog, window number 1: a modeless window with 26 numbered controls that shows
// what the settings file holds and, on "Speichern", puts the edited values into the live
// parameters and the file. Every control activity and the close box are reported through the
// callbacks; the shell decides what they do.

#include <QWidget>

#include <functional>
#include <string>

#include "settings/settings_file.h"
#include "sim/drive_settings.h"

namespace zendrov {

inline constexpr int kSaveButton = 24;
inline constexpr int kCancelButton = 25;

class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    /// Called with a control's number for every click, text change, focus change or slider move.
    using ControlActivity = std::function<void(int control)>;
    /// Called when the user asks to close the window; the window itself stays open.
    using CloseRequest = std::function<void()>;

    SettingsWindow(ControlActivity onControlActivity, CloseRequest onCloseRequest,
                   std::string settingsPath = kSettingsFileName);

    /// Shows and activates the window, then fills it from the settings file.
    void showSettingsDialog();
    /// Hides the window; nothing is saved.
    void hideSettingsDialog();
    /// Replaces the settings file and `live` with the fields' values; false when the file could
    /// not be replaced, in which case neither changes.
    bool saveSettingsDialog(DriveSettings& live);

private:
    ControlActivity onControlActivity_;
    CloseRequest onCloseRequest_;
    std::string settingsPath_;
};

}  // namespace zendrov
