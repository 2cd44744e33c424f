#include "app/telemetry/telemetry_preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace zendrov {
namespace {

const QString kSendingKey = QStringLiteral("Telemetrie/Senden");
const QString kAddressKey = QStringLiteral("Telemetrie/Adresse");

}  // namespace

TelemetryPreferences loadTelemetryPreferences(const std::string& path) {
    TelemetryPreferences preferences;
    preferences.address = *parseTelemetryAddress(kDefaultTelemetryAddress);
    if (path.empty()) {
        return preferences;
    }
    const QSettings file(QString::fromStdString(path), QSettings::IniFormat);
    preferences.sending = file.value(kSendingKey, false).toBool();
    const std::string address = file.value(kAddressKey).toString().toStdString();
    if (std::optional<TelemetryAddress> stored = parseTelemetryAddress(address)) {
        preferences.address = *stored;
    }
    return preferences;
}

void storeTelemetryPreferences(const std::string& path, const TelemetryPreferences& preferences) {
    if (path.empty()) {
        return;
    }
    const QString file = QString::fromStdString(path);
    QDir().mkpath(QFileInfo(file).path());
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kSendingKey, preferences.sending);
    settings.setValue(kAddressKey,
                      QString::fromStdString(telemetryAddressText(preferences.address)));
}

}  // namespace zendrov
