// The full-screen window: it covers its screen over panels and top bars, and keeps covering
// it when the screen changes size.
#include "desktop/window.h"

#include "desktop/surface.h"
#include "desktop/windowsystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace desktop {
namespace {

// Long enough that the repaint is a picture of its own, not one with the first.
constexpr int fullScreenRepaintMs = 100;

} // namespace

void Window::showCoveringScreen() {
    covering_ = true;
    followScreens();
    // Full screen, not maximized: a maximized window stops at panels and top bars. The
    // normal bounds become the screen as well, for a window system without a window manager.
    if (QScreen* s = screen())
        coverScreen(s->geometry());
    showFullScreen();
}

void Window::coverScreenFromBelow() {
    const Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnBottomHint;
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (QScreen* s = screen())
        coverScreen(s->geometry());
}

void Window::showFirstFullScreenFrame() {
    const QScreen* s = screen();
    if (!covering_ || !isFullScreen() || !onScreen() || s == nullptr || size() != s->size()) {
        fullScreenFrameShown_ = false;
        return;
    }
    if (std::exchange(fullScreenFrameShown_, true))
        return;
    // A compositor on a busy machine may lose the first picture of a window that has just
    // become full screen, and show what is under it (mutter shows its background): once the
    // window manager has it full screen at its screen's size, it is painted once more, as it
    // shows already.
    windowSystem().after(fullScreenRepaintMs, this, [this] {
        if (surface_ != nullptr) {
            surface_->showAgain();
            return;
        }
        settling_.step();
        update();
    });
}

void Window::coverScreen(const QRect& screenGeometry) {
    // Where there is no window manager to make the window full screen, ask for the screen's
    // geometry outright.
    setGeometry(screenGeometry);
}

void Window::followScreens() {
    if (followingScreens_)
        return;
    followingScreens_ = true;
    // A window manager resizes a full-screen window with its screen; without one, nothing
    // does. The fixed windows go back to their places where a window manager moved them.
    const auto follow = [this](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, [this, s](const QRect& geometry) {
            if (!covering_ || (screen() != s && screen() != nullptr))
                return;
            settling_.repaintAsked();
            coverScreen(geometry);
            update();
            for (Window* window : windows())
                if (!window->covering_ && window->isVisible())
                    window->move(window->home_);
        });
    };
    for (QScreen* s : QGuiApplication::screens())
        follow(s);
    connect(qApp, &QGuiApplication::screenAdded, this, follow);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [this](QScreen* s) {
        if (!covering_ || s == nullptr)
            return;
        if (QWindow* handle = windowHandle())
            handle->setScreen(s);
        settling_.repaintAsked();
        coverScreen(s->geometry());
        update();
    });
}

} // namespace desktop
