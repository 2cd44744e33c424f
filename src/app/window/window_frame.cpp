/*
 * Sets a fixed-size window's flags and installs an event filter that is a child of the window.
 * Whenever the window state changes, the filter removes any maximised or full-screen state. When
 * the window draws its own frame, the filter also paints the bar, title, border and close button
 * in the contents margins, and it turns left presses on the bar into a system move or a close.
 * Painting and hit testing both take their rectangles from ownFrameGeometry of the current size,
 * so what is drawn and what the pointer hits stay in the same places.
 */
#include "app/window/window_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace zendrov {
namespace {

// With the 30-pixel top margin, the 18-pixel close button sits (30 - 18) / 2 = 6 pixels below the
// bar's top and 8 pixels in from the right edge.
constexpr int kCloseButtonSize = 18;
constexpr int kCloseButtonRightMargin = 8;
constexpr int kTitleGap = 5;
constexpr int kTitlePixelSize = 14;

// Undoes what a maximise (the compositor's shortcut, a double click on a frame, a window menu)
// or a full-screen request does to a window whose size is fixed; with an own frame, it also draws
// the frame and answers the pointer on it.
class WindowFrameFilter final : public QObject {
  public:
    // The window is the filter's QObject parent, so the filter is deleted along with the window it
    // watches.
    WindowFrameFilter(QWidget& window, bool drawOwnFrame)
        : QObject(&window), window_(window), drawOwnFrame_(drawOwnFrame) {}

    // Returning true swallows the event, and only mouse events that handleMouse claims on the own
    // title bar are swallowed; every other event still reaches the window.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &window_) {
            return false;
        }
        switch (event->type()) {
            case QEvent::WindowStateChange:
                keepNormalSize();
                return false;
            case QEvent::Paint:
                if (drawOwnFrame_) {
                    // The filter sees the paint event before the window does, so the window's own
                    // painting lands on top of the frame wherever the two overlap.
                    paintFrame();
                }
                return false;
            case QEvent::ActivationChange:
            case QEvent::WindowTitleChange:
                if (drawOwnFrame_) {
                    // Only the bar is repainted: the title's colour follows activation, and its
                    // text follows the title.
                    window_.update(ownFrameGeometry(window_.size()).titleBar);
                }
                return false;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                return drawOwnFrame_ && handleMouse(*static_cast<QMouseEvent*>(event));
            case QEvent::Leave:
                // Moves outside the window are not delivered, so leaving it is the only way a
                // hovered close button loses its highlight.
                setCloseHovered(false);
                return false;
            default:
                return false;
        }
    }

  private:
    void keepNormalSize() {
        const Qt::WindowStates states = window_.windowState();
        // Only these two states are cleared and any others are kept; for example, Maximized|Active
        // becomes Active.
        if (states & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
            window_.setWindowState(states & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        }
    }

    bool handleMouse(const QMouseEvent& event) {
        const OwnFrameGeometry frame = ownFrameGeometry(window_.size());
        const QPoint at = event.position().toPoint();
        const bool onClose = frame.closeButton.contains(at);
        switch (event.type()) {
            case QEvent::MouseMove:
                // Button-less moves arrive only because frameFixedSizeWindow turns on mouse
                // tracking; without it, the hover would change only during drags.
                setCloseHovered(onClose);
                return false;
            case QEvent::MouseButtonPress:
                if (event.button() != Qt::LeftButton || !frame.titleBar.contains(at)) {
                    return false;
                }
                // A release closes only when the press also began on the button, so dragging off
                // the button before releasing cancels the close.
                closePressed_ = onClose;
                if (!onClose && window_.windowHandle() != nullptr) {
                    // A press elsewhere on the bar hands the drag to the window system, and the
                    // press is swallowed either way.
                    window_.windowHandle()->startSystemMove();
                }
                return true;
            case QEvent::MouseButtonRelease:
                if (event.button() != Qt::LeftButton || !closePressed_) {
                    return false;
                }
                closePressed_ = false;
                if (onClose) {
                    window_.close();
                }
                return true;
            case QEvent::MouseButtonDblClick:
                // A double click on a title bar maximises elsewhere; this window's size is fixed.
                return frame.titleBar.contains(at);
            default:
                return false;
        }
    }

    void setCloseHovered(bool hovered) {
        if (hovered != closeHovered_) {
            closeHovered_ = hovered;
            // Repaints just the button square, and only when the hover state flips, so a stream of
            // moves causes no repaints.
            window_.update(ownFrameGeometry(window_.size()).closeButton);
        }
    }

    void paintFrame() {
        const OwnFrameGeometry frame = ownFrameGeometry(window_.size());
        const QPalette& palette = window_.palette();
        const bool active = window_.isActiveWindow();
        QPainter painter(&window_);
        painter.fillRect(frame.titleBar, palette.color(QPalette::Window).darker(112));
        painter.setPen(palette.color(QPalette::Mid));
        // The rectangle is shrunk by one pixel, because a one-pixel pen drawn at right() and
        // bottom() would fall outside the widget.
        painter.drawRect(window_.rect().adjusted(0, 0, -1, -1));

        const QColor text =
            palette.color(active ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
        QFont font = QGuiApplication::font();
        font.setPixelSize(kTitlePixelSize);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(text);
        // Centred over the whole bar as window titles are, but never under the close button.
        const QString title = painter.fontMetrics().elidedText(
            window_.windowTitle(), Qt::ElideRight, frame.titleSpace.width());
        QRect titleRect = painter.fontMetrics().boundingRect(title);
        titleRect.moveCenter(frame.titleBar.center());
        // The title is centred on the bar, pulled left if it passes titleSpace, then pushed right;
        // the left bound is applied last, so it wins. Width 200: a 150-wide title centred at 99
        // spans 25..174; the right limit of 168 moves it to 19..168.
        titleRect.moveRight(std::min(titleRect.right(), frame.titleSpace.right()));
        titleRect.moveLeft(std::max(titleRect.left(), frame.titleSpace.left()));
        painter.drawText(titleRect, Qt::AlignCenter, title);

        painter.setRenderHint(QPainter::Antialiasing);
        if (closeHovered_) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(palette.color(QPalette::Mid));
            painter.drawRoundedRect(frame.closeButton, 3, 3);
        }
        QPen cross(text, 2);
        painter.setPen(cross);
        // Insetting 5 pixels on each side of the 18-pixel button leaves the cross's arms 8 pixels
        // across.
        const QRectF box = QRectF(frame.closeButton).adjusted(5, 5, -5, -5);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
    }

    QWidget& window_;
    const bool drawOwnFrame_;
    bool closeHovered_ = false;
    bool closePressed_ = false;
};

}  // namespace

