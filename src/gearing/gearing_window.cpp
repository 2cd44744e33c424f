/*
 * Builds the window from the chart view, a hidden notes label, a fixed-height table and a grid of
 * acceleration times over a status bar. follow is meant to be called each step: it compares the
 * settings, preview, engaged gear and times with those last shown and rebuilds only the parts that
 * changed, while the operating point goes to the view every time. The window's geometry is
 * restored in the constructor and saved on hide and, while visible, on destruction.
 */
#include "gearing/gearing_window.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <string>

#include "gearing/gearing_chart_view.h"
#include "settings/preference_writer.h"
#include "settings/program_preferences.h"

namespace zendrov {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 420;
constexpr char kGeometryKey[] = "getriebe/geometry";
// Room above and below a table row's text, pixels.
constexpr int kRowPadding = 6;
// Room between the columns of acceleration times, pixels.
constexpr int kTimesColumnGap = 18;

// kRowCount, the last enumerator, is the number of rows and sizes both the table and its height.
enum TableRow { kRatioRow, kTopSpeedRow, kAfterUpShiftRow, kRowCount };

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

QString markName(std::size_t mark) {
    return QStringLiteral("0–%1 km/h").arg(static_cast<int>(kAccelerationMarksKmh[mark]));
}

// A run with no time for a mark shows a dash; otherwise its steps are turned into seconds with two
// decimals.
QString stepsText(const std::optional<int64_t>& steps) {
    return steps ? text(germanNumber(secondsOfSteps(*steps), 2) + " s") : QStringLiteral("–");
}

QString markText(std::size_t mark, const std::optional<int64_t>& steps) {
    return QStringLiteral("%1: %2").arg(markName(mark), stepsText(steps));
}

// Lets follow skip relabelling all the time labels when neither row changed.
bool sameTimes(const AccelerationTimes& a, const AccelerationTimes& b) {
    return a.last == b.last && a.best == b.best;
}

}  // namespace

GearingWindow::GearingWindow(QWidget* parent, PreferenceWriter* preferences)
    : QWidget(parent, Qt::Window), preferences_(preferences) {
    setWindowTitle(QStringLiteral("Getriebe"));
    // Opened from the main window's menu, it must leave that window active: the keys act only
    // while it or the main window is.
    setAttribute(Qt::WA_ShowWithoutActivating);

    chartView_ = new GearingChartView(this);
    notes_ = new QLabel(this);
    notes_->setWordWrap(true);
    notes_->setStyleSheet(QStringLiteral("color: #a01e14"));
    notes_->hide();

    // Every cell gets an item just below and keeps it, so fillTable can call item() on any cell
    // and only change its text.
    table_ = new QTableWidget(kRowCount, kGearCount, this);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setVerticalHeaderLabels({QStringLiteral("Übersetzung"), QStringLiteral("Höchstgeschw."),
                                     QStringLiteral("Nach dem Hochschalten")});
    QStringList gears;
    for (int gear = 1; gear <= kGearCount; ++gear) {
        gears << QStringLiteral("%1. Gang").arg(gear);
    }
    table_->setHorizontalHeaderLabels(gears);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    const int rowHeight = table_->fontMetrics().height() + kRowPadding;
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setDefaultSectionSize(rowHeight);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (int row = 0; row < kRowCount; ++row) {
        for (int column = 0; column < kGearCount; ++column) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            table_->setItem(row, column, item);
        }
    }
    // Header plus all rows plus both frame edges, e.g. 25 + 3 × 22 + 2 × 1 = 93 pixels, so that
    // with the scroll bars off every row shows and no space is left over.
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + kRowCount * rowHeight +
                           2 * table_->frameWidth());

    // The two rows of times in a grid, so that each mark's times stand one above the other in any
    // font.
    auto* acceleration = new QWidget(this);
    auto* grid = new QGridLayout(acceleration);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(kTimesColumnGap);
    const QString rowTitles[kTimesRowCount] = {QStringLiteral("Letzter Lauf:"),
                                               QStringLiteral("Bestzeiten:")};
    for (int row = 0; row < kTimesRowCount; ++row) {
        grid->addWidget(new QLabel(rowTitles[row], acceleration), row, 0);
        for (std::size_t mark = 0; mark < kAccelerationMarksKmh.size(); ++mark) {
            times_[static_cast<std::size_t>(row)][mark] = new QLabel(acceleration);
            grid->addWidget(times_[static_cast<std::size_t>(row)][mark], row,
                            static_cast<int>(mark) + 1);
        }
    }
    // The stretch sits in the column after the last mark, so the times keep to the left instead of
    // spreading over the width.
    grid->setColumnStretch(static_cast<int>(kAccelerationMarksKmh.size()) + 1, 1);
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    // Stretch factor 1: the chart takes all spare height; the other widgets keep their own size.
    layout->addWidget(chartView_, 1);
    layout->addWidget(notes_);
    layout->addWidget(table_);
    layout->addWidget(acceleration);
    layout->addWidget(status_);

    // The default size comes first so that it stays when no saved geometry is found or the stored
    // bytes are not valid geometry.
    resize(kWidth, kHeight);
    restoreGeometry(programPreferences()->value(QLatin1String(kGeometryKey)).toByteArray());
    // Fills every label with a dash and the status line with the hint, and sets shownTimes_, so
    // that the first follow only relabels when a time exists.
    showTimes(AccelerationTimes{});
}

