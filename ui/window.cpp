#include "ui/window.h"

#include "ui/failure.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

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

// Key preview: a typed character reaches the window's handler before the focused control,
// and still goes on to that control. Qt hands each key to the native window first, so
// filtering there sees every key exactly once.
class KeyPreviewFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWindowType())
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* window = qobject_cast<Window*>(top);
            if (window && window->keyPreview() && window->windowHandle() == watched) {
                window->deliverKeyText(key->text());
                break;
            }
        }
        return false;
    }
};

void installKeyPreview() {
    static KeyPreviewFilter* filter = nullptr;
    if (!filter) {
        filter = new KeyPreviewFilter;
        qApp->installEventFilter(filter);
    }
}

std::uint64_t frontCounter = 0;
std::uint64_t creationCounter = 0;

} // namespace

Window::Window(const WindowLayout& layout)
    : QWidget(nullptr, flagsFor(layout.border)), name_(layout.name), border_(layout.border),
      keyPreview_(layout.keyPreview), creationSerial_(++creationCounter) {
    setObjectName(layout.name);
    setWindowTitle(layout.caption);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, layout.colour);
    pal.setColor(QPalette::WindowText, layout.font.colour);
    setPalette(pal);
    setFont(makeFont(layout.font));
    if (layout.fixedSize)
        setFixedSize(layout.clientWidth, layout.clientHeight);
    else
        resize(layout.clientWidth, layout.clientHeight);
    move(layout.left, layout.top);
    if (layout.inputMethodOff)
        setAttribute(Qt::WA_InputMethodEnabled, false);
    if (keyPreview_)
        installKeyPreview();
}

void Window::setBorder(Border border) {
    if (border == border_)
        return;
    border_ = border;
    const bool wasVisible = isVisible();
    // Changing the flags hides a shown window: show it again as it was. Showing it again is
    // no request to become the active window.
    setWindowFlags(flagsFor(border));
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    const auto restore = qScopeGuard([this] { setAttribute(Qt::WA_ShowWithoutActivating, false); });
    if (wasVisible) {
        if (covering_)
            showCoveringScreen();
        else
            show();
    }
}

void Window::showCoveringScreen() {
    covering_ = true;
    // The normal bounds become the screen as well: window managers differ in whether they
    // keep a window maximized when its border changes, and some do not maximise at all.
    setWindowState(windowState() & ~Qt::WindowMaximized);
    coverScreen();
    showMaximized();
    coverScreen();
}

void Window::coverScreen() {
    // Where there is no window manager to maximise the window, or it will not maximise one
    // without a frame, ask for the screen's geometry outright.
    if (QScreen* s = screen())
        setGeometry(s->geometry());
}

void Window::bringToFront() {
    frontSerial_ = ++frontCounter;
    // The headless platform has no stacking and warns at every raise.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        raise();
    activateWindow();
}

void Window::showInFront() {
    if (isVisible())
        return;
    show();
    bringToFront();
}

void Window::onCreate(const QString& handler, Handler fn) {
    createName_ = handler;
    create_ = std::move(fn);
}

void Window::runCreate() {
    if (create_)
        guard(createName_, create_);
}

void Window::onActivate(const QString& handler, Handler fn) {
    activateName_ = handler;
    activate_ = std::move(fn);
}

void Window::onPaint(const QString& handler, Handler fn) {
    paintName_ = handler;
    paint_ = std::move(fn);
}

void Window::onKeyPress(const QString& handler, KeyHandler fn) {
    keyName_ = handler;
    key_ = std::move(fn);
}

void Window::deliverKeyText(const QString& text) {
    if (!key_)
        return;
    for (QChar c : text)
        guard(keyName_, [&] { key_(c); });
}

void Window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && activate_)
        guard(activateName_, activate_);
}

void Window::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (paint_)
        guard(paintName_, paint_);
}

void Window::closeEvent(QCloseEvent* event) {
    event->accept();
    if (isMain_)
        endProgram();
}

void Window::keyPressEvent(QKeyEvent* event) {
    // Without key preview a window hears only the keys that come to it, not to a control.
    const QWidget* focus = focusWidget();
    if (!keyPreview_ && (focus == nullptr || focus == this))
        deliverKeyText(event->text());
    QWidget::keyPressEvent(event);
}

void endProgram() { QCoreApplication::exit(0); }

} // namespace ui
