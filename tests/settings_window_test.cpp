/*
 * Tests the settings dialog through real Qt input events, with the test standing in for the shell
 * that owns the window. A single QApplication is created for the whole program under a German
 * locale, and each test builds a fresh SettingsWindow. The window's activity callback appends
 * control numbers to `activities_`, and its close-request callback counts into `closeRequests_`.
 * The helpers type, click and send close events, then call saveSettingsDialog and
 * hideSettingsDialog the way the shell would. The tests then check the fields, the bytes of the
 * settings file and `live_`, covering layout, filling, saving, failed saves, cancel and close,
 * keyboard handling and activity reports.
 */
#include "settings/settings_window.h"

#include <QtTest/qtestspontaneevent.h>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "settings_test_support.h"

namespace zendrov {
namespace {

namespace fs = std::filesystem;

// One application for the whole test program, under a German locale whose decimal comma the
// dialog must not pick up.
void ensureApplication() {
    // Every test's SetUp calls this, but Qt allows only one QApplication per process, so later
    // calls return here.
    if (QApplication::instance() != nullptr) {
        return;
    }
    // The locale is set before the application is constructed so that it starts under the German
    // locale. Case gear_comma relies on it: "3,5" must still save as 3.000000.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // These are static because QApplication keeps using argc and argv for as long as it exists.
    static int argc = 1;
    static char name[] = "settings_window_test";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);  // lives until the process ends
}

using Activities = std::vector<int>;

// The dialog in a fresh directory, with the shell's part played by the test: it records what the
// callbacks report and calls save and hide the way the shell does for controls 24 and 25.
class SettingsWindowTest : public SettingsDirectory {
  protected:
    // The base SetUp runs first because it creates the temporary directory and `path_`, which the
    // window constructor takes. The application must exist before any widget is built.
    void SetUp() override {
        SettingsDirectory::SetUp();
        ensureApplication();
        // The first callback receives the number of each control the user touches. The second is
        // called when the window asks to be closed.
        window_ = std::make_unique<SettingsWindow>(
            [this](int control) { activities_.push_back(control); }, [this] { ++closeRequests_; },
            path_.string());
    }
    // The widgets are destroyed before the base class removes the directory the window was given.
    void TearDown() override {
        window_.reset();
        SettingsDirectory::TearDown();
    }

    // The menu item "Einstellungen".
    void open() {
        // Showing fills the fields from the file. The activity list is cleared afterwards so that
        // window activation does not count as user activity in the tests.
        window_->showSettingsDialog();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
        activities_.clear();
    }

    // This yields null when the numbered control is not a line edit. The fields sit at even
    // numbers 2 to 20, and the slider is control 22.
    QLineEdit* field(int number) { return qobject_cast<QLineEdit*>(window_->control(number)); }
    QSlider* slider() { return qobject_cast<QSlider*>(window_->control(22)); }
    QPushButton* button(int number) { return qobject_cast<QPushButton*>(window_->control(number)); }

    std::string fieldText(int number) { return field(number)->text().toStdString(); }

    // Clicks into the field, selects what it holds and types over it.
    void typeInto(int number, const QString& text) {
        QLineEdit* target = field(number);
        // Ctrl+A selects the whole text, so the first typed character replaces it.
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        // When there is nothing to type, the selection is deleted so that the field ends up empty
        // instead of keeping its old text.
        if (text.isEmpty()) {
            QTest::keyClick(target, Qt::Key_Delete);
        }
        for (const QChar c : text) {
            // keyClick takes only an ASCII char. For any other character, an event is built from
            // its upper-case key code plus the text, so ä becomes key Ä with text "ä".
            if (c.unicode() < 0x80) {
                QTest::keyClick(target, c.toLatin1());
            } else {  // a key of a German keyboard, such as ä
                QTest::sendKeyEvent(QTest::Click, target, Qt::Key(c.toUpper().unicode()),
                                    QString(c), Qt::NoModifier);
            }
        }
    }

    // Clicks "Speichern"; the shell then saves, and hides the window when the save worked.
    bool clickSave() {
        // The list is cleared so that back() is the button's own report and not earlier focus
        // traffic.
        activities_.clear();
        QTest::mouseClick(button(kSaveButton), Qt::LeftButton);
        EXPECT_EQ(activities_.back(), kSaveButton);
        // The save writes the file and, on success, updates `live_`. Hiding only after success
        // matches FailedSave, where the window must stay visible.
        const bool saved = window_->saveSettingsDialog(live_);
        if (saved) {
            window_->hideSettingsDialog();
        }
        return saved;
    }

