#include "desktop/windowsystem.h"

#include "desktop/x11.h"

#include <QTimer>
#include <QWidget>

#include <memory>

namespace desktop {
namespace {

WindowSystem* chosen = nullptr;

} // namespace

QtWindowSystem::QtWindowSystem() { clock_.start(); }

void QtWindowSystem::raise(QWidget* window) { window->raise(); }

void QtWindowSystem::activate(QWidget* window) { window->activateWindow(); }

void QtWindowSystem::activateAsPager(QWidget* window) { window->activateWindow(); }

std::int64_t QtWindowSystem::now() { return clock_.elapsed(); }

void QtWindowSystem::after(int ms, QObject* context, std::function<void()> fn) {
    QTimer::singleShot(ms, context, std::move(fn));
}

WindowSystem& windowSystem() {
    if (chosen != nullptr)
        return *chosen;
    static const std::unique_ptr<WindowSystem> real = [] {
        std::unique_ptr<WindowSystem> x = x11::makeWindowSystem();
        return x != nullptr ? std::move(x) : std::make_unique<QtWindowSystem>();
    }();
    return *real;
}

void setWindowSystem(WindowSystem* windowSystem) { chosen = windowSystem; }

} // namespace desktop
