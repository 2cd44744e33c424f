#pragma once

// Frame stage 1's decision: what one UiEvent does to the settings dialog, and whether the loop
// goes on. Kept apart from the windows so the table can be checked without any.

#include "app/ui_event.h"

namespace zendrov {

/// The dialog operations an event can ask for.
class SettingsDialogOperations {
  public:
    virtual ~SettingsDialogOperations() = default;
    virtual void showSettingsDialog() = 0;
    virtual void hideSettingsDialog() = 0;
    /// Puts the dialog's values into effect and into the settings file; false when that failed.
    virtual bool saveSettingsDialog() = 0;
};

/// Acts on `event`; false when it ends the program (nothing of the dialog is touched then).
bool actOnEvent(const UiEvent& event, SettingsDialogOperations& dialog);

}  // namespace zendrov
