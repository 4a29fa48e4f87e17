#include "ui/window.h"

#include "ui/failure.h"
#include "ui/surface.h"
#include "ui/x11.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

namespace ui {
namespace {

Qt::WindowFlags flagsFor(Border border) {
    switch (border) {
    case Border::SingleNoButtons:
        return Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case Border::Single:
        return Qt::Window;
    case Border::None:
        return Qt::Window | Qt::FramelessWindowHint;
    }
    return Qt::Window;
}

bool headless() { return QGuiApplication::platformName() == QLatin1String("offscreen"); }

// Activation on X is asynchronous: a request for a window that is not mapped yet is carried
// out when the map arrives, possibly after a later request for another window. So a request
// for a window that is not on screen waits here, and only the latest request is ever carried
// out.
struct Activation {
    QPointer<Window> wanted;
    bool waiting = false;
    // Whether the person at the screen has pressed a key or a button yet.
    bool inputSeen = false;
    // Whether a key or a button has been pressed since the last request was carried out.
    bool inputSinceRequest = false;
    QElapsedTimer sinceRequest;
    // Whether the window manager has put the full-screen window over the others of its own
    // accord, and they have not gone back over it yet.
    bool othersCovered = false;
    // Windows in the order they last became active, the latest at the back.
    std::vector<QPointer<Window>> history;
};

Activation& activation() {
    static Activation state;
    return state;
}

bool onScreen(const Window* w) {
    const QWindow* handle = w->windowHandle();
    return w->isVisible() && handle != nullptr && handle->isExposed();
}

// A window system that never exposes a window must not leave a request waiting for ever.
constexpr int waitLimitMs = 1000;

// Weston puts a window that it maps in front and activates it, in the order the windows'
// first pictures reach it rather than the order they were mapped in: the windows go to the
// front one at a time, each once the one before it has become active.
struct WestonFront {
    std::deque<QPointer<Window>> queue;
    QPointer<Window> current;
};

WestonFront& westonFront() {
    static WestonFront state;
    return state;
}

bool waitingForFront(const Window* w) {
    const WestonFront& f = westonFront();
    return f.current == w || std::find(f.queue.begin(), f.queue.end(), w) != f.queue.end();
}

void nextToFront() {
    WestonFront& f = westonFront();
    f.current = nullptr;
    while (!f.queue.empty() && !f.current) {
        f.current = f.queue.front();
        f.queue.pop_front();
        // The active window is the one Weston put in front last. Mapping it again would
        // also hand the keyboard to another window meanwhile, which Weston puts in front.
        if (f.current && (!f.current->isVisible() || f.current->isActiveWindow()))
            f.current = nullptr;
    }
    if (Window* w = f.current) {
        x11::mapAgain(w);
        // A window that Weston never activates must not hold the others back.
        QTimer::singleShot(waitLimitMs, w, [w] {
            if (westonFront().current == w)
                nextToFront();
        });
    }
}

void toFrontOnWeston(Window* w) {
    WestonFront& f = westonFront();
    std::erase_if(f.queue, [w](const QPointer<Window>& p) { return p.isNull() || p == w; });
    f.queue.emplace_back(w);
    if (!f.current)
        nextToFront();
}


void carryOut(Window* w) {
    activation().waiting = false;
    activation().inputSinceRequest = false;
    activation().sinceRequest.start();
    // Weston grants no activation request but activates a window it maps.
    if (x11::westonWindowManager())
        toFrontOnWeston(w);
    else
        w->activateWindow();
}

void requestActivation(Window* w) {
    Activation& a = activation();
    a.wanted = w;
    if (onScreen(w)) {
        carryOut(w);
        return;
    }
    a.waiting = true;
    QTimer::singleShot(waitLimitMs, w, [w] {
        Activation& now = activation();
        if (now.waiting && now.wanted == w && w->isVisible())
            carryOut(w);
    });
}

// The showing windows but the full-screen one, in the order they came to the front.
std::vector<Window*> othersByFront() {
    std::vector<Window*> others;
    for (Window* window : windows())
        if (!window->covering() && window->isVisible())
            others.push_back(window);
    std::sort(others.begin(), others.end(),
              [](const Window* a, const Window* b) { return a->frontSerial() < b->frontSerial(); });
    return others;
}

// The window last asked for, where it is another than w and its request is not waiting.
Window* otherWanted(const Window* w) {
    const Activation& a = activation();
    return a.wanted && a.wanted != w && a.wanted->isVisible() && !a.waiting ? a.wanted.data()
                                                                            : nullptr;
}

// Weston has activated w. Returns whether the activation was its own choice, answered by
// asking again for the window asked for last.
bool westonActivated(Window* w) {
    // Weston puts an active full-screen window over all others, and the next window it
    // activates only just over it: the others go back in front, in the order they came to
    // the front, before the window asked for last.
    if (w->covering())
        for (Window* other : othersByFront())
            toFrontOnWeston(other);
    const bool expected = waitingForFront(w);
    // The window Weston was asked to put in front has come: the next one goes.
    if (westonFront().current == w)
        nextToFront();
    // A window shown for the first time becomes active when its first picture reaches Weston,
    // perhaps after a later request for another window: with no input between, the request
    // is made again.
    const Activation& a = activation();
    Window* wanted = otherWanted(w);
    if (expected || wanted == nullptr || a.inputSinceRequest || !a.sinceRequest.isValid() ||
        a.sinceRequest.elapsed() >= waitLimitMs || waitingForFront(wanted))
        return false;
    requestActivation(wanted);
    return true;
}

// A window manager may map the full-screen window after the program's other windows (GNOME
// Shell does, well after them): they go back over it, in the order they came to the front.
void keepAboveCovering() {
    for (Window* window : othersByFront())
        window->raise();
}

void exposed(Window* w) {
    if (w->covering() && !headless()) {
        // Weston grants no raise; the windows go in front as the program asks for them.
        if (!x11::westonWindowManager())
            keepAboveCovering();
    }
    const Activation& a = activation();
    if (a.waiting && a.wanted == w && onScreen(w))
        carryOut(w);
}

void becameActive(Window* w) {
    auto& history = activation().history;
    std::erase_if(history, [w](const QPointer<Window>& p) { return p.isNull() || p == w; });
    history.emplace_back(w);
}

// The window that had the keyboard before w, if it still shows.
Window* previousActive(const Window* w) {
    const auto& history = activation().history;
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (*it && *it != w && (*it)->isVisible())
            return *it;
    return nullptr;
}

Window* windowOf(QObject* nativeWindow) {
    for (Window* window : windows())
        if (window->windowHandle() == nativeWindow)
            return window;
    return nullptr;
}

// Sees what the window system sends to the native windows: typed keys for the key preview
// (each key reaches the native window first, so each is seen exactly once and still goes on
// to the focused control), and exposures for waiting activation requests.
class WindowSystemFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType())
            return false;
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
            activation().inputSeen = true;
            activation().inputSinceRequest = true;
        }
        if (event->type() == QEvent::KeyPress) {
            Window* window = windowOf(watched);
            if (window && window->keyPreview())
                window->deliverKeyText(static_cast<QKeyEvent*>(event)->text());
        } else if (event->type() == QEvent::Expose) {
            // The window counts as exposed only once the event has been handled.
            if (Window* window = windowOf(watched))
                QTimer::singleShot(0, window, [window] { exposed(window); });
        }
        return false;
    }
};

