#include "desktop/systemevents.h"

#include "desktop/activation.h"
#include "desktop/frontpolicy.h"
#include "desktop/stacking.h"
#include "desktop/window.h"
#include "ui/failure.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

namespace desktop {
namespace {

Window* windowOf(QObject* nativeWindow) {
    for (Window* window : windows())
        if (window->windowHandle() == nativeWindow)
            return window;
    return nullptr;
}

class WindowSystemFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!watched->isWindowType())
            return false;
        switch (event->type()) {
        case QEvent::KeyPress:
            activation::inputPressed();
            if (Window* window = windowOf(watched); window && window->keyPreview())
                window->deliverKeyText(static_cast<QKeyEvent*>(event)->text());
            break;
        case QEvent::MouseButtonPress:
            activation::inputPressed();
            if (Window* window = windowOf(watched)) {
                stacking::clicked(window);
                window->pressed();
            }
            break;
        case QEvent::Expose:
            // The window counts as exposed only once the event has been handled.
            if (Window* window = windowOf(watched))
                QTimer::singleShot(0, window, [window] { window->exposureHandled(); });
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void Window::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || !isVisible())
        return;
    activation::becameActive(this);
    stacking::becameActive(this);
    // The policy hears of every activation, whoever hears it after.
    const bool asked = frontPolicy().askedFor(this);
    if (answersWindowManagersActivation(asked)) {
        activationUnheard_ = true;
        return;
    }
    activationUnheard_ = false;
    if (activate_)
        ui::guard(ui::handlerName(this, "FormActivate"), activate_);
}

bool Window::answersWindowManagersActivation(bool asked) {
    // An activation the program did not ask for, soon after its last request and with no
    // input since, is the window manager's (see activation::answerUnasked). A click that
    // activates the window is heard with its press, which may come after the activation.
    return !asked && activation::answerUnasked(this);
}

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

void watchWindowSystemEvents() {
    static WindowSystemFilter* filter = nullptr;
    if (!filter) {
        filter = new WindowSystemFilter;
        qApp->installEventFilter(filter);
    }
}

} // namespace desktop
