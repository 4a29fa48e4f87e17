#include "desktop/window.h"

#include "desktop/activation.h"
#include "desktop/checkup.h"
#include "desktop/frontpolicy.h"
#include "desktop/stacking.h"
#include "desktop/surface.h"
#include "desktop/systemevents.h"
#include "ui/failure.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace desktop {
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

std::uint64_t creationCounter = 0;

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
        setFont(ui::makeFont(layout.font));
    if (layout.fixedSize)
        setFixedSize(layout.clientWidth, layout.clientHeight);
    else
        resize(layout.clientWidth, layout.clientHeight);
    move(layout.left, layout.top);
    home_ = QPoint(layout.left, layout.top);
    // A window manager gives the keyboard to a window it maps unless told otherwise, perhaps
    // after a later request for another window: only requests (bringToFront) activate.
    setAttribute(Qt::WA_ShowWithoutActivating);
    if (layout.keepsDrawing) {
        surface_ = std::make_unique<Surface>(this, layout.colour);
        // The kept drawing covers every pixel: no background fill first.
        setAutoFillBackground(false);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    watchWindowSystemEvents();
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
    if (handle->isExposed())
        settling_.repaintAsked();
    update();
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows that a window gains when it loses its frame must be painted too.
    settling_.step();
    update();
    showFirstFullScreenFrame();
}

void Window::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    settling_.step();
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
    showFirstFullScreenFrame();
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
        ui::guard(ui::handlerName(this, "FormCreate"), create_);
}

void Window::onActivate(Handler fn) { activate_ = std::move(fn); }

void Window::onPaint(Handler fn) { paint_ = std::move(fn); }

void Window::onKeyPress(KeyHandler fn) { key_ = std::move(fn); }

void Window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        settling_.step();
        showFirstFullScreenFrame();
    }
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible())
        return;
    activation::becameActive(this);
    stacking::becameActive(this);
    // Before any input at all, an activation of a window that ignores settling is the window
    // manager's (GNOME Shell and KWin activate a full-screen window again some time after
    // mapping it), and so is one the program did not ask for, soon after its last request and
    // with no input since (see activation::answerUnasked): the program's last request wins.
    // A click that activates the window is heard with its press, which may come after the
    // activation.
    const bool asked = frontPolicy().askedFor(this);
    if (ignoresSettling_ && !activation::inputSeen()) {
        activationUnheard_ = true;
        if (Window* wanted = activation::otherWanted(this))
            activation::request(wanted);
        return;
    }
    if (!asked && activation::answerUnasked(this)) {
        activationUnheard_ = true;
        return;
    }
    activationUnheard_ = false;
    if (activate_)
        ui::guard(ui::handlerName(this, "FormActivate"), activate_);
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
    const bool settling = settling_.paint();
    if (!paint_ || (settling && ignoresSettling_))
        return;
    // An error box is a modal loop of its own: it must not run inside a paint.
    const ui::ReportsAfterPaint later;
    ui::guard(ui::handlerName(this, "FormPaint"), paint_);
}

void Window::closeEvent(QCloseEvent* event) { answerCloseRequest(onClose_, event); }

void Window::pressed() {
    // The press of a click whose activation of the window was not heard; where the press
    // comes first, the activation that follows is heard by itself.
    const bool unheard = activationUnheard_;
    activationUnheard_ = false;
    if (!unheard)
        return;
    // The keyboard may have been asked back for the window wanted before as this window
    // became active: the child's click takes it here again.
    activation::request(this);
    if (isActiveWindow() && activate_)
        ui::guard(ui::handlerName(this, "FormActivate"), activate_);
}

void reset() {
    activation::reset();
    stacking::reset();
    checkup::reset();
}

} // namespace desktop
