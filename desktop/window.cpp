#include "desktop/window.h"

#include "desktop/activation.h"
#include "desktop/checkup.h"
#include "desktop/frontpolicy.h"
#include "desktop/stacking.h"
#include "desktop/systemevents.h"
#include "ui/failure.h"

#include <QApplication>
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
      keyPreview_(layout.keyPreview), onClose_(layout.onClose), home_(layout.left, layout.top),
      creationSerial_(++creationCounter) {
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
    move(home_);
    // A window manager gives the keyboard to a window it maps unless told otherwise, perhaps
    // after a later request for another window: only requests (raiseAndActivate) activate.
    setAttribute(Qt::WA_ShowWithoutActivating);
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
    borderChanged();
    update();
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows that a window gains when it loses its frame must be painted too.
    update();
}

void Window::goHome() {
    if (isVisible())
        move(home_);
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

void Window::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hearsPaint(event) || !paint_)
        return;
    // An error box is a modal loop of its own: it must not run inside a paint.
    const ui::ReportsAfterPaint later;
    ui::guard(ui::handlerName(this, "FormPaint"), paint_);
}

void Window::closeEvent(QCloseEvent* event) { answerCloseRequest(onClose_, event); }

void reset() {
    activation::reset();
    stacking::reset();
    checkup::reset();
    resetFrontPolicies();
}

} // namespace desktop
