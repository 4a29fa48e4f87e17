// The backdrop covers its screen over panels and top bars, and keeps covering it when the
// screen changes size.
#include "desktop/backdrop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace desktop {

void Backdrop::showCoveringScreen() {
    covering_ = true;
    followScreens();
    // Full screen, not maximized: a maximized window stops at panels and top bars. The
    // normal bounds become the screen as well, for a window system without a window manager.
    if (QScreen* s = screen())
        coverScreen(s->geometry());
    showFullScreen();
}

void Backdrop::coverScreenFromBelow() {
    const Qt::WindowFlags flags = windowFlags() | Qt::WindowStaysOnBottomHint;
    overrideWindowFlags(flags);
    if (QWindow* handle = windowHandle())
        handle->setFlags(flags);
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (QScreen* s = screen())
        coverScreen(s->geometry());
}

void Backdrop::coverScreen(const QRect& screenGeometry) {
    // Where there is no window manager to make the window full screen, ask for the screen's
    // geometry outright.
    setGeometry(screenGeometry);
}

void Backdrop::followScreens() {
    if (followingScreens_)
        return;
    followingScreens_ = true;
    // A window manager resizes a full-screen window with its screen; without one, nothing
    // does. The fixed windows go back to their places where a window manager moved them.
    const auto follow = [this](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, [this, s](const QRect& geometry) {
            if (!covering_ || (screen() != s && screen() != nullptr))
                return;
            coverChangedScreen(geometry);
            for (Window* window : windows())
                if (!desktop::coversScreen(window))
                    window->goHome();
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
        coverChangedScreen(s->geometry());
    });
}

} // namespace desktop
