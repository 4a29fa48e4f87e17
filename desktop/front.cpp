// Bringing the program's windows to the front and handing the keyboard back.
#include "desktop/window.h"

#include "desktop/activation.h"
#include "desktop/checkup.h"
#include "desktop/frontpolicy.h"
#include "desktop/stacking.h"
#include "desktop/windowsystem.h"

namespace desktop {
namespace {

std::uint64_t frontCounter = 0;

} // namespace

void Window::cameToFront() { frontSerial_ = ++frontCounter; }

void Window::bringToFront() {
    cameToFront();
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

void Window::showInFront() {
    if (isVisible())
        return;
    show();
    bringToFront();
}

void Window::keepInFront() {
    if (!isVisible())
        return;
    cameToFront();
    frontPolicy().putInFront(this);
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

} // namespace desktop