    // Clicks "Abbrechen"; the shell hides.
    void clickCancel() {
        activities_.clear();
        QTest::mouseClick(button(kCancelButton), Qt::LeftButton);
        EXPECT_EQ(activities_.back(), kCancelButton);
        window_->hideSettingsDialog();
    }

    // The window system's close request, as from the close box or Alt+F4.
    void clickCloseBox() {
        // Marking the event spontaneous makes it look as if it came from the window system. This
        // lets the window tell it apart from close() called by the program.
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        QApplication::instance()->notify(window_.get(), &close);
    }

    int focusedControl() {
        // Scans every control for the focus widget. The result is -1 when focus lies outside the
        // dialog's controls.
        for (int number = 0; number < kSettingsControlCount; ++number) {
            if (window_->control(number) == QApplication::focusWidget()) {
                return number;
            }
        }
        return -1;
    }

    std::unique_ptr<SettingsWindow> window_;
    // Tests compare this against DriveSettings{} to prove a failed or cancelled save left it
    // untouched.
    DriveSettings live_;  // all zero, as the shell's record before start-up loads it
    Activities activities_;
    int closeRequests_ = 0;
};

// --- The window ------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, StartsHiddenCentredAndFixedInSize) {
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(window_->parentWidget(), nullptr);
    // Equal minimum and maximum sizes fix the window at 200 by 305.
    EXPECT_EQ(window_->minimumSize(), QSize(200, 305));
    EXPECT_EQ(window_->maximumSize(), QSize(200, 305));
    const Qt::WindowFlags flags = window_->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowSystemMenuHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));

    open();
    EXPECT_EQ(window_->windowModality(), Qt::NonModal);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    const QRect outer = window_->frameGeometry();
    // The frame must be centred on the primary screen using integer division. For example, a
    // 1920-pixel-wide screen and a 210-pixel frame give a left edge of 855.
    EXPECT_EQ(outer.left(), (screen.width() - outer.width()) / 2);
    EXPECT_EQ(outer.top(), (screen.height() - outer.height()) / 2);
}

// The controls have fixed pixel sizes; whatever the desktop font, no fixed text is cut off.
TEST_F(SettingsWindowTest, FixedTextsFitTheirControls) {
    // Counts labels, group boxes and buttons. Every other kind of control only gets the font
    // check.
    int texts = 0;
    for (int number = 0; number < kSettingsControlCount; ++number) {
        QWidget* control = window_->control(number);
        SCOPED_TRACE(number);
        const QFontMetrics metrics(control->font());
        if (auto* label = qobject_cast<QLabel*>(control)) {
            EXPECT_LE(metrics.horizontalAdvance(label->text()), control->width());
            ++texts;
        } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
            // Group box titles and button texts must be strictly narrower than the control, while
            // a label may fill its width exactly.
            EXPECT_LT(metrics.horizontalAdvance(box->title()), control->width());
            ++texts;
        } else if (auto* pushButton = qobject_cast<QPushButton*>(control)) {
            EXPECT_LT(metrics.horizontalAdvance(pushButton->text()), control->width());
            ++texts;
        }
        EXPECT_EQ(control->font(), window_->font()) << "one font for the whole dialog";
    }
    // Fourteen of the controls carry fixed text.
    EXPECT_EQ(texts, 14);
    // The escapes keep the expected umlauts independent of this source file's encoding.
    EXPECT_EQ(qobject_cast<QGroupBox*>(window_->control(0))->title(),
              QString::fromUtf16(u"Getriebe\u00fcbersetzungen"));
    EXPECT_EQ(qobject_cast<QLabel*>(window_->control(19))->text(),
              QString::fromUtf16(u"Nitro St\u00e4rke:"));
    EXPECT_EQ(qobject_cast<QLabel*>(window_->control(21))->text(),
              QString::fromUtf16(u"Lautst\u00e4rke:"));
}

// --- Fill ------------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, ShowsTheDefaultsWithoutAFile) {
    open();
    // These are the even-numbered fields in file order, G1 to G6, Achs, Reifen, Drehzahlbeg. and
    // Nos, each with its default text.
    const std::vector<std::pair<int, std::string>> expected{
        {2, "3.000000"},  {4, "2.300000"},  {6, "1.700000"}, {8, "1.300000"}, {10, "1.000000"},
        {12, "0.800000"}, {14, "3.500000"}, {16, "2000"},    {18, "7500"},    {20, "10"}};
    for (const auto& [number, text] : expected) {
        EXPECT_EQ(fieldText(number), text) << "field " << number;
    }
    // The default volume of 50 shows as slider position 5, because the slider counts in tens.
    EXPECT_EQ(slider()->value(), 5);
    EXPECT_FALSE(fs::exists(path_)) << "showing never creates the file";
}

