#include "desktop/screen.h"

#include "desktop/accessible.h"
#include "desktop/backdrop.h"
#include "desktop/frame.h"
#include "desktop/surface.h"
#include "desktop/window.h"
#include "desktop/x11.h"
#include "ui/clock.h"
#include "ui/environment.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace desktop {
namespace {

QPointer<Screen> made;

// After the window has become full screen at its screen's size: long enough that the first
// repaint is a picture of its own, not one with the first; the second, for a compositor still
// taking the window on when the first came.
constexpr int fullScreenRepaintsMs[] = {100, 1000};

// The window of the program that a widget of the screen belongs to, its frame's too.
Window* windowOf(QObject* object, const QWidget* screen) {
    for (QObject* o = object; o != nullptr && o != screen; o = o->parent()) {
        if (auto* window = qobject_cast<Window*>(o))
            return window;
        if (auto* frame = qobject_cast<Frame*>(o))
            return frame->client();
    }
    return nullptr;
}

// A screen reader hears which window has become active, or is no longer.
void tellActiveChanged(Window* w) {
    if (!QAccessible::isActive())
        return;
    QAccessible::State changed;
    changed.active = true;
    QAccessibleStateChangeEvent event(w, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

Screen& Screen::instance() {
    if (made.isNull())
        made = new Screen;
    return *made;
}

bool Screen::exists() { return !made.isNull(); }

void Screen::destroy() { delete made.data(); }

Screen::Screen() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("screen"));
    // A Wayland compositor that keeps the window from full screen (a kiosk maximizes it) would
    // have Qt draw its own title bar over the drill, close button and all.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        setWindowFlag(Qt::FramelessWindowHint);
    installAccessibles();
    // Under the backdrop, and where no backdrop shows yet: the drill's green.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ui::clGreen);
    setPalette(pal);
    // Digits reach the drill as plain characters: no input method on the screen itself.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The keyboard is always in the active window: where Qt moves it into another one,
        // that one comes to the front.
        if (Window* w = windowOf(now, this); w != nullptr && w != active_)
            w->raiseAndActivate();
    });
}

void Screen::showCovering() {
    covering_ = true;
    // The task bar and the window switcher show the drill by its main window.
    const std::vector<Window*> all = windows();
    if (!all.empty()) {
        setWindowTitle(all.front()->windowTitle());
        setWindowIcon(all.front()->windowIcon());
    }
    if (!std::exchange(followingScreens_, true))
        followScreens();
    if (QScreen* s = QGuiApplication::primaryScreen())
        coverScreen(s, s->geometry());
    showFullScreen();
    activateWindow();
}

void Screen::coverScreen(QScreen* s, const QRect& geometry) {
    if (s == nullptr)
        return;
    if (QWindow* handle = windowHandle())
        handle->setScreen(s);
    // Without a window manager to make the window full screen, the screen's geometry is
    // asked for outright.
    setGeometry(geometry);
}

void Screen::followScreens() {
    // A window manager resizes a full-screen window with its screen; without one, nothing
    // does. A change of the screen's size is a repaint of the backdrop.
    const auto changed = [this](QScreen* s, const QRect& geometry) {
        if (Backdrop* b = backdrop())
            b->screenChanged();
        coverScreen(s, geometry);
    };
    const auto follow = [this, changed](QScreen* s) {
        connect(s, &QScreen::geometryChanged, this, [s, changed](const QRect& geometry) {
            if (s == QGuiApplication::primaryScreen())
                changed(s, geometry);
        });
    };
    for (QScreen* s : QGuiApplication::screens())
        follow(s);
    connect(qApp, &QGuiApplication::screenAdded, this, follow);
    connect(qApp, &QGuiApplication::primaryScreenChanged, this, [changed](QScreen* s) {
        if (s != nullptr)
            changed(s, s->geometry());
    });
}

void Screen::bringToFront(const QString& activationToken) {
    // Qt's Wayland activation takes the token from the environment, once.
    if (!activationToken.isEmpty()) {
        const std::lock_guard environment(ui::environmentLock());
        qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowFullScreen);
    QWidget::raise();
    activateWindow();
    // The request comes from another program, with no recent input of ours behind it: a
    // window manager that prevents focus stealing grants it only as a task bar's request.
    x11::activateAsPager(this);
}

Window* Screen::active() const {
    return active_ != nullptr && !active_->isHidden() ? active_.data() : nullptr;
}

