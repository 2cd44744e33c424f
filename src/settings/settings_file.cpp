#include "settings/settings_file.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include "settings/settings_text.h"

namespace zendrov {
namespace {

QString toQtPath(const std::string& path) {
    return QString::fromStdString(path);
}

}  // namespace

DriveSettings loadDriveSettings(const std::string& path) {
    QFile file(toQtPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return defaultDriveSettings();
    }
    const QByteArray bytes = file.readAll();
    return parseDriveSettings(std::string_view(bytes.constData(), bytes.size()));
}

SettingsFileWriter::SettingsFileWriter(std::unique_ptr<QSaveFile> file) : file_(std::move(file)) {}
SettingsFileWriter::SettingsFileWriter(SettingsFileWriter&&) noexcept = default;
SettingsFileWriter& SettingsFileWriter::operator=(SettingsFileWriter&&) noexcept = default;
SettingsFileWriter::~SettingsFileWriter() = default;

std::optional<SettingsFileWriter> createSettingsFile(const std::string& path) {
    auto file = std::make_unique<QSaveFile>(toQtPath(path));
    // Writing straight into the old file would bring back the truncation this class exists to
    // avoid, so a directory that allows no temporary file means the save cannot happen.
    file->setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows in write()'s result instead of being
    // lost in a buffered flush that the commit would not notice.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return std::nullopt;
    }
    return SettingsFileWriter(std::move(file));
}

bool writeDriveSettings(SettingsFileWriter writer, const DriveSettings& settings) {
    const std::string text = formatDriveSettings(settings);
    QSaveFile& file = writer.file();
    const qint64 written = file.write(text.data(), static_cast<qint64>(text.size()));
    if (written != static_cast<qint64>(text.size())) {
        file.cancelWriting();
    }
    return file.commit();
}

}  // namespace zendrov
