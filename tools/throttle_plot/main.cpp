// throttle_plot OUTPUT.png: draws the engine speed a steady throttle position settles at, in
// neutral and in third gear, with the default drive settings, for the README. Each position is
// driven for 20 s from idle (third: from 30 km/h) and the settled speed is the mean of the last
// 2 s; the idle draws are fixed, so the picture is the same on every run.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <cstdio>
#include <vector>

#include "sim/drivetrain.h"
#include "sim/simulation_constants.h"

namespace {

using namespace zendrov;

// Reports a successful read with every key released, so only the pedal positions passed to
// applyControls drive the car.
class NoKeys final : public KeyboardDevice {
  public:
    bool read(KeySnapshot& held) override {
        held.reset();
        return true;
    }
};

/// Every draw in the middle of its range.
class MiddleRandom final : public RandomSource {
  public:
    // Fixed midpoint answers make every run take the same path, so the picture is reproducible.
    int32_t randomInt(int32_t n) override { return n / 2; }
};

// Audio cues are accepted and dropped, because the plot needs no sound.
class NoCues final : public AudioCueSink {
  public:
    void onAudioCue(AudioCue) override {}
};

constexpr int kSteps = 20 * SimulationConstants::stepsPerSecond;
constexpr int kSettledSteps = 2 * SimulationConstants::stepsPerSecond;

// A fresh state for each call, so no point on a curve inherits anything from the previous throttle
// position.
double settledRpm(float position, int gear, float startKmh, int32_t startRpm) {
    const DriveSettings settings = defaultDriveSettings();
    VehicleState state;
    state.gear = static_cast<int8_t>(gear);
    state.rpm = startRpm;
    state.speedKmh = startKmh;
    NoKeys device;
    KeyboardInput keyboard{.device = &device};
    MiddleRandom random;
    NoCues cues;
    double sum = 0.0;
    for (int step = 0; step < kSteps; ++step) {
        selectActiveRatio(state, settings);
        updateRoadSpeed(state, settings);
        // The throttle is held at `position` for the whole run and the second pedal value stays at
        // 0.
        applyControls(state, settings, keyboard, PedalPositions{position, 0.0f}, random, cues);
        applyStallRule(state);
        // Only the final two seconds are summed, so the result is the mean rpm over the last
        // kSettledSteps steps.
        if (step >= kSteps - kSettledSteps) {
            sum += state.rpm;
        }
    }
    return sum / kSettledSteps;
}

constexpr int kWidth = 720;
constexpr int kHeight = 420;
constexpr int kLeft = 70;
constexpr int kRight = 20;
constexpr int kTop = 20;
constexpr int kBottom = 50;
constexpr double kTopRpm = 8000.0;
constexpr int kPoints = 101;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: throttle_plot OUTPUT.png\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double plotWidth = kWidth - kLeft - kRight;
    const double plotHeight = kHeight - kTop - kBottom;
    // Maps throttle 0..1 across the plot's inner width, from 70 px to 700 px.
    const auto x = [&](double position) { return kLeft + position * plotWidth; };
    // Inverted because image y grows downward: rpm 0 lands on the bottom edge (370 px) and 4000
    // rpm on 20 + 0.5 × 350 = 195 px.
    const auto y = [&](double rpm) { return kTop + (1.0 - rpm / kTopRpm) * plotHeight; };

    painter.setPen(QColor(220, 220, 220));
    for (int rpm = 0; rpm <= 8000; rpm += 1000) {
        painter.drawLine(QPointF(x(0), y(rpm)), QPointF(x(1), y(rpm)));
    }
    for (int tenth = 0; tenth <= 10; ++tenth) {
        painter.drawLine(QPointF(x(tenth / 10.0), y(0)), QPointF(x(tenth / 10.0), y(kTopRpm)));
    }
    painter.setPen(Qt::black);
    for (int rpm = 0; rpm <= 8000; rpm += 1000) {
        painter.drawText(QRectF(0, y(rpm) - 8, kLeft - 8, 16), Qt::AlignRight | Qt::AlignVCenter,
                         QString::number(rpm));
    }
    // Axis labels go on every second grid line, 0, 0.2 … 1.0, to keep them from crowding.
    for (int tenth = 0; tenth <= 10; tenth += 2) {
        painter.drawText(QRectF(x(tenth / 10.0) - 30, y(0) + 4, 60, 16), Qt::AlignCenter,
                         QString::number(tenth / 10.0));
    }
    painter.drawText(QRectF(kLeft, kHeight - 22, plotWidth, 18), Qt::AlignCenter,
                     QStringLiteral("throttle position; up: settled engine speed, rpm"));

    struct Curve {
        const char* name;
        int gear;
        float startKmh;
        int32_t startRpm;
        QColor colour;
    };
    // Third gear starts at 30 km/h and 1488 rpm rather than from standstill; neutral starts from
    // 1000 rpm.
    const std::vector<Curve> curves = {{"neutral", 0, 0.0f, 1000, QColor(30, 90, 200)},
                                       {"third gear", 3, 30.0f, 1488, QColor(210, 80, 30)}};
    for (std::size_t c = 0; c < curves.size(); ++c) {
        const Curve& curve = curves[c];
        QPainterPath path;
        for (int i = 0; i < kPoints; ++i) {
            // 101 points give throttle steps of 0.01, from 0 to 1 inclusive.
            const double position = i / static_cast<double>(kPoints - 1);
            const double rpm = settledRpm(static_cast<float>(position), curve.gear, curve.startKmh,
                                          curve.startRpm);
            const QPointF point(x(position), y(rpm));
            if (i == 0) {
                path.moveTo(point);
            } else {
                path.lineTo(point);
            }
        }
        // Third gear is drawn thinner over neutral, where the two coincide.
        painter.setPen(QPen(curve.colour, c == 0 ? 5.0 : 2.0));
        painter.drawPath(path);
        painter.drawText(QPointF(kLeft + 12, kTop + 18 + 18 * static_cast<double>(c)),
                         QString::fromUtf8(curve.name));
    }
    painter.end();
    // The exit status is 0 only when the PNG was written; a bad argument count returns 2 earlier.
    return image.save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
