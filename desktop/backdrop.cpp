// The backdrop's own rules: what its paint handler hears.
#include "desktop/backdrop.h"

#include "desktop/frame.h"
#include "desktop/screen.h"
#include "desktop/surface.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWindow>

namespace desktop {

Backdrop::Backdrop(const WindowLayout& layout)
    : Window(layout), surface_(std::make_unique<Surface>(this, layout.colour)) {
    // Sized by the screen, not by its layout.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The kept drawing covers every pixel: no background fill first.
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

Backdrop::~Backdrop() = default;

void Backdrop::showCoveringScreen() {
    covering_ = true;
    Screen& screen = Screen::instance();
    setGeometry(screen.rect() - frame().margins());
    show();
    screen.showCovering();
    raiseAndActivate();
}

void Backdrop::resizeEvent(QResizeEvent* event) {
    Window::resizeEvent(event);
    settling_.step();
}

void Backdrop::borderChanged() {
    if (covering_)
        setGeometry(parentWidget()->rect() - frame().margins());
    // The window system repaints a window whose border changes. Before the screen window is
    // on screen, its first exposure paints it anyway.
    if (const QWindow* handle = window()->windowHandle(); handle && handle->isExposed())
        settling_.repaintAsked();
}

bool Backdrop::hearsPaint(QPaintEvent* event) {
    // Where the window system asked for the paint, the kept drawing is gone; where the
    // program's own drawing waits to show, or a window moved or went away, there is no paint
    // request.
    const QRegion requested = surface_->takeRequested(event->region());
    QPainter painter(this);
    surface_->show(painter, event->region());
    if (requested.isEmpty())
        return false;
    return !settling_.paint();
}

} // namespace desktop
