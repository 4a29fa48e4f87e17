#include "tests/support/fakewm.h"

#include "tests/support/platformevents.h"

#include "desktop/window.h"

#include <QApplication>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>

namespace testing {
namespace {

// What Qt tells the platform of a window shown with Qt::WA_ShowWithoutActivating: on X it
// maps the window with a user time of 0, which window managers take as "do not focus".
const char showWithoutActivating[] = "_q_showWithoutActivating";

} // namespace

FakeWindowManager::FakeWindowManager(WindowManagerTraits traits)
    : traits_(std::move(traits)), previous_(&desktop::windowSystem()), now_(previous_->now()) {
    desktop::setWindowSystem(this);
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    // Windows already on screen are mapped, in the order they were made.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowHandle() != nullptr && top->windowHandle()->isExposed())
            stack_.emplace_back(top);
    std::stable_sort(stack_.begin(), stack_.end(), [](const QPointer<QWidget>& a,
                                                        const QPointer<QWidget>& b) {
        const auto serial = [](const QWidget* w) {
            const auto* window = qobject_cast<const desktop::Window*>(w);
            return window != nullptr ? window->creationSerial() : 0;
        };
        return serial(a) < serial(b);
    });
    if (QWidget* active = QApplication::activeWindow())
        active_ = active;
}

FakeWindowManager::~FakeWindowManager() {
    QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this);
    desktop::setWindowSystem(previous_);
}

template <class F> void FakeWindowManager::inject(F f) {
    injecting_ = true;
    f();
    injecting_ = false;
}

bool FakeWindowManager::mapped(const QWidget* w) const {
    return std::find(stack_.begin(), stack_.end(), w) != stack_.end();
}

void FakeWindowManager::toTop(QWidget* w) {
    std::erase_if(stack_, [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    stack_.emplace_back(w);
}

void FakeWindowManager::makeActive(QWidget* w) {
    if (!mapped(w))
        return;
    toTop(w);
    active_ = w;
    activations.append(w->objectName());
    inject([w] { platform::activated(w->windowHandle()); });
}

void FakeWindowManager::map(QWidget* w) {
    toTop(w);
    QPointer<QWidget> window(w);
    if (traits_.focusesWhatItMaps && !w->windowHandle()->property(showWithoutActivating).toBool())
        after(0, w, [this, window] {
            if (window && mapped(window))
                makeActive(window);
        });
    if (!traits_.activatesOnMap)
        return;
    const auto delay = pictureDelay_.find(w);
    after(delay != pictureDelay_.end() ? delay->second : 0, w, [this, window] {
        if (window && mapped(window))
            makeActive(window);
    });
}

void FakeWindowManager::unmap(QWidget* w) {
    std::erase_if(stack_, [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    transient_.erase(w);
    if (active_ == w) {
        // The keyboard goes to a window of the window manager's choosing: the topmost.
        active_ = nullptr;
        if (!stack_.empty() && stack_.back())
            makeActive(stack_.back());
    }
}

void FakeWindowManager::raise(QWidget* window) {
    raises.append(window->objectName());
    if (!traits_.grantsRequests || !mapped(window))
        return;
    toTop(window);
    // Raised while a full-screen window is active over all, it goes only just under it.
    if (traits_.fullScreenOverAllWhileActive && active_ && active_ != window &&
        active_->windowState().testFlag(Qt::WindowFullScreen)) {
        stack_.pop_back();
        stack_.insert(std::find(stack_.begin(), stack_.end(), active_), window);
    }
}

void FakeWindowManager::activate(QWidget* window) {
    if (!traits_.grantsRequests)
        return;
    // The window becomes active some time after the request, as on every X server.
    QPointer<QWidget> w(window);
    after(0, window, [this, w] {
        if (w)
            makeActive(w);
    });
}

void FakeWindowManager::mapAgain(QWidget* window) {
    if (!mapped(window))
        return;
    ++mappedAgain[window->objectName()];
    unmap(window);
    map(window);
}

void FakeWindowManager::markTransient(QWidget* window) { transient_.insert(window); }

void FakeWindowManager::after(int ms, QObject* context, std::function<void()> fn) {
    due_.push_back({now_ + std::max(ms, 0), ++order_, context, std::move(fn)});
}

void FakeWindowManager::advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    for (;;) {
        // Zero-time timers (the program's "once this event is handled") go off in a pass of
        // their own.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (next == due_.end() || next->at > until)
            break;
        const Due due = *next;
        due_.erase(next);
        now_ = std::max(now_, due.at);
        if (due.context)
            due.fn();
    }
    now_ = until;
    QCoreApplication::processEvents();
}

bool FakeWindowManager::sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) {
    using Private = QWindowSystemInterfacePrivate;
    if (injecting_)
        return QWindowSystemEventHandler::sendEvent(event);
    // The platform activates every window it shows and every one asked for: here the window
    // manager decides.
    if (platform::isActivation(event))
        return true;
    if (event->type != Private::Expose)
        return QWindowSystemEventHandler::sendEvent(event);
    auto* expose = static_cast<Private::ExposeEvent*>(event);
    QWidget* w = nullptr;
    if (expose->window)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == expose->window)
                w = top;
    if (w == nullptr)
        return QWindowSystemEventHandler::sendEvent(event);
    if (!expose->isExposed) {
        std::erase_if(held_, [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
        unmap(w);
    } else if (!mapped(w)) {
        if (holding_.erase(w) != 0 ||
            (traits_.mapsFullScreenLate && w->windowState().testFlag(Qt::WindowFullScreen))) {
            held_.emplace_back(w);
            return true;
        }
        map(w);
    }
    return QWindowSystemEventHandler::sendEvent(event);
}

void FakeWindowManager::holdMapping(QWidget* window) { holding_.insert(window); }

void FakeWindowManager::mapHeld(QWidget* window) {
    const auto it = std::find(held_.begin(), held_.end(), window);
    if (it == held_.end())
        return;
    held_.erase(it);
    map(window);
    inject([window] {
        QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
            window->windowHandle(), QRect(QPoint(), window->windowHandle()->size()));
    });
    QCoreApplication::processEvents();
}

void FakeWindowManager::activateOnItsOwn(QWidget* window) { makeActive(window); }

void FakeWindowManager::setPictureDelay(QWidget* window, int ms) { pictureDelay_[window] = ms; }

QStringList FakeWindowManager::stacking() const {
    QList<QWidget*> plain;
    QList<QWidget*> transients;
    QWidget* fullScreen = nullptr;
    for (const QPointer<QWidget>& w : stack_) {
        if (!w)
            continue;
        if (w->windowState().testFlag(Qt::WindowFullScreen) && w == active_)
            fullScreen = w;
        else if (traits_.keepsTransientsOver && transient_.count(w) != 0)
            transients.append(w);
        else
            plain.append(w);
    }
    // An active full-screen window is in a layer of its own, over the ordinary windows.
    QList<QWidget*> shown = plain;
    if (fullScreen != nullptr && !traits_.fullScreenOverAllWhileActive)
        shown.append(fullScreen);
    shown.append(transients);
    if (fullScreen != nullptr && traits_.fullScreenOverAllWhileActive)
        shown.append(fullScreen);
    QStringList names;
    for (const QWidget* w : shown)
        names.append(w->objectName());
    return names;
}

} // namespace testing