// A visible window has not been hidden yet and so has not saved its place through hideEvent.
GearingWindow::~GearingWindow() {
    if (isVisible()) {
        rememberPlace();
    }
}

void GearingWindow::open() {
    show();
    raise();
}

void GearingWindow::hideEvent(QHideEvent* event) {
    rememberPlace();
    QWidget::hideEvent(event);
}

// With a writer the value is queued and written on its thread; without one a QSettings writes it
// here and now.
void GearingWindow::rememberPlace() {
    if (preferences_ != nullptr) {
        preferences_->write(QLatin1String(kGeometryKey), saveGeometry());
    } else {
        programPreferences()->setValue(QLatin1String(kGeometryKey), saveGeometry());
    }
}

void GearingWindow::follow(const VehicleState& state, const DriveSettings& live,
                           const std::optional<DriveSettings>& preview,
                           const AccelerationTimes& times) {
    // liveSettings_ is empty until the first call, so the first follow always builds the chart and
    // fills the table.
    const bool liveChanged = !liveSettings_ || !(*liveSettings_ == live);
    // Opening or closing the settings dialog counts as a change, as does any differing field while
    // it is open.
    const bool previewChanged = previewSettings_ != preview;
    if (liveChanged) {
        liveSettings_ = live;
        liveChart_ = gearingChart(live);
        fillTable();
    }
    if (previewChanged) {
        previewSettings_ = preview;
        // Cleared first, so a closed dialog leaves no dashed lines behind.
        previewChart_.reset();
        if (preview) {
            previewChart_ = gearingChart(*preview);
        }
    }
    // engagedGear_ starts at -1, so the first follow shows the charts even when both settings
    // comparisons say unchanged.
    if (liveChanged || previewChanged || engagedGear_ != state.gear) {
        showCharts(state.gear);
    }
    // Sent every step; the view itself drops a point that did not move.
    chartView_->setOperatingPoint(state.speedKmh, state.rpm);
    if (!shownTimes_ || !sameTimes(*shownTimes_, times)) {
        showTimes(times);
    }
}

void GearingWindow::showCharts(int engagedGear) {
    engagedGear_ = engagedGear;
    // Notes of the live chart first, then the preview's marked as such; the label is hidden when
    // there are none so it takes no room.
    chartView_->setCharts(liveChart_, previewChart_, engagedGear);
    QStringList notes;
    for (const std::string& note : liveChart_.notes) {
        notes << text(note);
    }
    if (previewChart_) {
        for (const std::string& note : previewChart_->notes) {
            notes << QStringLiteral("Vorschau: ") + text(note);
        }
    }
    notes_->setText(notes.join(QLatin1Char('\n')));
    notes_->setVisible(!notes.isEmpty());
}

void GearingWindow::fillTable() {
    // Every cell is reset first, so a gear with no line in the chart shows dashes rather than
    // values from earlier settings.
    for (int column = 0; column < kGearCount; ++column) {
        const int gear = column + 1;
        table_->item(kRatioRow, column)
            ->setText(text(germanNumber(gearRatioOf(*liveSettings_, gear), 2)));
        table_->item(kTopSpeedRow, column)->setText(QStringLiteral("–"));
        table_->item(kAfterUpShiftRow, column)->setText(QStringLiteral("–"));
    }
    for (const GearLine& line : liveChart_.lines) {
        // Gears count from 1, columns from 0.
        const int column = line.gear - 1;
        table_->item(kTopSpeedRow, column)
            ->setText(text(germanNumber(line.topSpeedKmh, 1) + " km/h"));
        // A line without an engine speed after the up-shift keeps the dash set above.
        if (line.rpmAfterUpShift) {
            table_->item(kAfterUpShiftRow, column)
                ->setText(text(std::to_string(*line.rpmAfterUpShift) + " U/min"));
        }
    }
}

void GearingWindow::showTimes(const AccelerationTimes& times) {
    shownTimes_ = times;
    // In the order of the grid's row titles: last run first, then best.
    const MarkSteps* rows[kTimesRowCount] = {&times.last, &times.best};
    for (int row = 0; row < kTimesRowCount; ++row) {
        for (std::size_t mark = 0; mark < kAccelerationMarksKmh.size(); ++mark) {
            times_[static_cast<std::size_t>(row)][mark]->setText(
                markText(mark, (*rows[row])[mark]));
        }
    }
    // The status line uses the best time of mark index 1, which its text names 0–100 km/h.
    const std::optional<int64_t>& best100 = times.best[1];
    status_->showMessage(
        best100 ? QStringLiteral("Beste Zeit 0–100 km/h: %1").arg(stepsText(best100))
                : QStringLiteral("Noch keine Zeit 0–100 km/h: aus dem Stand mit W anfahren"));
}

QString GearingWindow::notesText() const {
    return notes_->text();
}

QString GearingWindow::statusText() const {
    return status_->currentMessage();
}

}  // namespace zendrov
