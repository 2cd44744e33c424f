// Linked into every test program: tests run headless and silent whatever the developer's
// environment says (Qt's offscreen platform, OpenAL Soft's null backend; a test that needs another
// backend sets it itself before opening a device).

#include <cstdlib>

namespace {

struct HeadlessAndSilent {
    HeadlessAndSilent() {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
    }
};
const HeadlessAndSilent headlessAndSilent;

}  // namespace
