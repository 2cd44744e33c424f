#include <QApplication>

#include <cstdio>

#include "app/display_probe.h"
#include "app/shell.h"
#include "audio/sound_mixer.h"

int main(int argc, char* argv[]) {
    using namespace zendrov;
    if (!displayAvailable(processEnvironment)) {
        std::fputs(
            "zendrov: no display to open a window on (DISPLAY and WAYLAND_DISPLAY name none)\n",
            stderr);
        return 0;
    }
    // Every frame presents the part of the surface that changed. Through shared memory the X11
    // backing store must wait for the X server to finish reading one present before it paints
    // the next (a round trip, and a wake-up of Qt's event thread, in every frame); sent with the
    // request instead, the few kilobytes of a present cost less than that wait.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    // Before any thread runs, as it changes the environment.
    quietOpenAlLog();
    QApplication app(argc, argv);
    // Windows are hidden and shown, never closed; the loop alone decides when the program ends.
    QApplication::setQuitOnLastWindowClosed(false);

    Shell shell;
    if (startUp(shell)) {
        while (runFrame(shell)) {
        }
        shutDown(shell);
    }
    // For measuring the frame rate (scripts/measure-frame-rate); nothing is printed otherwise.
    if (!processEnvironment("ZENDROV_REPORT_FRAME_RATE").empty()) {
        std::fprintf(stderr, "%s\n%s\n", frameRateReport(shell.frames).c_str(),
                     firstPresentReport(shell.frames).c_str());
    }
    return 0;
}
