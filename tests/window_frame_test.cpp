/*
 * Tests frameFixedSizeWindow in both modes: one leaves the frame to the window system with hints,
 * the other makes the window frameless and draws its own frame. Each case builds and shows a
 * window, lets events run, then reads flags, sizes, grabbed pixels or the result of simulated
 * mouse input. Own-frame cases get their title space and close button from ownFrameGeometry, the
 * same function the frame uses, so the checks follow the frame's layout. Every case calls
 * shellTestApplication before making any widget.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "app/window/main_window.h"
#include "app/window/window_frame.h"
#include "settings/settings_window.h"
#include "shell_qt_application.h"

namespace zendrov {
namespace {

// With its own frame the window becomes this size grown by kOwnFrameMargins, and the contents stay
// at 300 x 80.
constexpr QSize kContents(300, 80);

// A fixed-size window as the program's are: contents of a fixed size in a layout, framed before
// it is shown.
struct FixedWindow {
    explicit FixedWindow(bool drawOwnFrame) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        // A fixed-size constraint makes the window take the layout's size, so the window's size
        // follows from the contents plus any frame margins.
        layout->setSizeConstraint(QLayout::SetFixedSize);
        contents->setFixedSize(kContents);
        layout->addWidget(contents);
        window.setWindowTitle(QStringLiteral("Einstellungen"));
        // Framing comes after the layout and before show, as the struct's comment requires.
        frameFixedSizeWindow(window, drawOwnFrame);
        window.show();
        window.activateWindow();
        // Lets show and activation take effect, so the native window's flags and geometry are
        // settled before a case reads them.
        QApplication::processEvents();
    }

    QWidget window;
    // Declared after window, so window is built first and can be its parent; Qt deletes it along
    // with window.
    QWidget* contents = new QWidget(&window);
};

// The pixels of `image` inside `area` that differ from `background`.
int pixelsUnlike(const QImage& image, const QRect& area, QRgb background) {
    int count = 0;
    // QRect's right() and bottom() are inclusive, hence the <= bounds.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += image.pixel(x, y) != background ? 1 : 0;
        }
    }
    return count;
}

// The parameter is true when the window draws its own frame and false when it is only hinted.
class WindowFrame : public testing::TestWithParam<bool> {
  protected:
    void SetUp() override { shellTestApplication(); }
};

INSTANTIATE_TEST_SUITE_P(DrawnByTheWindowSystemOrItself, WindowFrame, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("OwnFrame") : std::string("Hinted");
                         });

TEST_P(WindowFrame, AsksForATitleAndACloseButtonOnly) {
    FixedWindow fixed(GetParam());
    // The flags are read from the native window handle, which exists only once the window has been
    // shown.
    const Qt::WindowFlags flags = fixed.window.windowHandle()->flags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowFullscreenButtonHint);
    // A frameless window asks for no title or close hints, so those hints are checked only in the
    // hinted case.
    if (GetParam()) {
        EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    } else {
        EXPECT_TRUE(flags & Qt::WindowTitleHint);
        EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
        EXPECT_FALSE(flags & Qt::FramelessWindowHint);
    }
}

TEST_P(WindowFrame, MaximiseAndFullScreenRequestsLeaveTheSizeAlone) {
    FixedWindow fixed(GetParam());
    const QSize size = fixed.window.size();
    // Masks only the maximised and full-screen bits, because other state bits, such as active, may
    // be set.
    for (const Qt::WindowState request : {Qt::WindowMaximized, Qt::WindowFullScreen}) {
        fixed.window.setWindowState(request);
        QApplication::processEvents();
        EXPECT_EQ(fixed.window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen),
                  Qt::WindowNoState);
        EXPECT_EQ(fixed.window.size(), size);
        EXPECT_EQ(fixed.contents->size(), kContents);
    }
}

TEST(OwnWindowFrame, LiesRoundTheContentsWhichKeepTheirSize) {
    shellTestApplication();
    FixedWindow fixed(true);
    // For example, 300 x 80 grows by the left and right margins in width and by the top and bottom
    // margins in height.
    EXPECT_EQ(fixed.window.size(), kContents.grownBy(kOwnFrameMargins));
    EXPECT_EQ(fixed.contents->geometry(),
              QRect(QPoint(kOwnFrameMargins.left(), kOwnFrameMargins.top()), kContents));
}

TEST(OwnWindowFrame, ADoubleClickOnTheTitleBarLeavesTheWindowAsItIs) {
    shellTestApplication();
    FixedWindow fixed(true);
    const QSize size = fixed.window.size();
    QTest::mouseDClick(&fixed.window, Qt::LeftButton, {}, QPoint(20, 10));
    QApplication::processEvents();
    EXPECT_TRUE(fixed.window.isVisible());
    EXPECT_EQ(fixed.window.windowState(), Qt::WindowNoState);
    EXPECT_EQ(fixed.window.size(), size);
}

TEST(OwnWindowFrame, TheCloseButtonClosesOnReleaseOverIt) {
    shellTestApplication();
    FixedWindow fixed(true);
    // Taken from the window's current size, so it is the rectangle the frame itself hit-tests.
    const QRect close = ownFrameGeometry(fixed.window.size()).closeButton;

    // Pressed on the button but released off it: nothing happens, as with any button.
    QTest::mousePress(&fixed.window, Qt::LeftButton, {}, close.center());
    // Point (5, 20) lies outside the close button, so the press is released off it.
    QTest::mouseRelease(&fixed.window, Qt::LeftButton, {}, QPoint(5, 20));
    EXPECT_TRUE(fixed.window.isVisible());

    // A press and a release both over the button's centre hide the window.
    QTest::mouseClick(&fixed.window, Qt::LeftButton, {}, close.center());
    EXPECT_FALSE(fixed.window.isVisible());
}

TEST(OwnWindowFrame, DrawsTheTitleAndACrossAndNothingBetween) {
    shellTestApplication();
    FixedWindow fixed(true);
    fixed.window.setWindowTitle(QStringLiteral("Zendrov"));
    const QImage image = fixed.window.grab().toImage();
    const OwnFrameGeometry frame = ownFrameGeometry(fixed.window.size());
    // Taken one pixel inside the title space, on row 2, where the case treats the colour as plain
    // bar.
    const QRgb bar = image.pixel(frame.titleSpace.left() + 1, 2);

    // More than 10 differing pixels counts as the cross and more than 50 as title text, not one
    // stray pixel.
    EXPECT_GT(pixelsUnlike(image, frame.closeButton, bar), 10);
    EXPECT_GT(pixelsUnlike(image, frame.titleSpace, bar), 50);
    // Where other frames put their minimise and maximise buttons, left of the close button, is
    // only the bar (the title is short enough to stay clear of it).
    const QRect leftOfClose(frame.closeButton.left() - 45, frame.closeButton.top(), 40,
                            frame.closeButton.height());
    EXPECT_EQ(pixelsUnlike(image, leftOfClose, bar), 0);
}

// The narrowest window, "Einstellungen", has room for its whole title beside the close button.
TEST(OwnWindowFrame, TheSettingsWindowHasRoomForItsWholeTitle) {
    shellTestApplication();
    // Both windows are built the same way, and only the first is framed. The frame should only add
    // margins, with each control's geometry relative to its parent unchanged.
    SettingsWindow settings([](int) {}, [] {}, "unused.ini",
                            [](QWidget& window) { frameFixedSizeWindow(window, true); });
    SettingsWindow unframed([](int) {}, [] {}, "unused.ini");
    EXPECT_EQ(settings.size(), unframed.size().grownBy(kOwnFrameMargins));
    for (int control = 0; control < kSettingsControlCount; ++control) {
        EXPECT_EQ(settings.control(control)->geometry(), unframed.control(control)->geometry())
            << "control " << control;
    }

    // Measures the title in 14-pixel bold, the font this case takes the frame's title to use.
    QFont font = QGuiApplication::font();
    font.setPixelSize(14);
    font.setBold(true);
    const int titleWidth = QFontMetrics(font).horizontalAdvance(settings.windowTitle());
    EXPECT_LT(titleWidth, ownFrameGeometry(settings.size()).titleSpace.width());
}

TEST(MainWindowFrame, TheMainWindowDrawsItsOwnFrameWhenAskedTo) {
    shellTestApplication();
    UiEventQueue events;
    MainWindow window(events, true);
    window.attachMenuBar();
    window.attachDrawingSurface();
    window.showCentred();
    QApplication::processEvents();
    EXPECT_EQ(window.contentsMargins(), kOwnFrameMargins);
    // QRect::bottom() is top + height - 1, so a difference of 1 means the central widget starts on
    // the row just below the menu bar, with no gap.
    EXPECT_EQ(window.centralWidget()->geometry().top() - window.menuBar()->geometry().bottom(), 1);
    EXPECT_EQ(window.menuBar()->geometry().topLeft(),
              QPoint(kOwnFrameMargins.left(), kOwnFrameMargins.top()));

    // Its close button asks the shell to end, as the window system's does.
    const QRect close = ownFrameGeometry(window.size()).closeButton;
    QTest::mouseClick(&window, Qt::LeftButton, {}, close.center());
    // The click posts a closeRequest on the queue that the shell reads.
    EXPECT_EQ(events.take().kind, UiEventKind::closeRequest);
}

}  // namespace
}  // namespace zendrov