TEST_F(SettingsWindowTest, ValuesWithMoreThanSixDecimalsShowAndSaveRounded) {
    // The G3 value has seven decimals, and both 1e39 and -1e39 lie beyond the float range. The
    // fill must render them as 0.123457, +Infinity and -Infinity.
    writeBytes(path_, "G3 = 0.1234567\r\nAchs = 1e39\r\nG2 = -1e39\r\n");
    open();
    EXPECT_EQ(fieldText(6), "0.123457");
    EXPECT_EQ(fieldText(14), "+Infinity");
    EXPECT_EQ(fieldText(4), "-Infinity");

    ASSERT_TRUE(clickSave());
    const std::string file = readBytes(path_);
    EXPECT_NE(file.find("G3 = 0.123457\r\n"), std::string::npos);
    // `live_` gets the rounded value read back from the field text, not the seven-decimal one from
    // the file.
    EXPECT_EQ(live_.gearRatio[2], 0.123457f);
    EXPECT_NE(file.find("Achs = 0.000000\r\n"), std::string::npos) << "infinity reads as zero";
    EXPECT_NE(file.find("G2 = 0.000000\r\n"), std::string::npos);
}

TEST_F(SettingsWindowTest, SecondShowRefillsFromTheFileAndDropsEdits) {
    writeBytes(path_, "Reifen = 1900\r\n");
    open();
    typeInto(16, "123");
    typeInto(2, "9");
    writeBytes(path_, "Reifen = 3000\r\n");  // changed by another program meanwhile

    // Shown again without a hide in between, the dialog must still reload the file and overwrite
    // both typed fields.
    window_->showSettingsDialog();
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(fieldText(16), "3000");
    // The file now has no G1 line, so field 2 falls back to its default instead of keeping the
    // typed 9.
    EXPECT_EQ(fieldText(2), "3.000000");
    EXPECT_TRUE(activities_.empty() || activities_.back() != 16) << "the fill is no user activity";
}

// --- Save ------------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, SavingUnchangedDefaultsWritesThe171ByteFile) {
    open();
    EXPECT_TRUE(clickSave());
    EXPECT_EQ(readBytes(path_), kDefaultSettingsFile);
    EXPECT_EQ(readBytes(path_).size(), 171u);
    EXPECT_TRUE(sameSettings(live_, defaultDriveSettings()));
    EXPECT_FALSE(window_->isVisible());
}

// One volume read from the file, with the slider position it must produce and the percentage the
// save must write back.
struct VolumeFileCase {
    const char* name;
    int fileVolume;
    int sliderPosition;
    int savedVolume;
    friend void PrintTo(const VolumeFileCase& c, std::ostream* os) { *os << c.name; }
};

class VolumeFromFile : public SettingsWindowTest,
                       public testing::WithParamInterface<VolumeFileCase> {};

TEST_P(VolumeFromFile, SliderShowsTensAndSaveWritesThem) {
    const VolumeFileCase& c = GetParam();
    writeBytes(path_, "Lautstaerke = " + std::to_string(c.fileVolume) + "\r\n");
    open();
    EXPECT_EQ(slider()->value(), c.sliderPosition);

    ASSERT_TRUE(clickSave());
    EXPECT_EQ(live_.volumePercent, c.savedVolume);
    EXPECT_NE(readBytes(path_).find("Lautstaerke = " + std::to_string(c.savedVolume) + "\r\n"),
              std::string::npos);
}

