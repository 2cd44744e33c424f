/*
 * Reads a built-in sound's WAV bytes from the path that soundResourcePath gives; an unknown number
 * or an unreadable file yields an empty image.
 */
#include "audio/built_in_sounds.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include "sound_resources.h"

namespace zendrov {

// The count the audio code uses must equal the number of built-in resources.
static_assert(kBuiltInSoundCount == kSoundResourceCount);

std::vector<uint8_t> builtInSoundImage(int sound) {
    const char* path = soundResourcePath(sound);
    if (path == nullptr) {
        return {};
    }
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray bytes = file.readAll();
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.constData());
    return std::vector<uint8_t>(first, first + bytes.size());
}

}  // namespace zendrov
