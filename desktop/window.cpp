#include "desktop/window.h"

#include "desktop/frame.h"
#include "desktop/screen.h"
#include "ui/failure.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QCoreApplication>
#include <QKeyEvent>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace desktop {
namespace {

const char creationProperty[] = "desktop.created";
std::uint64_t creationCounter = 0;

} // namespace

// A sub-window to Qt: Tab and Shift+Tab go round its own controls and never into another
// window's.
Window::Window(const WindowLayout& layout)
    : QWidget(&Screen::instance(), Qt::SubWindow), name_(layout.name), border_(layout.border),
      keyPreview_(layout.keyPreview), frame_(new Frame(parentWidget(), this)) {
    setProperty(creationProperty, QVariant::fromValue(++creationCounter));
    setObjectName(layout.name);
    setWindowTitle(layout.caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, layout.colour);
    pal.setColor(QPalette::WindowText, layout.font.colour);
    setPalette(pal);
    if (!layout.font.face.isEmpty())
        setFont(ui::makeFont(layout.font));
    setFixedSize(layout.clientWidth, layout.clientHeight);
    hide();
    const QMargins m = frame_->margins();
    move(layout.left + m.left(), layout.top + m.top());
    frame_->follow();
}

Window::~Window() { delete frame_.data(); }

Frame& Window::frame() const { return *frame_; }

QPoint Window::framePosition() const {
    const QMargins m = frame_->margins();
    return pos() - QPoint(m.left(), m.top());
}

void Window::setBorder(Border border) {
    if (border == border_)
        return;
    const QPoint outer = framePosition();
    border_ = border;
    const QMargins m = frame_->margins();
    move(outer + QPoint(m.left(), m.top()));
    frame_->follow();
    if (!isHidden())
        borderChanged();
    update();
}

void Window::raiseAndActivate() {
    // A hidden window is brought nowhere.
    if (isHidden())
        return;
    Screen& screen = Screen::instance();
    screen.raise(this);
    screen.activate(this);
}

void Window::showAndActivate() {
    if (!isHidden())
        return;
    show();
    raiseAndActivate();
}

bool Window::isActive() const { return Screen::exists() && Screen::instance().active() == this; }

void Window::setVisible(bool visible) {
    const bool wasHidden = isHidden();
    if (!visible && !wasHidden)
        Screen::instance().hiding(this);
    QWidget::setVisible(visible);
    frame_->follow();
    // A window shown comes over the others, as a window manager maps a new window on top.
    if (visible && wasHidden)
        Screen::instance().raise(this);
}

void Window::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    frame_->follow();
}

void Window::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    frame_->follow();
    // Rows that a window gains when it loses its border must be painted too.
    update();
}

// A window that holds the keyboard itself draws nothing for it: Qt's own repaint on the focus
// would be a repaint of the backdrop.
void Window::focusInEvent(QFocusEvent* event) { event->accept(); }

void Window::focusOutEvent(QFocusEvent* event) { event->accept(); }

void Window::takeKeyboard() {
    // The control that had the keyboard last in this window has it again; the first in the
    // tab order the first time; the window itself where none takes it.
    QWidget* focus = focusWidget();
    if (focus == nullptr || focus == this || !focus->isVisibleTo(this) || !focus->isEnabled()) {
        focus = nullptr;
        for (QWidget* w = nextInFocusChain(); w != nullptr && w != this; w = w->nextInFocusChain())
            if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                w->isVisibleTo(this) && w->isEnabled()) {
                focus = w;
                break;
            }
    }
    (focus != nullptr ? focus : this)->setFocus(Qt::ActiveWindowFocusReason);
}

void Window::runActivate() {
    if (activate_)
        ui::guard(ui::handlerName(this, "FormActivate"), activate_);
}

void Window::onCreate(Handler fn) { create_ = std::move(fn); }

void Window::runCreate() {
    if (create_)
        ui::guard(ui::handlerName(this, "FormCreate"), create_);
}

void Window::onActivate(Handler fn) { activate_ = std::move(fn); }

void Window::onPaint(Handler fn) { paint_ = std::move(fn); }

void Window::onKeyPress(KeyHandler fn) { key_ = std::move(fn); }

void Window::deliverKeyText(const QString& text) {
    if (!key_)
        return;
    for (QChar c : text)
        ui::guard(ui::handlerName(this, "FormKeyPress"), [&] { key_(c); });
}

void Window::keyPressEvent(QKeyEvent* event) {
    // Without key preview a window hears only the keys that come to it, not to a control.
    const QWidget* focus = focusWidget();
    if (!keyPreview_ && (focus == nullptr || focus == this))
        deliverKeyText(event->text());
    QWidget::keyPressEvent(event);
}

void Window::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!hearsPaint(event) || !paint_)
        return;
    // An error box is a modal loop of its own: it must not run inside a paint.
    const ui::ReportsAfterPaint later;
    ui::guard(ui::handlerName(this, "FormPaint"), paint_);
}

void Window::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the program; closing another only hides it.
    event->accept();
    const std::vector<Window*> all = windows();
    if (!all.empty() && all.front() == this)
        endProgram();
}

std::vector<Window*> windows() {
    std::vector<Window*> all;
    if (!Screen::exists())
        return all;
    for (QObject* child : Screen::instance().children())
        if (auto* window = qobject_cast<Window*>(child))
            all.push_back(window);
    std::sort(all.begin(), all.end(), [](const Window* a, const Window* b) {
        return a->property(creationProperty).toULongLong() <
               b->property(creationProperty).toULongLong();
    });
    return all;
}

std::vector<Window*> stackingOrder() {
    std::vector<Window*> shown;
    if (!Screen::exists())
        return shown;
    // Qt keeps a widget's children from the bottom to the top.
    for (QObject* child : Screen::instance().children())
        if (auto* window = qobject_cast<Window*>(child); window && !window->isHidden())
            shown.push_back(window);
    return shown;
}

Window* activeWindow() { return Screen::exists() ? Screen::instance().active() : nullptr; }

void raiseOthersOver(const Window* w) {
    Screen& screen = Screen::instance();
    for (Window* other : stackingOrder())
        if (other != w)
            screen.raise(other);
}

void endProgram() { QCoreApplication::exit(0); }

} // namespace desktop
