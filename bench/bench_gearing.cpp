// What the "Getriebe" window costs per frame while it is open: following a step whose engine
// speed moved (the chart's kept layer stays, the operating point moves) and repainting the chart;
// and a frame after each keystroke in the settings dialog, which draws the layer again. Drawn at
// the screen's device pixel ratio: QT_SCALE_FACTOR=2 gives ratio 2. Target: at most 0.5 ms per
// frame.

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <optional>

#include "gearing/gearing_chart_view.h"
#include "gearing/gearing_window.h"

namespace zendrov {
namespace {

void runFrames(benchmark::State& state, bool previewChanges) {
    GearingWindow window;
    window.resize(640, 420);
    GearingChartView& view = *window.chartView();
    const double ratio = view.devicePixelRatioF();
    state.counters["ratio"] = ratio;
    QImage target(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(ratio);
    const DriveSettings live = defaultDriveSettings();
    DriveSettings preview = live;
    VehicleState vehicle;
    vehicle.gear = 3;
    vehicle.speedKmh = 80.0f;
    AccelerationTimes times;
    int frame = 0;
    for (auto _ : state) {
        vehicle.rpm = 3000 + frame % 500;
        vehicle.speedKmh = 60.0f + static_cast<float>(frame % 500) / 10.0f;
        if (previewChanges) {
            preview.gearRatio[1] = 1.5f + static_cast<float>(frame % 100) / 100.0f;
        }
        window.follow(vehicle, live,
                      previewChanges ? std::optional<DriveSettings>(preview) : std::nullopt, times);
        view.render(&target);
        ++frame;
    }
}

void BM_GearingFrame(benchmark::State& state) {
    runFrames(state, false);
}
// Every frame as after a keystroke: the preview changed.
void BM_GearingFrameWhileTyping(benchmark::State& state) {
    runFrames(state, true);
}
BENCHMARK(BM_GearingFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GearingFrameWhileTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zendrov

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
