// Showing the program's windows, raising them and handing the keyboard back.
#include "desktop/window.h"

#include "desktop/activation.h"
#include "desktop/checkup.h"
#include "desktop/frontpolicy.h"
#include "desktop/stacking.h"
#include "desktop/windowsystem.h"

#include <QWindow>

namespace desktop {
namespace {

std::uint64_t frontCounter = 0;

} // namespace

void Window::markFrontmost() { frontSerial_ = ++frontCounter; }

void Window::raiseAndActivate() {
    markFrontmost();
    // A hidden window is brought nowhere: no request may wait for it to be shown later.
    if (isHidden())
        return;
    // A window manager may draw a minimize button whatever the hints say: bring it back.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    windowSystem().raise(this);
    activation::request(this);
    checkup::soon();
}

void Window::showAndActivate() {
    if (isVisible())
        return;
    show();
    raiseAndActivate();
}

void Window::raiseWithoutActivating() {
    if (!isVisible())
        return;
    markFrontmost();
    frontPolicy().raise(this);
    checkup::soon();
}

void Window::setVisible(bool visible) {
    // Hand the keyboard back before going: once the window is gone, the window manager would
    // give it to a window of its own choosing, perhaps the backdrop.
    if (!visible && isVisible() && isActiveWindow())
        if (Window* previous = activation::previousActive(this))
            activation::request(previous);
    QWidget::setVisible(visible);
    if (!visible)
        exposed_ = false;
    else
        stacking::shown(this);
}

bool Window::onScreen() const {
    const QWindow* handle = windowHandle();
    return isVisible() && handle != nullptr && handle->isExposed();
}

void Window::exposureHandled() {
    const bool exposed = onScreen();
    const bool mapped = exposed && !exposed_;
    exposed_ = exposed;
    if (mapped)
        stacking::mapped(this);
    activation::exposed(this);
    exposureChanged();
}

} // namespace desktop
