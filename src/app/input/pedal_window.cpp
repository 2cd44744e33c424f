/*
 * Builds a separate top-level window over a LearnedPedals it does not own: a list of the connected
 * joysticks, one bar per pedal and learn and reset buttons. All state lives in LearnedPedals, and
 * the window only reads it and forwards clicks. showEvent turns watching on and starts a 16 ms
 * timer. Each tick calls refresh, which reads the pedal positions, rebuilds the joystick list only
 * when the names changed, and enables the learn buttons only while no pedal is being learned.
 * hideEvent stops the timer, cancels any learning and turns watching off, so nothing is read or
 * learned while the window is hidden.
 */
#include "app/input/pedal_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/input/learned_pedals.h"
#include "sim/number_conversion.h"

namespace zendrov {
namespace {

// At 16 ms the window refreshes about 62 times a second, and only while it is shown.
constexpr int kRefreshMilliseconds = 16;
/// The bars count in thousandths of the travel.
constexpr int kBarSteps = 1000;
// With a fixed height the list keeps its size however many devices it holds.
constexpr int kListHeight = 80;

const QString kTitle = QStringLiteral("Pedale");
const QString kThrottlePrompt = QStringLiteral("Gaspedal ganz durchtreten und loslassen");
const QString kBrakePrompt = QStringLiteral("Bremspedal ganz durchtreten und loslassen");
const QString kNoJoystick = QStringLiteral("Kein Lenkrad und kein Gamepad angeschlossen.");

// Text of the prompt when no pedal is being learned. Once at least one pedal is learned it gives
// the state of each; before that, one sentence says none is.
QString stateText(const LearnedPedals& pedals) {
    if (pedals.learned(Pedal::throttle) || pedals.learned(Pedal::brake)) {
        return QStringLiteral("Gaspedal: %1, Bremspedal: %2")
            .arg(pedals.learned(Pedal::throttle) ? QStringLiteral("gelernt")
                                                 : QStringLiteral("nicht gelernt"),
                 pedals.learned(Pedal::brake) ? QStringLiteral("gelernt")
                                              : QStringLiteral("nicht gelernt"));
    }
    return QStringLiteral("Noch kein Pedal gelernt.");
}

// Scales travel onto the bar range 0..kBarSteps: a travel of 0.25 gives 250.0 before it is
// converted to an int.
int barValue(float travel) {
    return roundToInt32(static_cast<double>(travel) * kBarSteps);
}

}  // namespace

PedalWindow::PedalWindow(LearnedPedals& pedals, QWidget* parent)
    : QWidget(parent, Qt::Window), pedals_(pedals) {
    setWindowTitle(kTitle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Angeschlossene Geräte:"), this));
    joysticks_ = new QListWidget(this);
    joysticks_->setSelectionMode(QAbstractItemView::NoSelection);
    joysticks_->setFixedHeight(kListHeight);
    layout->addWidget(joysticks_);

    auto* grid = new QGridLayout;
    // Puts the label in column 0, the bar in column 1 and the button in column 2. The bar and
    // button are written through references into the member pointers, so those members are set
    // before the connections below use them.
    const auto addRow = [this, grid](int row, const QString& name, const QString& button,
                                     QProgressBar*& bar, QPushButton*& learn) {
        grid->addWidget(new QLabel(name, this), row, 0);
        bar = new QProgressBar(this);
        bar->setRange(0, kBarSteps);
        bar->setTextVisible(false);
        grid->addWidget(bar, row, 1);
        learn = new QPushButton(button, this);
        grid->addWidget(learn, row, 2);
    };
    addRow(0, QStringLiteral("Gas"), QStringLiteral("&Gaspedal lernen"), throttleBar_,
           learnThrottle_);
    addRow(1, QStringLiteral("Bremse"), QStringLiteral("&Bremspedal lernen"), brakeBar_,
           learnBrake_);
    layout->addLayout(grid);

    prompt_ = new QLabel(this);
    prompt_->setWordWrap(true);
    layout->addWidget(prompt_);
    reset_ = new QPushButton(QStringLiteral("&Zurücksetzen"), this);
    layout->addWidget(reset_, 0, Qt::AlignRight);

    connect(learnThrottle_, &QPushButton::clicked, this, [this] { learn(Pedal::throttle); });
    connect(learnBrake_, &QPushButton::clicked, this, [this] { learn(Pedal::brake); });
    // Forgets the learned pedals and refreshes at once, so the prompt changes without waiting for
    // a timer tick.
    connect(reset_, &QPushButton::clicked, this, [this] {
        pedals_.forget();
        refresh();
    });
    // Created stopped; only showEvent starts it.
    timer_ = new QTimer(this);
    timer_->setInterval(kRefreshMilliseconds);
    connect(timer_, &QTimer::timeout, this, &PedalWindow::refresh);
}

// Raising and activating brings a window that is already open but hidden behind others to the
// front with the focus.
void PedalWindow::open() {
    show();
    raise();
    activateWindow();
}

void PedalWindow::refresh() {
    const PedalPositions positions = pedals_.read();
    throttleBar_->setValue(barValue(positions.throttle));
    brakeBar_->setValue(barValue(positions.brake));

    QStringList names;
    for (const JoystickEntry& joystick : pedals_.joysticks()) {
        names.append(QString::fromStdString(joystick.name));
    }
    // Shows the message in the list when no device is connected, so the list is never blank.
    if (names.isEmpty()) {
        names.append(kNoJoystick);
    }
    QStringList shown;
    for (int row = 0; row < joysticks_->count(); ++row) {
        shown.append(joysticks_->item(row)->text());
    }
    // Rebuilds the list only when the names differ, not on every tick.
    if (shown != names) {
        joysticks_->clear();
        joysticks_->addItems(names);
    }

    // While a pedal is being learned both buttons stay disabled, so no second learning can start;
    // the prompt names the pedal to press.
    const std::optional<Pedal> learning = pedals_.learning();
    learnThrottle_->setEnabled(!learning);
    learnBrake_->setEnabled(!learning);
    if (learning) {
        prompt_->setText(*learning == Pedal::throttle ? kThrottlePrompt : kBrakePrompt);
    } else {
        prompt_->setText(stateText(pedals_));
    }
}

// The immediate refresh fills the bars and the list without waiting for the first tick.
void PedalWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    pedals_.setWatching(true);
    timer_->start();
    refresh();
}

void PedalWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    timer_->stop();
    // Cancels a learning under way, so closing the window never leaves a pedal half learned in the
    // background.
    pedals_.stopLearning();
    pedals_.setWatching(false);
}

void PedalWindow::learn(Pedal pedal) {
    pedals_.startLearning(pedal);
    // Refreshes now so the buttons turn off and the prompt changes at the click.
    refresh();
}

}  // namespace zendrov
