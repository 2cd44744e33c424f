// Linked into every test program: tests run headless and silent whatever the developer's
// environment says (Qt's offscreen platform, OpenAL Soft's null backend; a test that needs another
// backend sets it itself before opening a device), and keep the program's own preferences in a
// folder of their own, never in the user's.

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct HeadlessAndSilent {
    HeadlessAndSilent() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        std::string folder = "/tmp/zendrov-test-config-XXXXXX";
        if (mkdtemp(folder.data()) != nullptr) {
            configFolder = folder;
            setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        }
    }
    ~HeadlessAndSilent() {
        if (!configFolder.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(configFolder, ignored);
        }
    }
    std::string configFolder;
};
const HeadlessAndSilent headlessAndSilent;

}  // namespace
