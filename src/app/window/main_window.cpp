#include "app/window/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>

#include "app/window/surface_widget.h"
#include "app/window/window_frame.h"
#include "app/window/window_placement.h"

namespace zendrov {

MainWindow::MainWindow(UiEventQueue& events, bool drawOwnFrame) : events_(events) {
    setWindowTitle(QStringLiteral("Zendrov"));
    frameFixedSizeWindow(*this, drawOwnFrame);
}

// Every menu and item has an Alt shortcut, its underlined letter ("&"), unique within its menu;
// the menu bar's are D, M (the Motor menu) and x, away from the driving keys.
void MainWindow::attachMenuBar() {
    QMenu* menu = menuBar()->addMenu(QStringLiteral("&Datei"));
    const auto addItem = [this, menu](const QString& text, int item) {
        QAction* action = menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, item] {
            events_.push({UiEventKind::menuChoice, kMainWindowNumber, item});
        });
    };
    addItem(QStringLiteral("&Einstellungen"), kSettingsMenuItem);
    addItem(QStringLiteral("&Beenden"), kQuitMenuItem);
}

QMenu* MainWindow::extrasMenu() {
    if (extras_ == nullptr) {
        extras_ = menuBar()->addMenu(QStringLiteral("E&xtras"));
    }
    return extras_;
}

QMenu* MainWindow::motorMenu() {
    if (motor_ == nullptr) {
        motor_ = new QMenu(QStringLiteral("Motor"), this);
        if (extras_ != nullptr) {
            menuBar()->insertMenu(extras_->menuAction(), motor_);
        } else {
            menuBar()->addMenu(motor_);
        }
    }
    return motor_;
}

void MainWindow::attachDrawingSurface() {
    surface_ = new SurfaceWidget(this);
    setCentralWidget(surface_);
    // The window follows its contents' fixed size: menu bar plus surface, never more or less.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MainWindow::showCentred() {
    layout()->activate();
    centreOnPrimaryScreen();
    show();
    activateWindow();
}

void MainWindow::centreOnPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    centredFrameSize_ = frameGeometry().size();
    move(centredTopLeft(centredFrameSize_, screen->geometry()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    events_.push({UiEventKind::closeRequest, kMainWindowNumber, 0});
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    if (!recentredForFrame_ && frameGeometry().size() != centredFrameSize_) {
        centreOnPrimaryScreen();
        recentredForFrame_ = true;
    }
}

}  // namespace zendrov
