#pragma once

// "Extras" > "Pedale...": the joysticks SDL sees, a live bar per pedal, and the buttons that
// learn the throttle and the brake pedal or forget them. While it is shown it reads the pedals
// about sixty times a second; hidden, it costs nothing.

#include <QWidget>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;

namespace zendrov {

class LearnedPedals;
enum class Pedal;

class PedalWindow final : public QWidget {
  public:
    explicit PedalWindow(LearnedPedals& pedals, QWidget* parent = nullptr);

    /// Shows the window and raises it.
    void open();
    /// Reads the pedals once and shows what was read; the window's timer calls it.
    void refresh();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void learn(Pedal pedal);

    LearnedPedals& pedals_;
    QListWidget* joysticks_ = nullptr;
    QProgressBar* throttleBar_ = nullptr;
    QProgressBar* brakeBar_ = nullptr;
    QPushButton* learnThrottle_ = nullptr;
    QPushButton* learnBrake_ = nullptr;
    QPushButton* reset_ = nullptr;
    QLabel* prompt_ = nullptr;
    QTimer* timer_ = nullptr;
};

}  // namespace zendrov
