// Any bytes as a settings file: loading must never fault, and once saved, the settings must
// survive a reload and a second save byte for byte.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/settings_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zendrov;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string saved = formatDriveSettings(parseDriveSettings(bytes));
    if (formatDriveSettings(parseDriveSettings(saved)) != saved) {
        std::abort();
    }
    return 0;
}
