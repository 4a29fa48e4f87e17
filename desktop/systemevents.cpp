#include "desktop/systemevents.h"

#include "desktop/activation.h"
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
