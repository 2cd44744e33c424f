/*
 * Loads and stores what the program remembers of its telemetry. Loading starts from the default
 * address, reads each value under its current key, falls back to the capitalised key when the
 * current one is absent, and keeps the default when the stored address does not parse. Storing
 * hands both values to the writer as text.
 */
#include "app/telemetry/telemetry_preferences.h"

#include <QSettings>

#include <memory>
#include <string>

#include "settings/preference_writer.h"
#include "settings/program_preferences.h"

namespace zendrov {
namespace {

const QString kSendingKey = QStringLiteral("telemetrie/senden");
const QString kAddressKey = QStringLiteral("telemetrie/adresse");
// As the first versions wrote them.
const QString kOldSendingKey = QStringLiteral("Telemetrie/Senden");
const QString kOldAddressKey = QStringLiteral("Telemetrie/Adresse");

// The current key wins whenever it is present, even when its value is unreadable; only a file
// without it falls back to the old key.
QVariant valueOf(const QSettings& file, const QString& key, const QString& oldKey) {
    return file.contains(key) ? file.value(key) : file.value(oldKey);
}

}  // namespace

TelemetryPreferences loadTelemetryPreferences() {
    TelemetryPreferences preferences;
    preferences.address = *parseTelemetryAddress(kDefaultTelemetryAddress);
    const std::unique_ptr<QSettings> file = programPreferences();
    // A key absent under both names gives an invalid QVariant, whose toBool() is false, so the
    // stream starts off.
    preferences.sending = valueOf(*file, kSendingKey, kOldSendingKey).toBool();
    const std::string address =
        valueOf(*file, kAddressKey, kOldAddressKey).toString().toStdString();
    if (std::optional<TelemetryAddress> stored = parseTelemetryAddress(address)) {
        preferences.address = *stored;
    }
    return preferences;
}

void storeTelemetryPreferences(PreferenceWriter& writer, const TelemetryPreferences& preferences) {
    // As the text the file holds, so that the writer sees an unchanged value as unchanged.
    writer.write(kSendingKey,
                 preferences.sending ? QStringLiteral("true") : QStringLiteral("false"));
    writer.write(kAddressKey, QString::fromStdString(telemetryAddressText(preferences.address)));
}

}  // namespace zendrov
