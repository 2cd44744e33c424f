#include "app/event_dispatch.h"

#include "settings/settings_window.h"

namespace zendrov {

bool actOnEvent(const UiEvent& event, SettingsDialogOperations& dialog) {
    switch (event.kind) {
        case UiEventKind::closeRequest:
            if (event.window != kSettingsWindowNumber) {
                return false;
            }
            dialog.hideSettingsDialog();
            return true;
        case UiEventKind::menuChoice:
            if (event.item == kQuitMenuItem) {
                return false;
            }
            if (event.item == kSettingsMenuItem) {
                dialog.showSettingsDialog();
            }
            return true;
        case UiEventKind::controlActivation:
            if (event.item == kSaveButton) {
                // A failed save leaves file and parameters as they were and has told the user;
                // the dialog stays open with the entries, to be saved again or cancelled.
                if (dialog.saveSettingsDialog()) {
                    dialog.hideSettingsDialog();
                }
            } else if (event.item == kCancelButton) {
                dialog.hideSettingsDialog();
            }
            return true;
        case UiEventKind::none:
            return true;
    }
    return true;
}

}  // namespace zendrov