void installWindowSystemFilter() {
    static WindowSystemFilter* filter = nullptr;
    if (!filter) {
        filter = new WindowSystemFilter;
        qApp->installEventFilter(filter);
    }
}

std::uint64_t frontCounter = 0;
std::uint64_t creationCounter = 0;

bool anyCovering() {
    const std::vector<Window*> all = windows();
    return std::any_of(all.begin(), all.end(),
                       [](const Window* w) { return w->covering() && w->isVisible(); });
}

} // namespace

Window::~Window() = default;

Window::Window(const WindowLayout& layout)
    : QWidget(nullptr, flagsFor(layout.border)), name_(layout.name), border_(layout.border),
      keyPreview_(layout.keyPreview), onClose_(layout.onClose),
      ignoresSettling_(layout.ignoresSettling), creationSerial_(++creationCounter) {
    setObjectName(layout.name);
    setWindowTitle(layout.caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, layout.colour);
    pal.setColor(QPalette::WindowText, layout.font.colour);
    setPalette(pal);
    if (!layout.font.face.isEmpty())
        setFont(makeFont(layout.font));
    if (layout.fixedSize)
        setFixedSize(layout.clientWidth, layout.clientHeight);
    else
        resize(layout.clientWidth, layout.clientHeight);
    move(layout.left, layout.top);
    home_ = QPoint(layout.left, layout.top);
    if (layout.inputMethodOff)
        setAttribute(Qt::WA_InputMethodEnabled, false);
    // A window manager gives the keyboard to a window it maps unless told otherwise, perhaps
    // after a later request for another window: only requests (bringToFront) activate.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (layout.keepsDrawing) {
        surface_ = std::make_unique<Surface>(this, layout.colour);
        // The kept drawing covers every pixel: no background fill first.
        setAutoFillBackground(false);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    installWindowSystemFilter();
}

void Window::setBorder(Border border) {
    if (border == border_)
        return;
    border_ = border;
    const Qt::WindowFlags flags = flagsFor(border);
    QWindow* handle = windowHandle();
    if (handle == nullptr || !isVisible()) {
        setWindowFlags(flags);
        return;
    }
    // Setting the flags of a shown widget unmaps and maps its window again, which a window
    // manager may take for a withdrawal: the window would stay unmapped while Qt counts it
    // as visible. Telling the shown window its new hints keeps it mapped.
    overrideWindowFlags(flags);
    handle->setFlags(flags);
    if (covering_ && screen() != nullptr)
        coverScreen(screen()->geometry());
    // The window system repaints a window whose frame changes; so does every platform here.
    // Before the window is on screen, its first exposure paints it anyway.
    if (!settling_)
        repaintAsked_ = true;
    update();
}

