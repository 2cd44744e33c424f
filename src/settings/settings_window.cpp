#include "settings/settings_window.h"

#include <QCloseEvent>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <limits>

#include "app/window/failure_box.h"
#include "settings/field_text.h"

namespace zendrov {
namespace {

constexpr int kClientWidth = 200;
constexpr int kClientHeight = 305;
constexpr char kIconResource[] = ":/pictures/zendrov_icon.png";
constexpr int kSliderPageStep = 2;
constexpr char kSaveFailedText[] = "Die Einstellungen konnten nicht gespeichert werden.";

enum class ControlKind { GroupBox, Label, EditField, Slider, Separator, PushButton };

struct ControlLayout {
    ControlKind kind;
    int left;
    int top;
    int width;
    int height;
    const char* text;  // UTF-8
};

// Client coordinates in pixels, in number order; the number is the index. Row 7 (13 and 14)
// overlaps the lower edge of the group box, and the separator overhangs both sides of the client
// area so that its ends stay out of sight.
constexpr std::array<ControlLayout, kSettingsControlCount> kControls{{
    {ControlKind::GroupBox, 5, 5, 190, 145, "Getriebeübersetzungen"},
    {ControlKind::Label, 15, 25, 70, 15, "1. Gang:"},
    {ControlKind::EditField, 85, 25, 100, 15, ""},
    {ControlKind::Label, 15, 45, 70, 15, "2. Gang:"},
    {ControlKind::EditField, 85, 45, 100, 15, ""},
    {ControlKind::Label, 15, 65, 70, 15, "3. Gang:"},
    {ControlKind::EditField, 85, 65, 100, 15, ""},
    {ControlKind::Label, 15, 85, 70, 15, "4. Gang:"},
    {ControlKind::EditField, 85, 85, 100, 15, ""},
    {ControlKind::Label, 15, 105, 70, 15, "5. Gang:"},
    {ControlKind::EditField, 85, 105, 100, 15, ""},
    {ControlKind::Label, 15, 125, 70, 15, "6. Gang:"},
    {ControlKind::EditField, 85, 125, 100, 15, ""},
    {ControlKind::Label, 15, 145, 70, 15, "Achsgetriebe:"},
    {ControlKind::EditField, 85, 145, 100, 15, ""},
    {ControlKind::Label, 5, 175, 105, 15, "Reifenumfang in mm:"},
    {ControlKind::EditField, 115, 175, 80, 15, ""},
    {ControlKind::Label, 5, 195, 110, 15, "Drehzahlbeg. in U/min:"},
    {ControlKind::EditField, 115, 195, 80, 15, ""},
    {ControlKind::Label, 5, 215, 100, 15, "Nitro Stärke:"},
    {ControlKind::EditField, 115, 215, 80, 15, ""},
    {ControlKind::Label, 5, 238, 55, 15, "Lautstärke:"},
    {ControlKind::Slider, 60, 232, 130, 30, ""},
    {ControlKind::Separator, -5, 265, 210, 4, ""},
    {ControlKind::PushButton, 85, 275, 110, 25, "Speichern"},
    {ControlKind::PushButton, 5, 275, 75, 25, "Abbrechen"},
}};

// Room that a group box's or a button's frame takes from its text on either side.
constexpr int kFramedTextPadding = 8;
// The smallest size the dialog's font is made to fit its controls.
constexpr double kMinimumPointSize = 6.0;
constexpr int kMinimumPixelSize = 8;
constexpr double kPointSizeStep = 0.25;

// Which field holds which parameter.
constexpr std::array<int, kGearCount> kGearRatioFields{2, 4, 6, 8, 10, 12};
constexpr int kAxleRatioField = 14;
constexpr int kTyreField = 16;
constexpr int kRpmLimitField = 18;
constexpr int kNitroField = 20;
constexpr int kVolumeSlider = 22;

bool textsFit(const QFont& font) {
    const QFontMetrics metrics(font);
    for (const ControlLayout& layout : kControls) {
        const int room = layout.kind == ControlKind::Label ? layout.width
                                                           : layout.width - 2 * kFramedTextPadding;
        if (metrics.horizontalAdvance(QString::fromUtf8(layout.text)) > room) {
            return false;
        }
    }
    return true;
}

// The controls have fixed pixel sizes, but desktop fonts differ in width: the labels were laid
// out for a narrow font, and a wider one would cut them off. The system font is kept and only
// made smaller, step by step, until every fixed text fits its control.
QFont fittedFont(QFont font) {
    while (!textsFit(font)) {
        if (font.pointSizeF() > 0) {
            if (font.pointSizeF() - kPointSizeStep < kMinimumPointSize) {
                break;
            }
            font.setPointSizeF(font.pointSizeF() - kPointSizeStep);
        } else {
            if (font.pixelSize() <= kMinimumPixelSize) {
                break;
            }
            font.setPixelSize(font.pixelSize() - 1);
        }
    }
    return font;
}

QWidget* createControl(const ControlLayout& layout, QWidget* parent) {
    const QString text = QString::fromUtf8(layout.text);
    switch (layout.kind) {
        case ControlKind::GroupBox: {
            auto* box = new QGroupBox(text, parent);
            box->setFocusPolicy(Qt::NoFocus);
            return box;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(text, parent);
            label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            label->setFocusPolicy(Qt::NoFocus);
            return label;
        }
        case ControlKind::EditField: {
            auto* field = new QLineEdit(parent);
            // Any text can be typed: no validator, and a limit no one reaches (Qt's default is
            // 32767 characters).
            field->setMaxLength(std::numeric_limits<int>::max());
            field->setFocusPolicy(Qt::StrongFocus);
            return field;
        }
        case ControlKind::Slider: {
            auto* slider = new QSlider(Qt::Horizontal, parent);
            slider->setRange(kSliderMinimum, kSliderMaximum);
            slider->setValue(kSliderMinimum);
            slider->setTickPosition(QSlider::TicksBelow);
            slider->setTickInterval(1);
            // A click beside the handle or Page Up/Down moves a fifth of the range, not all of it.
            slider->setPageStep(kSliderPageStep);
            slider->setFocusPolicy(Qt::StrongFocus);
            return slider;
        }
        case ControlKind::Separator: {
            auto* groove = new QFrame(parent);
            groove->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
            groove->setFocusPolicy(Qt::NoFocus);
            return groove;
        }
        case ControlKind::PushButton: {
            auto* button = new QPushButton(text, parent);
            // No default button: Enter does not press anything in this window.
            button->setAutoDefault(false);
            button->setDefault(false);
            button->setFocusPolicy(Qt::StrongFocus);
            return button;
        }
    }
    return nullptr;
}

}  // namespace

SettingsWindow::SettingsWindow(ControlActivity onControlActivity, CloseRequest onCloseRequest,
                               std::string settingsPath, const Framing& framing)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      onControlActivity_(std::move(onControlActivity)),
      onCloseRequest_(std::move(onCloseRequest)),
      settingsPath_(std::move(settingsPath)) {
    setWindowTitle(QStringLiteral("Einstellungen"));
    if (QFile::exists(QString::fromLatin1(kIconResource))) {
        setWindowIcon(QIcon(QString::fromLatin1(kIconResource)));
    }
    clientArea_ = new QWidget(this);
    clientArea_->setFixedSize(kClientWidth, kClientHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(clientArea_);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (framing) {
        framing(*this);
    }
    setFont(fittedFont(font()));
    createControls();
    layout->activate();
    create();  // the hidden platform window, so that a platform that can tell its frame does
    centreOnPrimaryScreen();
}

SettingsWindow::~SettingsWindow() {
    // Deleting a focused field sends it a focus-out; that is no user activity, and the callbacks
    // must not run while this object is half torn down.
    reportingActivity_ = false;
    for (QWidget*& control : controls_) {
        delete control;
        control = nullptr;
    }
}

void SettingsWindow::createControls() {
    for (int number = 0; number < kSettingsControlCount; ++number) {
        const ControlLayout& layout = kControls[static_cast<std::size_t>(number)];
        QWidget* control = createControl(layout, clientArea_);
        control->setGeometry(layout.left, layout.top, layout.width, layout.height);
        controls_[static_cast<std::size_t>(number)] = control;

        if (auto* field = qobject_cast<QLineEdit*>(control)) {
            connect(field, &QLineEdit::textChanged, this,
                    [this, number] { reportActivity(number); });
            field->installEventFilter(this);
        } else if (auto* slider = qobject_cast<QSlider*>(control)) {
            connect(slider, &QSlider::valueChanged, this,
                    [this, number] { reportActivity(number); });
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            connect(button, &QPushButton::clicked, this,
                    [this, number] { reportActivity(number); });
        }
    }
}

// The outer size is the client size plus the frame, held within the screen, and the window's
// outer top-left corner goes to half the difference, rounded down. Before a window manager has
// framed the window Qt does not know the frame yet; the window is then centred again once the
// frame shows (see centreAgainOnceFramed).
void SettingsWindow::centreOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    centredFrameSize_ = frameGeometry().size();
    const QSize screenSize = screen->geometry().size();
    const int outerWidth = std::min(centredFrameSize_.width(), screenSize.width());
    const int outerHeight = std::min(centredFrameSize_.height(), screenSize.height());
    const QPoint outerTopLeft(screen->geometry().left() + (screenSize.width() - outerWidth) / 2,
                              screen->geometry().top() + (screenSize.height() - outerHeight) / 2);
    // move() places the outer frame of a window that has one, the client area of one that has not.
    move(outerTopLeft);
}

// A window manager may frame the window around its client area without moving it, so the frame
// is looked for both when the window moves and when it is first activated.
void SettingsWindow::centreAgainOnceFramed() {
    if (!recentredForFrame_ && isVisible() && frameGeometry().size() != centredFrameSize_) {
        recentredForFrame_ = true;
        centreOnPrimaryScreen();
    }
}

void SettingsWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    centreAgainOnceFramed();
}

void SettingsWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        centreAgainOnceFramed();
    }
}

QWidget* SettingsWindow::control(int number) const {
    if (number < 0 || number >= kSettingsControlCount) {
        return nullptr;
    }
    return controls_[static_cast<std::size_t>(number)];
}

void SettingsWindow::showSettingsDialog() {
    showNormal();
    raise();
    activateWindow();
    fillFromSettingsFile();
}

void SettingsWindow::hideSettingsDialog() {
    hide();
}

void SettingsWindow::fillFromSettingsFile() {
    const DriveSettings settings = loadDriveSettings(settingsPath_);
    reportingActivity_ = false;
    for (int gear = 0; gear < kGearCount; ++gear) {
        setFieldText(kGearRatioFields[static_cast<std::size_t>(gear)],
                     floatFieldText(settings.gearRatio[static_cast<std::size_t>(gear)]));
    }
    setFieldText(kAxleRatioField, floatFieldText(settings.axleRatio));
    setFieldText(kTyreField, integerFieldText(settings.tyreCircumferenceMm));
    setFieldText(kRpmLimitField, integerFieldText(settings.rpmLimit));
    setFieldText(kNitroField, integerFieldText(settings.nitroStrength));
    static_cast<QSlider*>(control(kVolumeSlider))
        ->setValue(sliderPositionForVolume(settings.volumePercent));
    reportingActivity_ = true;
}