// Worked cases: 55 shows as 5 and saves as 50, so tens are truncated; 250 stops at 10 and saves as
// 100; -15 stops at 0.
INSTANTIATE_TEST_SUITE_P(Volumes, VolumeFromFile,
                         testing::Values(VolumeFileCase{"fifty_five", 55, 5, 50},
                                         VolumeFileCase{"two_hundred_fifty", 250, 10, 100},
                                         VolumeFileCase{"minus_fifteen", -15, 0, 0}),
                         [](const testing::TestParamInfo<VolumeFileCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(SettingsWindowTest, MovingTheSliderSavesTheNewVolume) {
    open();
    slider()->setFocus(Qt::TabFocusReason);
    // From the default position 5, Right adds one to reach 6 and PageUp adds two more to reach 8,
    // which saves as 80.
    QTest::keyClick(slider(), Qt::Key_Right);
    QTest::keyClick(slider(), Qt::Key_PageUp);
    ASSERT_TRUE(clickSave());
    EXPECT_EQ(live_.volumePercent, 80);
}

// One typed text, and the exact line the saved file must hold for that field.
struct EditCase {
    const char* name;
    int field;
    const char* typed;  // UTF-8
    std::string line;   // the line the file gets instead of the default one
    friend void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }
};

class TypedField : public SettingsWindowTest, public testing::WithParamInterface<EditCase> {};

TEST_P(TypedField, SavesTheSameValueIntoTheFileAndTheLiveParameters) {
    const EditCase& c = GetParam();
    open();
    typeInto(c.field, QString::fromUtf8(c.typed));
    ASSERT_TRUE(clickSave());

    std::string expected = kDefaultSettingsFile;
    // The key is the expected line up to and including " = ". For example, "Reifen = 10\r\n" gives
    // "Reifen = ".
    const std::string key = c.line.substr(0, c.line.find(" = ") + 3);
    const std::size_t at = expected.find(key);
    ASSERT_NE(at, std::string::npos);
    // The whole default line, through its "\r\n", is replaced, so every other byte of the expected
    // file stays at its default.
    expected.replace(at, expected.find("\r\n", at) + 2 - at, c.line);
    EXPECT_EQ(readBytes(path_), expected);
    // The live parameters must equal what loading the just-written file yields.
    EXPECT_TRUE(sameSettings(live_, loadDriveSettings(path_.string())));
}

// Worked parses: $7D0 is hexadecimal 2000, %1010 is binary 10, and -$10 is -16. 4294967297 is 2^32
// + 1 and wraps to 1. "6500rpm" stops at the letters. Letters, an empty text or an umlaut give
// zero, "3,5" stops at the comma, and 1d2 gives 100.
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedField,
    testing::Values(EditCase{"tyre_hexadecimal", 16, "$7D0", "Reifen = 2000\r\n"},
                    EditCase{"tyre_binary", 16, "%1010", "Reifen = 10\r\n"},
                    EditCase{"nitro_negative_hexadecimal", 20, "-$10", "Nos = -16\r\n"},
                    EditCase{"rev_limit_wraps", 18, "4294967297", "Drehzahlbeg. = 1\r\n"},
                    EditCase{"rev_limit_stops_at_letters", 18, "6500rpm",
                             "Drehzahlbeg. = 6500\r\n"},
                    EditCase{"gear_letters", 2, "abc", "G1 = 0.000000\r\n"},
                    EditCase{"gear_empty", 2, "", "G1 = 0.000000\r\n"},
                    EditCase{"gear_comma", 4, "3,5", "G2 = 3.000000\r\n"},
                    EditCase{"gear_umlaut", 12,
                             "\xC3\xA4"
                             "1",
                             "G6 = 0.000000\r\n"},
                    EditCase{"axle_exponent", 14, "1d2", "Achs = 100.000000\r\n"},
                    EditCase{"axle_beyond_float", 14, "1e39", "Achs = 1e999\r\n"}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

// The live parameter keeps the typed float; the file holds its six-decimal text.
TEST_F(SettingsWindowTest, TypedValueWithMoreDecimalsIsWrittenRounded) {
    open();
    // This text has seven decimals, one more than the file keeps.
    typeInto(10, "1.2345678");
    ASSERT_TRUE(clickSave());
    // The live value keeps the full float, while the file line is rounded to 1.234568.
    EXPECT_EQ(live_.gearRatio[4], 1.2345678f);
    EXPECT_NE(readBytes(path_).find("G5 = 1.234568\r\n"), std::string::npos);
}

// No practical length limit: a pasted text far beyond Qt's usual 32767 characters stays whole.
TEST_F(SettingsWindowTest, LongPastedTextIsKeptWhole) {
    open();
    // A "$" followed by 40000 F characters makes a hexadecimal text of 40001 characters.
    const QString longText = QStringLiteral("$") + QString(40000, QLatin1Char('F'));
    QGuiApplication::clipboard()->setText(longText);
    QTest::mouseClick(field(16), Qt::LeftButton);
    QTest::keyClick(field(16), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field(16), Qt::Key_V, Qt::ControlModifier);
    // The full length is checked before saving, so a cut-off paste fails here and not through a
    // wrong value.
    ASSERT_EQ(field(16)->text().size(), longText.size());
    ASSERT_TRUE(clickSave());
    // The save must turn this 40000-digit hexadecimal text into -1.
    EXPECT_EQ(live_.tyreCircumferenceMm, -1);
}

// A save that fails changes neither the file nor the live parameters; a modal "Fehler" box says
// why, and the window stays open with what the user typed.
struct FailedSaveCase {
    const char* name;
    mode_t fileMode;
    // Zero leaves the file size unlimited for this case.
    rlim_t sizeLimit;    // 0: none
    const char* reason;  // %1: the settings file's path
    friend void PrintTo(const FailedSaveCase& c, std::ostream* os) { *os << c.name; }
};

class FailedSave : public SettingsWindowTest, public testing::WithParamInterface<FailedSaveCase> {};

TEST_P(FailedSave, ShowsTheReasonAndKeepsTheEntries) {
    const FailedSaveCase& c = GetParam();
    // The old content differs from the defaults, so any rewrite of the file would be visible.
    const std::string old = "G1 = 2.5\r\nReifen = 1900\r\n";
    writeBytes(path_, old);
    // The mode is checked again after the save to prove the failed save kept it.
    ASSERT_EQ(chmod(path_.c_str(), c.fileMode), 0);
    open();
    typeInto(2, "7");

    bool saved = true;
    {
        // The limit lives only inside this block, so it is lifted again before the assertions
        // below read the file.
        std::optional<FileSizeLimit> limit;
        if (c.sizeLimit != 0) {
            limit.emplace(c.sizeLimit);
        }
        saved = clickSave();
    }

    EXPECT_FALSE(saved);
    EXPECT_EQ(readBytes(path_), old);
    EXPECT_EQ(modeOf(path_), c.fileMode);
    // `live_` must still be all zero, just as it was before the save.
    EXPECT_TRUE(sameSettings(live_, DriveSettings{}));
    EXPECT_TRUE(window_->isVisible());
    EXPECT_EQ(fieldText(2), "7");
    EXPECT_EQ(fieldText(16), "1900");

    QMessageBox* box = window_->saveFailureBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Fehler"));
    QString reason = QString::fromUtf8(c.reason);
    // Only reasons containing %1 get the file's path inserted.
    if (reason.contains(QLatin1String("%1"))) {
        reason = reason.arg(QString::fromStdString(path_.string()));
    }
    EXPECT_EQ(box->text(),
              QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n") + reason);
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->buttons().size(), 1);
    // A single OK button is expected, and clicking it must close the box without closing the
    // dialog.
    QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(window_->isVisible()) << "OK leaves the dialog open";
}

// The 64-byte limit is below the 171-byte file the save would write, so the write fails like a
// full disk.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSave,
    testing::Values(FailedSaveCase{"ReadOnlyFile", 0444, 0, "Die Datei „%1“ ist schreibgeschützt."},
                    FailedSaveCase{"FileSizeLimit", 0644, 64,
                                   "Die Datei würde größer als erlaubt werden."}),
    [](const testing::TestParamInfo<FailedSaveCase>& info) {
        return std::string(info.param.name);
    });

// --- Cancel and close ------------------------------------------------------------------------

TEST_F(SettingsWindowTest, CancelChangesNothingAndTheNextShowHasTheFileValues) {
    writeBytes(path_, "G1 = 2.5\r\n");
    open();
    typeInto(2, "7");
    // Cancel hides the window without saving. The typed 7 survives in the hidden field.
    clickCancel();
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(readBytes(path_), "G1 = 2.5\r\n");
    EXPECT_TRUE(sameSettings(live_, DriveSettings{}));
    EXPECT_EQ(fieldText(2), "7") << "hiding keeps the text until the next fill";

    // Showing again refills from the file, so the cancelled edit is gone.
    open();
    EXPECT_EQ(fieldText(2), "2.500000");
}

TEST_F(SettingsWindowTest, CloseBoxOnlyAsksAndChangesNothing) {
    writeBytes(path_, "G1 = 2.5\r\n");
    open();
    typeInto(2, "7");
    // The close box only reports a close request through the callback, and the dialog does not
    // hide itself.
    clickCloseBox();
    EXPECT_EQ(closeRequests_, 1);
    EXPECT_TRUE(window_->isVisible()) << "the window waits for the shell to hide it";

    window_->hideSettingsDialog();
    EXPECT_EQ(readBytes(path_), "G1 = 2.5\r\n");
    EXPECT_TRUE(sameSettings(live_, DriveSettings{}));
    open();
    EXPECT_EQ(fieldText(2), "2.500000");
}

// Closing all windows at the end of the program is not the user's close box: it goes ahead.
TEST_F(SettingsWindowTest, CloseByTheProgramIsNotBlocked) {
    open();
    // close() must return true: program-initiated closes are accepted and do not go through the
    // close-request callback.
    EXPECT_TRUE(window_->close());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_EQ(closeRequests_, 0);
}

// --- Keyboard --------------------------------------------------------------------------------

TEST_F(SettingsWindowTest, TabAndShiftTabFollowTheNumbersAndWrap) {
    open();
    field(2)->setFocus(Qt::TabFocusReason);
    // Tab visits only fields, the slider and the buttons in number order, and wraps from 25 back
    // to 2. Labels and group boxes take no focus.
    const std::vector<int> forward{4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 25, 2};
    std::vector<int> seen;
    for (std::size_t i = 0; i < forward.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        seen.push_back(focusedControl());
    }
    EXPECT_EQ(seen, forward);

    const std::vector<int> backward{25, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2};
    seen.clear();
    for (std::size_t i = 0; i < backward.size(); ++i) {
        // Shift+Tab walks the same cycle in reverse and wraps from 2 to 25.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        seen.push_back(focusedControl());
    }
    EXPECT_EQ(seen, backward);
}

TEST_F(SettingsWindowTest, EscapeAndEnterDoNothing) {
    open();
    // The check covers a gear field, the tyre field, the slider and both buttons.
    for (const int number : {2, 16, 22, 24, 25}) {
        SCOPED_TRACE(number);
        window_->control(number)->setFocus(Qt::TabFocusReason);
        activities_.clear();
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
            // None of these keys may press a button, move focus or close the window.
            QTest::keyClick(QApplication::focusWidget(), key);
        }
        EXPECT_TRUE(window_->isVisible());
        EXPECT_EQ(focusedControl(), number);
        EXPECT_EQ(activities_, Activities{}) << "no button was pressed";
    }
    EXPECT_EQ(closeRequests_, 0);
}

