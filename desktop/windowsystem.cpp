/*
 * Hands out the one window system in use: a replacement if set, else X11, else plain Qt.
 */
#include "desktop/windowsystem.h"

#include "desktop/x11.h"

#include <QWidget>

#include <memory>

namespace desktop {
namespace {

// Not owned: null must be set before the object it points to goes.
WindowSystem* chosen = nullptr;

} // namespace

void QtWindowSystem::raise(QWidget* window) { window->raise(); }

void QtWindowSystem::activate(QWidget* window) { window->activateWindow(); }

void QtWindowSystem::activateAsPager(QWidget* window) { window->activateWindow(); }

WindowSystem& windowSystem() {
    if (chosen != nullptr)
        return *chosen;
    // Made once, on first need; the application object must exist by then, as makeWindowSystem()
    // asks it for the X connection.
    static const std::unique_ptr<WindowSystem> real = [] {
        std::unique_ptr<WindowSystem> x = x11::makeWindowSystem();
        return x != nullptr ? std::move(x) : std::make_unique<QtWindowSystem>();
    }();
    return *real;
}

void setWindowSystem(WindowSystem* windowSystem) { chosen = windowSystem; }

} // namespace desktop
