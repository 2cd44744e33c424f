// Complete dashboard frames (background, overlay, needles) drawn into the back buffer, with the
// built-in pictures when the program carries them and stand-ins of the same sizes otherwise. The
// benchmark's argument is the device pixel ratio in hundredths: 100 draws at ratio 1, 200 at
// ratio 2 with the pictures drawn for it, as on a screen scaled to 200 %.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

#include "dashboard/dashboard.h"
#include "dashboard/frame_drawing.h"
#include "dashboard_test_support.h"

namespace zendrov {
namespace {

bool hasBuiltInPictures(const Dashboard& dashboard) {
    for (const auto& image : dashboard.images) {
        if (!image) {
            return false;
        }
    }
    return true;
}

// True when the built-in pictures were there.
bool loadPictures(Dashboard& dashboard) {
    loadDashboardImages(dashboard);
    const bool builtIn = hasBuiltInPictures(dashboard);
    if (!builtIn) {
        loadDashboardImages(dashboard, dashboard_testing::allPictures());
    }
    keyGearDiagrams(dashboard);
    return builtIn;
}

double ratioOf(const benchmark::State& state) {
    constexpr double kHundredths = 100.0;
    return static_cast<double>(state.range(0)) / kHundredths;
}

// Revving through the gears: every frame has different read-outs and needle angles. With
// `keepPresented`, each frame is kept as a presenting window keeps the last one it showed,
// sharing the back buffer's pixels until the next frame draws.
void drawFrames(benchmark::State& state, bool keepPresented) {
    DrawingSurface surface;
    initDrawingSurface(surface);
    Dashboard dashboard;
    loadGearFont(dashboard, 96.0);
    state.SetLabel(loadPictures(dashboard) ? "built-in pictures" : "stand-in pictures");
    // As the shell does when the window is on a screen of that ratio.
    useDeviceRatio(surface, dashboard, ratioOf(state));

    VehicleState vehicle;
    QImage presented;
    int frame = 0;
    for (auto _ : state) {
        vehicle.rpm = 1000 + (frame * 37) % 6500;
        vehicle.speedKmh = static_cast<float>((frame * 13) % 3000) / 10.0f;
        vehicle.gear = static_cast<int8_t>(frame / 200 % 7);
        vehicle.nitroReserve = (frame * 3) % 302;
        drawBackground(surface, dashboard, vehicle);
        drawOverlay(surface, dashboard, vehicle);
        drawNeedles(surface, dashboard, vehicle);
        if (keepPresented) {
            presented = surface.backBuffer;
        }
        benchmark::DoNotOptimize(surface.backBuffer.constBits());
        ++frame;
    }
}

void BM_DashboardFrame(benchmark::State& state) {
    drawFrames(state, false);
}
BENCHMARK(BM_DashboardFrame)
    ->Arg(100)
    ->Arg(125)
    ->Arg(150)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMicrosecond);

void BM_DashboardFrameAfterPresent(benchmark::State& state) {
    drawFrames(state, true);
}
BENCHMARK(BM_DashboardFrameAfterPresent)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// Idling: only the engine speed moves, by a few revolutions, as it does between frames at idle.
// Argument 0 draws each frame at once, 1 records it whole and draws only where it can differ from
// the frame before, as the main loop does; the two times side by side give the saving.
void BM_IdleFrame(benchmark::State& state) {
    const bool recorded = state.range(0) == 1;
    DrawingSurface surface;
    initDrawingSurface(surface);
    Dashboard dashboard;
    loadGearFont(dashboard, 96.0);
    state.SetLabel(loadPictures(dashboard) ? "built-in pictures" : "stand-in pictures");
    VehicleState vehicle;
    vehicle.nitroReserve = 301;
    int frame = 0;
    for (auto _ : state) {
        vehicle.rpm = 980 + (frame * 7) % 41;
        if (recorded) {
            beginFrame(surface);
        }
        drawBackground(surface, dashboard, vehicle);
        drawOverlay(surface, dashboard, vehicle);
        drawNeedles(surface, dashboard, vehicle);
        finishFrame(surface);
        benchmark::DoNotOptimize(surface.backBuffer.constBits());
        ++frame;
    }
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Drawing the ten pictures for a screen's ratio, as the first frame on that screen does.
void BM_PicturesForRatio(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(dashboardPicturesAt(ratioOf(state)));
    }
}
BENCHMARK(BM_PicturesForRatio)
    ->Arg(100)
    ->Arg(150)
    ->Arg(200)
    ->Arg(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zendrov

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