// The file is prepared first: when it cannot be replaced nothing else happens. The live
// parameters change only once the new file is in place, so that they and the file always hold
// the same values; a write that fails (a full disk) leaves both as they were. A failure is told
// to the user, and the window keeps the entries so that they are not lost.
bool SettingsWindow::saveSettingsDialog(DriveSettings& live) {
    SaveFailure failure = SaveFailure::otherError;
    std::optional<SettingsFileWriter> writer = createSettingsFile(settingsPath_, &failure);
    if (!writer) {
        reportSaveFailure(failure);
        return false;
    }
    const DriveSettings edited = settingsFromFields();
    if (!writeDriveSettings(std::move(*writer), edited, &failure)) {
        reportSaveFailure(failure);
        return false;
    }
    live = edited;
    return true;
}

void SettingsWindow::reportSaveFailure(SaveFailure failure) {
    showFailureBox(failureBox_, *this,
                   QString::fromUtf8(kSaveFailedText) + QLatin1Char('\n') +
                       QString::fromStdString(saveFailureReason(failure, settingsPath_)));
}

DriveSettings SettingsWindow::settingsFromFields() const {
    DriveSettings settings;
    for (int gear = 0; gear < kGearCount; ++gear) {
        settings.gearRatio[static_cast<std::size_t>(gear)] =
            readFloatField(fieldText(kGearRatioFields[static_cast<std::size_t>(gear)]));
    }
    settings.axleRatio = readFloatField(fieldText(kAxleRatioField));
    settings.tyreCircumferenceMm = readIntegerField(fieldText(kTyreField));
    settings.rpmLimit = readIntegerField(fieldText(kRpmLimitField));
    settings.nitroStrength = readIntegerField(fieldText(kNitroField));
    settings.volumePercent =
        volumeForSliderPosition(static_cast<const QSlider*>(control(kVolumeSlider))->value());
    return settings;
}

std::string SettingsWindow::fieldText(int number) const {
    return static_cast<const QLineEdit*>(control(number))->text().toStdString();
}

// The start of a long text stays in view, as after typing it from the left.
void SettingsWindow::setFieldText(int number, const std::string& text) {
    auto* field = static_cast<QLineEdit*>(control(number));
    field->setText(QString::fromStdString(text));
    field->setCursorPosition(0);
}

void SettingsWindow::reportActivity(int number) {
    if (reportingActivity_ && onControlActivity_) {
        onControlActivity_(number);
    }
}

// The close box (a close event from the window system) only asks; the shell hides the window
// when it handles the request. A close the program itself asks for, such as
// QApplication::quit() closing every window, goes ahead, so that it is never blocked here.
void SettingsWindow::closeEvent(QCloseEvent* event) {
    if (!event->spontaneous()) {
        event->accept();
        return;
    }
    event->ignore();
    if (onCloseRequest_) {
        onCloseRequest_();
    }
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const auto found = std::find(controls_.begin(), controls_.end(), watched);
        if (found != controls_.end()) {
            reportActivity(static_cast<int>(found - controls_.begin()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace zendrov
