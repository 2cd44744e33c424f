#pragma once

// The settings dialog, window number 1: a modeless window with 26 numbered controls that shows
// what the settings file holds and, on "Speichern", puts the edited values into the live
// parameters and the file. Every control activity and the close box are reported through the
// callbacks; the shell decides what they do.

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "settings/settings_file.h"
#include "sim/drive_settings.h"

namespace zendrov {

inline constexpr int kSaveButton = 24;
inline constexpr int kCancelButton = 25;
inline constexpr int kSettingsControlCount = 26;

class SettingsWindow : public QWidget {
    Q_OBJECT

  public:
    /// Called with a control's number for every click, text change, focus change or slider move.
    using ControlActivity = std::function<void(int control)>;
    /// Called when the user asks to close the window; the window itself stays open.
    using CloseRequest = std::function<void()>;

    /// Gives the window its frame before it is first created; by default a title and a close
    /// button, asked of the window system.
    using Framing = std::function<void(QWidget& window)>;

    /// Builds the window hidden, centred on the primary screen, with its controls in number order.
    SettingsWindow(ControlActivity onControlActivity, CloseRequest onCloseRequest,
                   std::string settingsPath = kSettingsFileName, const Framing& framing = {});
    ~SettingsWindow() override;

    /// Shows and activates the window, then fills it from the settings file.
    void showSettingsDialog();
    /// Hides the window; nothing is saved.
    void hideSettingsDialog();
    /// Replaces the settings file and `live` with the fields' values; false when the file could
    /// not be replaced, in which case neither changes and a "Fehler" box tells the user why.
    bool saveSettingsDialog(DriveSettings& live);

    /// The values the fields and the slider hold now, read by the same rules "Speichern" uses.
    DriveSettings settingsFromFields() const;

    /// Control number 0 to 25, for tests that click and type as a user would.
    QWidget* control(int number) const;
    /// The box that reports a failed save; null until a save has failed.
    QMessageBox* saveFailureBox() const { return failureBox_.data(); }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void createControls();
    void centreOnPrimaryScreen();
    void centreAgainOnceFramed();
    void reportSaveFailure(SaveFailure failure);
    void fillFromSettingsFile();
    std::string fieldText(int number) const;
    void setFieldText(int number, const std::string& text);
    void reportActivity(int number);

    ControlActivity onControlActivity_;
    CloseRequest onCloseRequest_;
    std::string settingsPath_;
    /// The controls' parent, of the fixed client size; a frame the window draws itself lies
    /// round it.
    QWidget* clientArea_ = nullptr;
    std::array<QWidget*, kSettingsControlCount> controls_{};
    /// Off while the fill sets texts and while the window is torn down: those are not the user's.
    bool reportingActivity_ = true;
    /// The outer size the window was centred for. A window manager tells the frame only once the
    /// window is first shown, so the first move that shows a different frame centres the window
    /// again; later moves are the user's.
    QSize centredFrameSize_;
    bool recentredForFrame_ = false;
    QPointer<QMessageBox> failureBox_;
};

}  // namespace zendrov
