#include "settings/program_preferences.h"

namespace zendrov {

std::unique_ptr<QSettings> programPreferences() {
    // On Linux the native format is an INI file named after the organisation and program.
    return std::make_unique<QSettings>(QStringLiteral("zendrov"), QStringLiteral("zendrov"));
}

}  // namespace zendrov
