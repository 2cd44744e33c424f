// Sanitizer settings built into a sanitized program and every test program, so that no run
// depends on environment variables: stop at the first report, and leave alone the allocations that
// system libraries keep for the life of the process (font and display caches, the message bus, the
// sound library's global state), which are not this program's leaks.

extern "C" const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=1";
}

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libxcb.so\n"
           "leak:libopenal.so\n";
}
