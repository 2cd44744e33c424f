#pragma once

// The one QApplication of a shell test process, made on first use: windows on the offscreen
// platform, sound to OpenAL Soft's silent null device, whatever the caller's environment says.

#include <QApplication>

#include <stdlib.h>

namespace zendrov {

inline QApplication& shellTestApplication() {
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends.
    static QApplication* app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}

}  // namespace zendrov
