// Gives the X server's first output a mode of the current size at another refresh rate, as a
// 144 Hz or 75 Hz monitor would report it, so that the end-to-end runs and the measuring scripts
// can run the program on such a screen under Xvfb. The mode is made, added to the output and set
// on its CRTC over one connection: xrandr's --newmode makes a mode that goes away with the xrandr
// process that made it, before another call can use it. For the same reason the program stays
// until it is ended (SIGTERM): the X server takes the mode back when its connection closes, and
// the output returns to the mode it had.
//
//   screen_refresh_rate HZ &    (HZ from 1 to 1000; prints the rate the mode has once it is set)

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T* raw) {
    return Reply<T>(raw, &std::free);
}

int fail(const char* what) {
    std::fprintf(stderr, "screen_refresh_rate: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) {
        return fail("usage: screen_refresh_rate HZ");
    }
    char* end = nullptr;
    const double hz = std::strtod(argv[1], &end);
    if (end == argv[1] || *end != '\0' || !(hz >= 1.0 && hz <= 1000.0)) {
        return fail("the rate must be a number from 1 to 1000");
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection(
        xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) {
        return fail("no X display");
    }
    xcb_connection_t* c = connection.get();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;

    auto resources = reply(xcb_randr_get_screen_resources_current_reply(
        c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources || xcb_randr_get_screen_resources_current_outputs_length(resources.get()) < 1) {
        return fail("the X server has no RandR output");
    }
    const xcb_randr_output_t output =
        xcb_randr_get_screen_resources_current_outputs(resources.get())[0];
    auto outputInfo = reply(xcb_randr_get_output_info_reply(
        c, xcb_randr_get_output_info(c, output, resources->config_timestamp), nullptr));
    if (!outputInfo || outputInfo->crtc == XCB_NONE) {
        return fail("the first output has no CRTC");
    }
    auto crtc = reply(xcb_randr_get_crtc_info_reply(
        c, xcb_randr_get_crtc_info(c, outputInfo->crtc, resources->config_timestamp), nullptr));
    if (!crtc) {
        return fail("the output's CRTC cannot be read");
    }

    // Blanking as a flat panel's reduced-blanking timing has it; the dot clock, in whole hertz,
    // makes dot clock / (total width x total height) the asked rate as closely as it can be.
    xcb_randr_mode_info_t mode{};
    mode.width = crtc->width;
    mode.height = crtc->height;
    mode.hsync_start = static_cast<uint16_t>(crtc->width + 48);
    mode.hsync_end = static_cast<uint16_t>(crtc->width + 80);
    mode.htotal = static_cast<uint16_t>(crtc->width + 160);
    mode.vsync_start = static_cast<uint16_t>(crtc->height + 3);
    mode.vsync_end = static_cast<uint16_t>(crtc->height + 7);
    mode.vtotal = static_cast<uint16_t>(crtc->height + 30);
    const double pixelsPerFrame = double(mode.htotal) * double(mode.vtotal);
    mode.dot_clock = static_cast<uint32_t>(std::llround(hz * pixelsPerFrame));
    const std::string name = std::to_string(crtc->width) + "x" + std::to_string(crtc->height) +
                             "_" + std::string(argv[1]);
    mode.name_len = static_cast<uint16_t>(name.size());

    auto created = reply(xcb_randr_create_mode_reply(
        c, xcb_randr_create_mode(c, root, mode, mode.name_len, name.c_str()), nullptr));
    if (!created) {
        return fail("the X server did not make the mode");
    }
    xcb_randr_add_output_mode(c, output, created->mode);
    auto set = reply(xcb_randr_set_crtc_config_reply(
        c,
        xcb_randr_set_crtc_config(c, outputInfo->crtc, XCB_CURRENT_TIME,
                                  resources->config_timestamp, crtc->x, crtc->y, created->mode,
                                  crtc->rotation, 1, &output),
        nullptr));
    if (!set || set->status != XCB_RANDR_SET_CONFIG_SUCCESS) {
        return fail("the X server did not take the mode");
    }
    std::printf("%.2f\n", double(mode.dot_clock) / pixelsPerFrame);
    std::fflush(stdout);
    // The server drops the mode, and the output goes back to its own, when this connection ends.
    while (!xcb_connection_has_error(c)) {
        pause();
    }
    return 0;
}
