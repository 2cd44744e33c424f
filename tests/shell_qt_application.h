#pragma once

// The one QApplication of a shell test process, made on first use. test_environment.cpp has
// already put it on the offscreen platform and the sound on OpenAL Soft's silent null device.

#include <QApplication>

namespace zendrov {

inline QApplication& shellTestApplication() {
    static int argc = 1;
    static char name[] = "shell_test";
    static char* argv[] = {name, nullptr};
    // Lives until the process ends.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace zendrov