// --- Control activity ------------------------------------------------------------------------

TEST_F(SettingsWindowTest, EveryUserActivityReportsItsControlOnce) {
    // The file sets the volume to 100, which is slider position 10. The last check uses it to
    // prove the refill restores the slider.
    writeBytes(path_, "Lautstaerke = 100\r\n");
    open();
    field(2)->setFocus(Qt::TabFocusReason);
    activities_.clear();

    QTest::mouseClick(field(16), Qt::LeftButton);
    // Leaving field 2 and entering field 16 each report once.
    EXPECT_EQ(activities_, (Activities{2, 16})) << "focus leaves 2 and enters 16";

    activities_.clear();
    QTest::keyClicks(field(16), "12");
    EXPECT_EQ(activities_, (Activities{16, 16})) << "one text change per key";

    activities_.clear();
    QTest::keyClick(field(16), Qt::Key_Tab);
    QTest::keyClick(field(18), Qt::Key_Tab);
    QTest::keyClick(field(20), Qt::Key_Tab);
    // Tab from 16 to 18 reports 16 and 18, and from 18 to 20 reports 18 and 20. Moving from 20 to
    // the slider reports only 20 leaving, because the slider reports no focus.
    EXPECT_EQ(activities_, (Activities{16, 18, 18, 20, 20})) << "the slider reports no focus";

    activities_.clear();
    QTest::keyClick(slider(), Qt::Key_Left);
    QTest::keyClick(slider(), Qt::Key_Home);
    // Each key that moves the slider reports 22 once.
    EXPECT_EQ(activities_, (Activities{22, 22}));

    activities_.clear();
    QTest::mouseClick(button(kCancelButton), Qt::LeftButton);
    EXPECT_EQ(activities_, (Activities{kCancelButton}));

    activities_.clear();
    QTest::mouseClick(field(2), Qt::LeftButton);
    QTest::mouseClick(button(kSaveButton), Qt::LeftButton);
    // Field 2 reports its focus entering and again its focus leaving, followed by the save
    // button's own report.
    EXPECT_EQ(activities_, (Activities{2, 2, kSaveButton}));

    activities_.clear();
    window_->showSettingsDialog();
    EXPECT_EQ(activities_, Activities{}) << "filling the fields and the slider is no activity";
    // The slider was moved down by Left and Home, yet the refill puts it back at 10 from the file
    // without reporting activity.
    EXPECT_EQ(slider()->value(), 10);
}

}  // namespace
}  // namespace zendrov