void Window::showCoveringScreen() {
    covering_ = true;
    followScreens();
    // Full screen, not maximized: a maximized window stops at panels and top bars. The
    // normal bounds become the screen as well, for a window system without a window manager.
    if (QScreen* s = screen())
        coverScreen(s->geometry());
    showFullScreen();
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
            coverScreen(geometry);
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
        coverScreen(s->geometry());
    });
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (surface_ != nullptr)
        surface_->resize(size());
    // Rows that a window gains when it loses its frame must be painted too.
    settling_ = true;
    update();
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    settling_ = true;
}

void Window::bringToFront() {
    frontSerial_ = ++frontCounter;
    // A hidden window is brought nowhere: no request may wait for it to be shown later.
    if (isHidden())
        return;
    // A window manager may draw a minimize button whatever the hints say: bring it back.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    // The headless platform has no stacking and warns at every raise.
    if (!headless())
        raise();
    requestActivation(this);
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
    frontSerial_ = ++frontCounter;
    if (x11::westonWindowManager())
        toFrontOnWeston(this);
    else if (!headless())
        raise();
}

void Window::setVisible(bool visible) {
    // Hand the keyboard back before going: once the window is gone, the window manager would
    // give it to a window of its own choosing, perhaps the backdrop.
    if (!visible && isVisible() && isActiveWindow())
        if (Window* previous = previousActive(this))
            requestActivation(previous);
    QWidget::setVisible(visible);
    // Showing a window deletes its transient mark: set it again for each showing.
    if (visible && !covering_ && anyCovering())
        x11::keepAboveGroup(this);
}

std::vector<Window*> windows() {
    std::vector<Window*> all;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(top))
            all.push_back(window);
    std::sort(all.begin(), all.end(), [](const Window* a, const Window* b) {
        return a->creationSerial() < b->creationSerial();
    });
    return all;
}

void Window::onCreate(Handler fn) { create_ = std::move(fn); }

void Window::runCreate() {
    if (create_)
        guard(ui::handlerName(this, "FormCreate"), create_);
}

void Window::onActivate(Handler fn) { activate_ = std::move(fn); }

void Window::onPaint(Handler fn) { paint_ = std::move(fn); }

void Window::onKeyPress(KeyHandler fn) { key_ = std::move(fn); }

void Window::deliverKeyText(const QString& text) {
    if (!key_)
        return;
    for (QChar c : text)
        guard(ui::handlerName(this, "FormKeyPress"), [&] { key_(c); });
}

void Window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        settling_ = true;
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    becameActive(this);
    // mutter keeps an activated full-screen window in its own layer until another window of
    // the program is active: only then can the others go back over it.
    if (!covering() && std::exchange(activation().othersCovered, false) && !headless())
        keepAboveCovering();
    if (x11::westonWindowManager() && westonActivated(this))
        return;
    // Before any input, an activation is a window manager settling the program's windows
    // of its own accord (GNOME Shell and KWin activate a full-screen window again some time
    // after mapping it): the program's last request wins. A click that activates the window
    // as the first input of all is heard with its press.
    if (ignoresSettling_ && !activation().inputSeen) {
        activationUnheard_ = true;
        activation().othersCovered = covering();
        if (Window* wanted = otherWanted(this))
            requestActivation(wanted);
        return;
    }
    activationUnheard_ = false;
    if (activate_)
        guard(ui::handlerName(this, "FormActivate"), activate_);
}

void Window::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (surface_ != nullptr) {
        // Where the window system asked for the paint, the kept drawing is gone; where the
        // program's own drawing waits to show, there is no paint request.
        const QRegion requested = surface_->takeRequested(event->region());
        QPainter painter(this);
        surface_->show(painter, event->region());
        if (requested.isEmpty())
            return;
    }
    const bool settling = settlingPaint();
    settling_ = false;
    repaintAsked_ = false;
    if (!paint_ || (settling && ignoresSettling_))
        return;
    // An error box is a modal loop of its own: it must not run inside a paint.
    const ReportsAfterPaint later;
    guard(ui::handlerName(this, "FormPaint"), paint_);
}

void Window::closeEvent(QCloseEvent* event) {
    switch (onClose_) {
    case CloseRequest::Hide:
        event->accept();
        break;
    case CloseRequest::Refuse:
        event->ignore();
        break;
    case CloseRequest::EndProgram:
        event->accept();
        endProgram();
        break;
    }
}

void Window::mousePressEvent(QMouseEvent* event) {
    QWidget::mousePressEvent(event);
    // The press of a click that activated the window before any input; where the press comes
    // first, the activation that follows is heard by itself.
    const bool unheard = activationUnheard_;
    activationUnheard_ = false;
    if (unheard && isActiveWindow() && activate_)
        guard(ui::handlerName(this, "FormActivate"), activate_);
}

void Window::keyPressEvent(QKeyEvent* event) {
    // Without key preview a window hears only the keys that come to it, not to a control.
    const QWidget* focus = focusWidget();
    if (!keyPreview_ && (focus == nullptr || focus == this))
        deliverKeyText(event->text());
    QWidget::keyPressEvent(event);
}

void forgetInput() { activation().inputSeen = false; }

void endProgram() { QCoreApplication::exit(0); }

} // namespace ui
