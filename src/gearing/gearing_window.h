#pragma once

// The window "Getriebe": the gearing chart of the live settings with the operating point of the
// latest step, the values the settings dialog holds while it is open as dashed lines, a table of
// each gear's ratio, top speed and engine speed after an up-shift at the limiter, and the
// measured acceleration of the last run and the best of this run of the program. Its size and
// place are kept in the program's own preferences. It takes the keyboard focus only when the user
// gives it: opened, it leaves the main window active.

#include <QWidget>

#include <array>
#include <optional>

#include "gearing/gearing_chart.h"
#include "sim/acceleration_timer.h"
#include "sim/drive_settings.h"
#include "sim/vehicle_state.h"

class QLabel;
class QStatusBar;
class QTableWidget;

namespace zendrov {

class GearingChartView;
class PreferenceWriter;

class GearingWindow final : public QWidget {
  public:
    /// With `preferences` the window's place is written through them, away from the frames;
    /// without, at once.
    explicit GearingWindow(QWidget* parent = nullptr, PreferenceWriter* preferences = nullptr);
    ~GearingWindow() override;

    /// Shows the window where it was last, without taking the focus from the main window.
    void open();

    /// Brings the window up to date with the latest step: `live` the settings in force, `preview`
    /// the settings dialog's fields while it is open. Cheap when nothing changed.
    void follow(const VehicleState& state, const DriveSettings& live,
                const std::optional<DriveSettings>& preview, const AccelerationTimes& times);

    const GearingChart& liveChart() const { return liveChart_; }
    const std::optional<GearingChart>& previewChart() const { return previewChart_; }
    GearingChartView* chartView() const { return chartView_; }
    /// The notes under the chart and the status line, as shown.
    QString notesText() const;
    QString statusText() const;
    QTableWidget* table() const { return table_; }

  protected:
    void hideEvent(QHideEvent* event) override;

  private:
    void showCharts(int engagedGear);
    void fillTable();
    void showTimes(const AccelerationTimes& times);
    void rememberPlace();

    GearingChartView* chartView_ = nullptr;
    QLabel* notes_ = nullptr;
    QTableWidget* table_ = nullptr;
    /// The rows of acceleration times: the last run's and the best of this run of the program.
    static constexpr int kTimesRowCount = 2;
    /// One label a time, "0–100 km/h: 8,13 s", in a grid of a row per run and a column per mark.
    std::array<std::array<QLabel*, kAccelerationMarksKmh.size()>, kTimesRowCount> times_{};
    QStatusBar* status_ = nullptr;
    PreferenceWriter* preferences_ = nullptr;

    std::optional<DriveSettings> liveSettings_;
    std::optional<DriveSettings> previewSettings_;
    int engagedGear_ = -1;
    GearingChart liveChart_;
    std::optional<GearingChart> previewChart_;
    std::optional<AccelerationTimes> shownTimes_;
};

}  // namespace zendrov
