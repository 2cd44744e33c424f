// The floor that scripts/measure-idle sets Zendrov's idle CPU against: a bare Qt widget of the
// drawing surface's size that draws a fresh full frame into itself 60 times a second, on the same
// platform and in the same run. It runs until it is ended by a signal.

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace {

constexpr int kWidth = 566;
constexpr int kHeight = 220;
constexpr std::chrono::nanoseconds kPeriod{16'666'667};

class FloorWidget final : public QWidget {
  public:
    FloorWidget() : frame_(kWidth, kHeight, QImage::Format_RGB32) {
        setFixedSize(kWidth, kHeight);
        setAttribute(Qt::WA_OpaquePaintEvent);
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { nextFrame(); });
        origin_ = Clock::now();
        scheduleNext();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, frame_);
    }

  private:
    using Clock = std::chrono::steady_clock;

    void nextFrame() {
        // A new colour every frame, so that every pixel of every frame is fresh.
        ++frames_;
        frame_.fill(QColor::fromHsv(static_cast<int>(frames_ % 360), 200, 200));
        repaint();
        scheduleNext();
    }

    // Frames on a fixed grid from the start, so that whole-millisecond timers still average to
    // exactly one frame per period.
    void scheduleNext() {
        const Clock::time_point due = origin_ + kPeriod * (frames_ + 1);
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now());
        timer_.start(std::max(wait, std::chrono::milliseconds(0)));
    }

    QImage frame_;
    QTimer timer_;
    Clock::time_point origin_;
    int64_t frames_ = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    FloorWidget widget;
    widget.setWindowTitle(QStringLiteral("Zendrov idle floor"));
    widget.show();
    return QApplication::exec();
}
