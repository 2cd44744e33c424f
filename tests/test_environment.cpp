// Linked into every test program: tests run headless and silent whatever the developer's
// environment says (Qt's offscreen platform, OpenAL Soft's null backend; a test that needs another
// backend sets it itself before opening a device), and a sanitized build stops at its first report.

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

extern "C" const char* __asan_default_options() { return "halt_on_error=1:detect_leaks=1"; }

extern "C" const char* __ubsan_default_options() { return "halt_on_error=1:print_stacktrace=1"; }

// Allocations that system libraries keep for the life of the process (font and display caches, the
// sound library's global state) are not this program's leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libopenal.so\n";
}