void Screen::activate(Window* w) {
    if (w == nullptr || w->isHidden())
        return;
    Window* was = active();
    active_ = w;
    std::erase_if(history_, [w](const QPointer<Window>& p) { return p.isNull() || p == w; });
    history_.emplace_back(w);
    w->takeKeyboard();
    if (was == w)
        return;
    // Only the captions show which window is active.
    if (was != nullptr) {
        was->frame().update(was->frame().captionRect());
        tellActiveChanged(was);
    }
    w->frame().update(w->frame().captionRect());
    tellActiveChanged(w);
    w->runActivate();
}

void Screen::raise(Window* w) {
    // Qt repaints what lies at a widget's place as it changes place in the stack: a window
    // already in its place is left there.
    Frame& frame = w->frame();
    const std::vector<QWidget*> stack = Frame::stack(this);
    if (qobject_cast<Backdrop*>(w) != nullptr) {
        if (stack.front() != &frame || !frame.stackedUnderWindow()) {
            w->lower();
            frame.lower();
        }
        return;
    }
    if (stack.back() == w && frame.stackedUnderWindow())
        return;
    w->raise();
    frame.stackUnder(w);
}

void Screen::hiding(Window* w) {
    if (active_ != w)
        return;
    for (auto it = history_.rbegin(); it != history_.rend(); ++it)
        if (*it != nullptr && *it != w && !(*it)->isHidden()) {
            activate(*it);
            return;
        }
    active_ = nullptr;
}

void Screen::uncovered(const QRect& rect) {
    if (Backdrop* b = backdrop())
        b->surface().showAgain(QRegion(rect.translated(-b->pos())));
}

Backdrop* Screen::backdrop() const {
    for (QObject* child : children())
        if (auto* b = qobject_cast<Backdrop*>(child); b && b->coversScreen())
            return b;
    return nullptr;
}

bool Screen::event(QEvent* event) {
    if (event->type() == QEvent::Show)
        if (Backdrop* b = backdrop())
            b->screenSettling();
    return QWidget::event(event);
}

void Screen::closeEvent(QCloseEvent* event) {
    // The window system closing the screen (alt+F4) closes the main window: the program ends.
    event->ignore();
    const std::vector<Window*> all = windows();
    if (!all.empty())
        all.front()->close();
    else
        endProgram();
}

void Screen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (Backdrop* b = backdrop()) {
        b->screenSettling();
        b->setGeometry(rect() - b->frame().margins());
    }
    // The windows keep their places, their captions on the screen.
    for (Window* w : windows())
        if (w != backdrop())
            w->frame().moveWithinScreen(w->framePosition());
    repaintWhenFullScreen();
}

void Screen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        if (Backdrop* b = backdrop())
            b->screenSettling();
        repaintWhenFullScreen();
    }
}

bool Screen::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Each key reaches the screen's native window first, once, and goes on from there to
        // the focused control: the active window's key preview sees it here.
        if (watched == windowHandle())
            if (Window* w = active(); w && w->keyPreview())
                w->deliverKeyText(static_cast<QKeyEvent*>(event)->text());
        break;
    case QEvent::MouseButtonPress:
        // A click anywhere on a window or its frame brings it to the front.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
            if (Window* w = windowOf(watched, this))
                w->raiseAndActivate();
        break;
    case QEvent::Expose:
        if (watched == windowHandle())
            QMetaObject::invokeMethod(this, &Screen::repaintWhenFullScreen, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void Screen::repaintWhenFullScreen() {
    const QScreen* s = screen();
    const QWindow* handle = windowHandle();
    if (!covering_ || !isFullScreen() || s == nullptr || size() != s->size() || handle == nullptr ||
        !handle->isExposed()) {
        fullScreenRepainted_ = false;
        return;
    }
    if (std::exchange(fullScreenRepainted_, true))
        return;
    // A compositor on a busy machine may lose the first pictures of a window that has just
    // become full screen, and go on showing what was there before (mutter under load did in
    // about one start in five): once the window manager has it full screen at its screen's
    // size, the whole of it is sent to the screen again, as it shows already. The backdrop's
    // repaint covers the screen; the windows over it go with it from Qt's own copy.
    for (const int ms : fullScreenRepaintsMs)
        ui::clock().after(ms, this, [this] {
            if (Backdrop* b = backdrop())
                b->surface().showAgain();
        });
}

} // namespace desktop
