#include "app/window/wayland_received_events.h"

#include <qpa/qplatformnativeinterface.h>
#include <QGuiApplication>

#include <wayland-client.h>

namespace zendrov {

WaylandReceivedEvents::WaylandReceivedEvents() {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    if (native != nullptr && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        display_ = static_cast<wl_display*>(native->nativeResourceForIntegration("wl_display"));
    }
}

void WaylandReceivedEvents::dispatch() const {
    if (display_ != nullptr) {
        // Qt's default queue, which Qt's own handlers (buffer releases among them) are on; Qt
        // notices a broken connection by itself, on its next read.
        wl_display_dispatch_pending(display_);
    }
}

}  // namespace zendrov
