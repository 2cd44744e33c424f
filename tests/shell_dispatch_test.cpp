/*
 * Checks event dispatch case by case. Each table case feeds one event to actOnEvent with a fake
 * dialog that records what it was asked to do. The test then compares whether the loop goes on and
 * the exact order of dialog calls. A last test checks that UiEventQueue hands out events first in,
 * first out.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/event_dispatch.h"
#include "app/ui_event.h"
#include "settings/settings_window.h"

namespace zendrov {
namespace {

// Writes down which dialog operations an event asked for, in order.
class RecordingDialog final : public SettingsDialogOperations {
  public:
    // `saveSucceeds` is what every save returns, so a case can script a failed save and check that
    // the dialog is not hidden afterwards.
    explicit RecordingDialog(bool saveSucceeds) : saveSucceeds_(saveSucceeds) {}

    void showSettingsDialog() override { calls.push_back("show"); }
    void hideSettingsDialog() override { calls.push_back("hide"); }
    bool saveSettingsDialog() override {
        calls.push_back("save");
        return saveSucceeds_;
    }

    // Each operation appends one entry, so comparing the whole vector checks both which calls were
    // made and their order, such as save before hide.
    std::vector<std::string> calls;

  private:
    bool saveSucceeds_;
};

// One row of the dispatch table: the event, the scripted save result, the expected return of
// actOnEvent and the expected dialog calls.
struct DispatchCase {
    const char* name;
    UiEvent event;
    bool saveSucceeds;
    bool loopGoesOn;
    std::vector<std::string> calls;
    // Makes gtest print the case name instead of the raw bytes of the struct when a case fails.
    friend void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }
};

class DispatchTable : public testing::TestWithParam<DispatchCase> {};

TEST_P(DispatchTable, ActsAndDecidesWhetherTheLoopGoesOn) {
    const DispatchCase& c = GetParam();
    RecordingDialog dialog(c.saveSucceeds);
    // A true result means the loop goes on; a false result means this event ends it.
    EXPECT_EQ(actOnEvent(c.event, dialog), c.loopGoesOn);
    EXPECT_EQ(dialog.calls, c.calls);
}

constexpr UiEventKind kClose = UiEventKind::closeRequest;
constexpr UiEventKind kMenu = UiEventKind::menuChoice;
constexpr UiEventKind kControl = UiEventKind::controlActivation;

// The name generator turns each case's `name` into its test name, so every name must be unique and
// made only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Shell, DispatchTable,
    testing::Values(
        DispatchCase{"NothingPendingChangesNothing", {}, true, true, {}},
        DispatchCase{"ClosingTheSettingsWindowOnlyHidesIt",
                     {kClose, kSettingsWindowNumber, 0},
                     true,
                     true,
                     {"hide"}},
        DispatchCase{
            "ClosingTheMainWindowEndsTheLoop", {kClose, kMainWindowNumber, 0}, true, false, {}},
        DispatchCase{"ClosingAnyOtherWindowEndsTheLoop", {kClose, 7, 0}, true, false, {}},
        DispatchCase{"EinstellungenShowsTheDialog",
                     {kMenu, kMainWindowNumber, kSettingsMenuItem},
                     true,
                     true,
                     {"show"}},
        DispatchCase{"BeendenEndsTheLoopWithoutSaving",
                     {kMenu, kMainWindowNumber, kQuitMenuItem},
                     true,
                     false,
                     {}},
        DispatchCase{"AnUnknownMenuItemIsIgnored", {kMenu, kMainWindowNumber, 2}, true, true, {}},
        DispatchCase{"SpeichernSavesThenHides",
                     {kControl, kSettingsWindowNumber, kSaveButton},
                     true,
                     true,
                     {"save", "hide"}},
        DispatchCase{"AFailedSaveKeepsTheDialogOpen",
                     {kControl, kSettingsWindowNumber, kSaveButton},
                     false,
                     true,
                     {"save"}},
        DispatchCase{"AbbrechenHidesWithoutSaving",
                     {kControl, kSettingsWindowNumber, kCancelButton},
                     true,
                     true,
                     {"hide"}},
        DispatchCase{
            "TypingInAFieldChangesNothing", {kControl, kSettingsWindowNumber, 3}, true, true, {}},
        DispatchCase{"AControlNumberCountsWhicheverWindowReportsIt",
                     {kControl, kMainWindowNumber, kCancelButton},
                     true,
                     true,
                     {"hide"}}),
    [](const testing::TestParamInfo<DispatchCase>& info) { return info.param.name; });

// Events pushed in this order (menu, control, close) must come back out in the same order.
TEST(UiEventQueue, HandsOutEventsInTheOrderTheyArose) {
    UiEventQueue queue;
    queue.push({kMenu, kMainWindowNumber, kSettingsMenuItem});
    queue.push({kControl, kSettingsWindowNumber, kSaveButton});
    queue.push({kClose, kMainWindowNumber, 0});

    EXPECT_EQ(queue.take().kind, kMenu);
    EXPECT_EQ(queue.take().item, kSaveButton);
    EXPECT_EQ(queue.take().kind, kClose);
    // A fourth take on the now-empty queue returns an event of kind none rather than failing, and
    // the queue then reports empty.
    EXPECT_EQ(queue.take().kind, UiEventKind::none);
    EXPECT_TRUE(queue.empty());
}

}  // namespace
}  // namespace zendrov
