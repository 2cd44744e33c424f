/*
 * Reads a catalogued picture's resource whole through QFile. A number without a catalogue entry,
 * or a resource that does not open, gives an empty array.
 */
#include "dashboard/built_in_pictures.h"

#include <QFile>
#include <QString>

#include "dashboard/picture_catalog.h"

namespace zendrov {
namespace {

QByteArray resourceBytes(const PictureInfo& info) {
    QFile file(QString::fromUtf8(info.resourcePath));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll();
}

}  // namespace

QByteArray builtInPictureBytes(int number) {
    const PictureInfo* info = dashboardPicture(number);
    return info ? resourceBytes(*info) : QByteArray();
}

QByteArray programIconBytes() {
    return resourceBytes(programIcon());
}

}  // namespace zendrov
