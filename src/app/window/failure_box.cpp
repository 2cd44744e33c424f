/*
 * Builds the "Fehler" box in two forms with one look from makeFailureBox: one on the stack with
 * its own exec loop, or one kept in the caller's QPointer, parented to a widget and shown without
 * blocking.
 */
#include "app/window/failure_box.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

namespace zendrov {
namespace {

void makeFailureBox(QMessageBox& box) {
    box.setWindowTitle(QStringLiteral("Fehler"));
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    // Some styles decorate dialog buttons with pictures; this box shows text only.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setIcon(QIcon());
    }
}

}  // namespace

void showFailureBox(const QString& message) {
    QMessageBox box;
    makeFailureBox(box);
    box.setText(message);
    box.exec();
}

void showFailureBox(QPointer<QMessageBox>& box, QWidget& parent, const QString& message) {
    // Null at the first failure and after the parent has deleted the box; only then is a new box
    // made.
    if (!box) {
        box = new QMessageBox(&parent);
        box->setWindowModality(Qt::ApplicationModal);
        makeFailureBox(*box);
    }
    box->setText(message);
    box->show();
    box->raise();
    box->activateWindow();
}

}  // namespace zendrov