OwnFrameGeometry ownFrameGeometry(QSize windowSize) {
    OwnFrameGeometry frame;
    frame.titleBar = QRect(0, 0, windowSize.width(), kOwnFrameMargins.top());
    frame.closeButton =
        QRect(windowSize.width() - kCloseButtonRightMargin - kCloseButtonSize,
              (kOwnFrameMargins.top() - kCloseButtonSize) / 2, kCloseButtonSize, kCloseButtonSize);
    // Points are inclusive, hence the -1 values. At width 400 the button starts at 374 and the
    // space spans 8..368, leaving pixels 369..373 as the 5-pixel gap.
    frame.titleSpace =
        QRect(QPoint(kOwnFrameMargins.left() + kTitleGap, 0),
              QPoint(frame.closeButton.left() - kTitleGap - 1, kOwnFrameMargins.top() - 1));
    return frame;
}

void frameFixedSizeWindow(QWidget& window, bool drawOwnFrame) {
    // CustomizeWindowHint drops the default buttons, so only the listed title, menu and close
    // hints apply.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (drawOwnFrame) {
        // Qt drops the frameless hint when title or button hints come with it.
        flags = Qt::Window | Qt::FramelessWindowHint;
        window.setContentsMargins(kOwnFrameMargins);
        // Delivers moves with no button held, which setCloseHovered needs.
        window.setMouseTracking(true);
    }
    // Qt hides a visible widget when its flags change, so this runs before the window is first
    // shown.
    window.setWindowFlags(flags);
    window.installEventFilter(new WindowFrameFilter(window, drawOwnFrame));
}

}  // namespace zendrov
