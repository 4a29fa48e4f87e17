#include "tests/support/fakewm.h"

#include <private/qguiapplication_p.h>

#include "tests/support/fakeclock.h"
#include "tests/support/platformevents.h"

#include "desktop/window.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <optional>

namespace testing {
namespace {

// What Qt tells the platform of a window shown with Qt::WA_ShowWithoutActivating: on X it
// maps the window with a user time of 0, which window managers take as "do not focus".
const char showWithoutActivating[] = "_q_showWithoutActivating";

} // namespace

// Sees the input the person at the screen gives and the pictures windows paint.
class FakeWindowManager::Watch : public QObject {
public:
    explicit Watch(FakeWindowManager& wm) : wm_(wm) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            wm_.input_ = true;
            break;
        case QEvent::WindowStateChange:
            // The state the program asks for, or the one the window manager gave: a change
            // of geometry that Qt makes without a word (it drops full screen) reaches no
            // window manager.
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                wm_.stateChanged(static_cast<QWidget*>(watched));
            break;
        case QEvent::Paint:
            if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
                wm_.painted(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }

private:
    FakeWindowManager& wm_;
};

FakeWindowManager::FakeWindowManager(WindowManagerTraits traits)
    : traits_(std::move(traits)), previous_(&desktop::windowSystem()),
      watch_(std::make_unique<Watch>(*this)) {
    desktop::setWindowSystem(this);
    QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    for (QWidget* top : QApplication::topLevelWidgets())
        stateChanged(top);
    // Windows already on screen are mapped, in the order they were made.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowHandle() != nullptr && top->windowHandle()->isExposed())
            stack_.emplace_back(top);
    std::stable_sort(stack_.begin(), stack_.end(),
                     [](const QPointer<QWidget>& a, const QPointer<QWidget>& b) {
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

bool FakeWindowManager::fullScreen(const QWidget* w) const {
    return (statedFullScreen_.count(w) != 0 || heldAsked_.count(w) != 0) &&
           fullScreenHeld_.count(w) == 0;
}

void FakeWindowManager::stateChanged(QWidget* w) {
    if (w->windowState().testFlag(Qt::WindowFullScreen))
        statedFullScreen_.insert(w);
    else
        statedFullScreen_.erase(w);
}

void FakeWindowManager::tellState(QWidget* w, Qt::WindowState state) {
    inject([w, state] {
        QWindowSystemInterface::handleWindowStateChanged<
            QWindowSystemInterface::SynchronousDelivery>(w->windowHandle(), state);
    });
}

void FakeWindowManager::grantFullScreen(QWidget* window) {
    fullScreenHeld_.erase(window);
    if (heldAsked_.erase(window) != 0 && mapped(window))
        tellState(window, Qt::WindowFullScreen);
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
    if (keeper_ && w != keeper_)
        fakeClock().after(50, keeper_, [this] {
            if (keeper_ && active_ != keeper_)
                makeActive(keeper_);
        });
}

void FakeWindowManager::map(QWidget* w) {
    toTop(w);
    QPointer<QWidget> window(w);
    // Mapped without the full-screen state it asks for: the window manager's state reaches
    // Qt a moment later.
    if (fullScreenHeld_.count(w) != 0 && w->windowState().testFlag(Qt::WindowFullScreen)) {
        heldAsked_.insert(w);
        fakeClock().after(0, w, [this, window] {
            if (window && mapped(window) && fullScreenHeld_.count(window) != 0)
                tellState(window, Qt::WindowNoState);
        });
    }
    if (traits_.focusesWhatItMaps && !w->windowHandle()->property(showWithoutActivating).toBool())
        fakeClock().after(0, w, [this, window] {
            if (window && mapped(window))
                makeActive(window);
        });
    if (!traits_.activatesOnMap && !traits_.focusesEveryMappedWindow)
        return;
    const auto delay = pictureDelay_.find(w);
    fakeClock().after(delay != pictureDelay_.end() ? delay->second : 0, w, [this, window] {
        if (window && mapped(window))
            makeActive(window);
    });
}

void FakeWindowManager::unmap(QWidget* w) {
    std::erase_if(stack_, [w](const QPointer<QWidget>& p) { return p.isNull() || p == w; });
    transient_.erase(w);
    overBars_.erase(w);
    firstFrameLost_.erase(w);
    pictureShown_.erase(w);
    if (active_ == w) {
        // The keyboard goes to a window of the window manager's choosing: the topmost.
        active_ = nullptr;
        if (!stack_.empty() && stack_.back())
            makeActive(stack_.back());
    }
}

void FakeWindowManager::raise(QWidget* window) {
    raises.append(window->objectName());
    if (!grants() || !mapped(window))
        return;
    toTop(window);
    if (traits_.activatesWhatItRaises && window != active_)
        activateSoon(window);
    // Raised while a full-screen window is active over all, it goes only just under it.
    if (traits_.fullScreenOverAllWhileActive && active_ && active_ != window &&
        active_->windowState().testFlag(Qt::WindowFullScreen)) {
        stack_.pop_back();
        stack_.insert(std::find(stack_.begin(), stack_.end(), active_), window);
    }
}

void FakeWindowManager::activate(QWidget* window) {
    if (grants())
        activateSoon(window);
}

void FakeWindowManager::activateSoon(QWidget* window) {
    // The window becomes active some time after the request, as on every X server.
    QPointer<QWidget> w(window);
    fakeClock().after(0, window, [this, w] {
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

void FakeWindowManager::activateAsPager(QWidget* window) {
    if (traits_.grantsRequests)
        activateSoon(window);
}

void FakeWindowManager::raiseAsPager(QWidget* window) {
    raises.append(window->objectName());
    if (!traits_.grantsRequests || !mapped(window))
        return;
    toTop(window);
    if (window == barOverCover_ && !barKeepsOverCover_)
        barOverCover_ = nullptr;
}

void FakeWindowManager::markTransient(QWidget* window) { transient_[window] = nullptr; }

void FakeWindowManager::markTransientFor(QWidget* window, QWidget* parent) {
    transient_[window] = parent;
}

void FakeWindowManager::askFullScreen(QWidget* window) {
    if (traits_.grantsFullScreenAskedAgain)
        grantFullScreen(window);
}

void FakeWindowManager::coverOverBars(QWidget* window, std::function<void()> fn) {
    coveredOverBars.append(window->objectName());
    QPointer<QWidget> w(window);
    // The checkup asks only for a window the window manager shows.
    if (!mapped(w))
        return;
    // Withdrawn, let go and mapped again a while later, no longer full screen: what the
    // program asks once it has mapped the window reaches the window manager before Qt hears
    // of the mapping.
    unmap(w);
    withdrawn_.insert(w->windowHandle());
    // Not on screen, which the platform would not say.
    QWindowSystemInterfacePrivate::ExposeEvent withdrawal(w->windowHandle(), QRegion());
    withdrawal.isExposed = false;
    QGuiApplicationPrivate::processWindowSystemEvent(&withdrawal);
    fakeClock().after(100, window, [this, w, fn = std::move(fn)] {
        if (!w || !w->isVisible())
            return;
        withdrawn_.erase(w->windowHandle());
        // A dock: given no keyboard.
        toTop(w);
        overBars_.insert(w);
        fn();
        inject([w] {
            QWindowSystemInterface::handleWindowStateChanged<
                QWindowSystemInterface::SynchronousDelivery>(w->windowHandle(), Qt::WindowNoState);
            QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
                w->windowHandle(), QRect(QPoint(), w->windowHandle()->size()));
        });
    });
}

void FakeWindowManager::keepOverBarCover(QWidget* window, QWidget* cover) {
    transient_[window] = cover;
    if (barLayerMissed_.erase(window) == 0)
        overBars_.insert(window);
}

void FakeWindowManager::painted(QWidget* w) {
    if (!traits_.losesFirstFullScreenFrame || !mapped(w))
        return;
    const QScreen* screen = w->screen();
    if (!w->isFullScreen() || screen == nullptr || w->size() != screen->size()) {
        firstFrameLost_.erase(w);
        pictureShown_.erase(w);
        return;
    }
    if (!firstFrameLost_.insert(w).second)
        pictureShown_.insert(w);
}

void FakeWindowManager::advance(std::int64_t ms) { fakeClock().advance(ms); }

bool FakeWindowManager::sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) {
    using Private = QWindowSystemInterfacePrivate;
    // A withdrawn window is not on screen, whatever the platform says.
    if (event->type == Private::Expose)
        if (auto* expose = static_cast<Private::ExposeEvent*>(event);
            expose->window && withdrawn_.count(expose->window) != 0)
            expose->isExposed = false;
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

void FakeWindowManager::takeAndGiveBackFullScreen(QWidget* window) {
    inject([window] {
        for (const Qt::WindowState state : {Qt::WindowNoState, Qt::WindowFullScreen})
            QWindowSystemInterface::handleWindowStateChanged<
                QWindowSystemInterface::SynchronousDelivery>(window->windowHandle(), state);
    });
    // Full screen anew, the window loses the picture it had, as on first becoming full
    // screen: the screen shows it only once it paints again.
    if (traits_.losesFirstFullScreenFrame)
        pictureShown_.erase(window);
}

void FakeWindowManager::setPictureDelay(QWidget* window, int ms) { pictureDelay_[window] = ms; }

void FakeWindowManager::keepTheKeyboardIn(QWidget* window) { keeper_ = window; }

std::vector<QWidget*> FakeWindowManager::shown() const {
    const auto transientOf = [this](const QWidget* w) {
        const auto it = transient_.find(w);
        return it != transient_.end() ? std::optional(it->second) : std::nullopt;
    };
    const auto overBars = [this](const QWidget* w) { return overBars_.count(w) != 0; };
    QWidget* fullScreen = nullptr;
    for (const QPointer<QWidget>& w : stack_)
        if (w && !overBars(w) && this->fullScreen(w) &&
            (w == active_ || (active_ && transientOf(active_) == std::optional<const QWidget*>(w))))
            fullScreen = w;
    // A window kept below the others goes under them all.
    std::vector<QWidget*> plain;
    for (const QPointer<QWidget>& w : stack_)
        if (w && w != fullScreen && !overBars(w) &&
            w->windowFlags().testFlag(Qt::WindowStaysOnBottomHint))
            plain.push_back(w);
    std::vector<QWidget*> transients;
    for (const QPointer<QWidget>& w : stack_) {
        if (!w || w == fullScreen || overBars(w) ||
            w->windowFlags().testFlag(Qt::WindowStaysOnBottomHint))
            continue;
        if (traits_.keepsTransientsOver && transientOf(w) == std::optional<const QWidget*>(nullptr))
            transients.push_back(w);
        else
            plain.push_back(w);
    }
    // The task bar over the ordinary windows; an active full-screen window in a layer of its
    // own over them.
    std::vector<QWidget*> shown = plain;
    if (traits_.panelOverInactiveFullScreen)
        shown.push_back(nullptr);
    if (fullScreen != nullptr && !traits_.fullScreenOverAllWhileActive)
        shown.push_back(fullScreen);
    shown.insert(shown.end(), transients.begin(), transients.end());
    if (fullScreen != nullptr && traits_.fullScreenOverAllWhileActive)
        shown.push_back(fullScreen);
    // A transient of one window stays over it, in the same layer, in the order they had.
    const auto transientsOver = [&transientOf](std::vector<QWidget*>& layer) {
        for (QWidget* parent : std::vector<QWidget*>(layer)) {
            std::vector<QWidget*> under;
            for (QWidget* w : layer) {
                if (w == parent)
                    break;
                if (w != nullptr && transientOf(w) == std::optional<const QWidget*>(parent))
                    under.push_back(w);
            }
            std::erase_if(layer, [&under](QWidget* w) {
                return std::find(under.begin(), under.end(), w) != under.end();
            });
            layer.insert(std::find(layer.begin(), layer.end(), parent) + 1, under.begin(),
                         under.end());
        }
    };
    if (traits_.keepsTransientsForOver)
        transientsOver(shown);
    // That bar over everything but the layer over the bars; that layer over all.
    if (traits_.barOverEveryMark)
        shown.push_back(nullptr);
    std::vector<QWidget*> top;
    for (const QPointer<QWidget>& w : stack_)
        if (w && overBars(w))
            top.push_back(w);
    if (traits_.keepsTransientsForOver)
        transientsOver(top);
    if (barOverCover_)
        top.push_back(nullptr);
    shown.insert(shown.end(), top.begin(), top.end());
    return shown;
}

QStringList FakeWindowManager::stacking() const {
    QStringList names;
    for (const QWidget* w : shown())
        names.append(w != nullptr ? w->objectName() : QStringLiteral("Panel"));
    return names;
}

desktop::Arrangement FakeWindowManager::arrangement() {
    desktop::Arrangement a{.known = true, .stacking = shown(), .active = active_, .fullScreen = {}};
    for (const QPointer<QWidget>& w : stack_)
        if (w && fullScreen(w) && w->screen() != nullptr && w->size() == w->screen()->size())
            a.fullScreen.push_back(w);
    return a;
}

} // namespace testing
