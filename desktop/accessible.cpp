#include "desktop/accessible.h"

#include "desktop/frame.h"
#include "desktop/screen.h"
#include "desktop/window.h"
#include "ui/accessible.h"

#include <QAccessible>

namespace desktop {
namespace {

// A window of the program is a window to a screen reader, though Qt draws it as a widget of
// the screen window: named by its caption where nothing names it otherwise, active as the
// program has it.
class WindowAccessible : public ui::PresentingAccessible {
public:
    explicit WindowAccessible(Window* w) : PresentingAccessible(w, QAccessible::Window) {}

    QString text(QAccessible::Text t) const override {
        const QString own = PresentingAccessible::text(t);
        if (t == QAccessible::Name && own.isEmpty())
            return widget()->windowTitle();
        return own;
    }

    QAccessible::State state() const override {
        QAccessible::State s = PresentingAccessible::state();
        s.active = static_cast<const Window*>(widget())->isActive();
        return s;
    }
};

// The frames are the program's drawing round its windows, nothing to meet by themselves.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Border) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.invisible = true;
        return s;
    }
};

QAccessibleInterface* factory(const QString& className, QObject* object) {
    if (className == QLatin1String("desktop::Window"))
        return new WindowAccessible(static_cast<Window*>(object));
    if (className == QLatin1String("desktop::Frame"))
        return new FrameAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("desktop::Screen"))
        return new ui::PresentingAccessible(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

void installAccessibles() {
    static const bool installed = (QAccessible::installFactory(factory), true);
    Q_UNUSED(installed);
}

} // namespace desktop
