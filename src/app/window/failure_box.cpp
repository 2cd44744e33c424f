#include "app/window/failure_box.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

namespace zendrov {

void showFailureBox(const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Fehler"), message, QMessageBox::Ok);
    // Some styles decorate dialog buttons with pictures; this box shows text only.
    if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
        ok->setIcon(QIcon());
    }
    box.exec();
}

}  // namespace zendrov
