#pragma once

#include <QString>

namespace zendrov {

/// The start-up failure box: modal, titled "Fehler", `message`, one OK button and no icon.
/// Returns when the user dismisses it.
void showFailureBox(const QString& message);

}  // namespace zendrov
