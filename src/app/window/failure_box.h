#pragma once

// The "Fehler" box, the one way the program tells a user of a failure in the window: titled
// "Fehler", the message, one OK button, and neither an icon nor pictures on the button.

#include <QPointer>
#include <QString>

class QMessageBox;
class QWidget;

namespace zendrov {

/// The start-up failure box: modal, with a loop of its own (there are no frames yet). Returns
/// when the user dismisses it.
void showFailureBox(const QString& message);

/// A failure while the program runs: modal to the whole program but without a loop of its own,
/// so that the frames go on behind it. Made as a child of `parent` when `box` holds none, and
/// kept there; a later failure puts its message into the same box.
void showFailureBox(QPointer<QMessageBox>& box, QWidget& parent, const QString& message);

}  // namespace zendrov
