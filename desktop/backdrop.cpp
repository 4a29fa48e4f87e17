// The backdrop's own rules: what its handlers hear, and its first full-screen picture.
#include "desktop/backdrop.h"

#include "desktop/activation.h"
#include "desktop/surface.h"
#include "ui/clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <utility>

namespace desktop {
namespace {

// Long enough that the repaint is a picture of its own, not one with the first.
constexpr int fullScreenRepaintMs = 100;

} // namespace

Backdrop::Backdrop(const WindowLayout& layout)
    : Window(layout), surface_(std::make_unique<Surface>(this, layout.colour)) {
    // The kept drawing covers every pixel: no background fill first.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Backdrop::~Backdrop() = default;

void Backdrop::changeEvent(QEvent* event) {
    Window::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        settling_.step();
        showFirstFullScreenFrame();
    }
}

void Backdrop::resizeEvent(QResizeEvent* event) {
    Window::resizeEvent(event);
    settling_.step();
    showFirstFullScreenFrame();
}

void Backdrop::showEvent(QShowEvent* event) {
    Window::showEvent(event);
    settling_.step();
}

void Backdrop::borderChanged() {
    if (covering_ && screen() != nullptr)
        coverScreen(screen()->geometry());
    // The window system repaints a window whose frame changes; so does every platform here.
    // Before the window is on screen, its first exposure paints it anyway.
    if (windowHandle()->isExposed())
        settling_.repaintAsked();
}

void Backdrop::coverChangedScreen(const QRect& screenGeometry) {
    settling_.repaintAsked();
    coverScreen(screenGeometry);
    update();
}

bool Backdrop::hearsPaint(QPaintEvent* event) {
    // Where the window system asked for the paint, the kept drawing is gone; where the
    // program's own drawing waits to show, there is no paint request.
    const QRegion requested = surface_->takeRequested(event->region());
    QPainter painter(this);
    surface_->show(painter, event->region());
    if (requested.isEmpty())
        return false;
    return !settling_.paint();
}

bool Backdrop::answersWindowManagersActivation(bool asked) {
    // Before any input at all, an activation of the backdrop is the window manager's (GNOME
    // Shell and KWin activate a full-screen window again some time after mapping it).
    if (!activation::inputSeen()) {
        if (Window* wanted = activation::otherWanted(this))
            activation::request(wanted);
        return true;
    }
    return Window::answersWindowManagersActivation(asked);
}

void Backdrop::exposureChanged() { showFirstFullScreenFrame(); }

void Backdrop::showFirstFullScreenFrame() {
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
    ui::clock().after(fullScreenRepaintMs, this, [this] { surface_->showAgain(); });
}

bool coversScreen(const Window* w) {
    const auto* backdrop = qobject_cast<const Backdrop*>(w);
    return backdrop != nullptr && backdrop->coversScreen();
}

Backdrop* coveringBackdrop() {
    for (Window* w : windows())
        if (auto* backdrop = qobject_cast<Backdrop*>(w);
            backdrop && backdrop->coversScreen() && backdrop->isVisible())
            return backdrop;
    return nullptr;
}

} // namespace desktop
