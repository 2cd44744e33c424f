#include "settings/program_preferences.h"

namespace zendrov {

std::unique_ptr<QSettings> programPreferences() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("zendrov"), QStringLiteral("zendrov"));
}

}  // namespace zendrov
