#include "ui/accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace ui {
namespace {

const char leftOutProperty[] = "ui.leftOut";
const char announcerName[] = "ui.announcer";
const char lastAnnouncerProperty[] = "ui.lastAnnouncer";

// Before Qt 6.8, which has announcements, the notification role is what Orca speaks as it
// shows, wherever the focus is; an alert, a name or description change of the focused
// control, or of the window, it does not.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object) {
    if (!object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("QWidget") && w->objectName() == QLatin1String(announcerName))
        return new QAccessibleWidget(w, QAccessible::Notification);
    return nullptr;
}

void installFactory() {
    static const bool installed = (QAccessible::installFactory(accessibleFactory), true);
    Q_UNUSED(installed);
}

// Names a window after its labels each time it shows.
class LabelNamer : public QObject {
public:
    LabelNamer(QWidget* window, std::initializer_list<QLabel*> labels)
        : QObject(window), window_(window) {
        for (QLabel* label : labels)
            labels_.emplace_back(label);
        window->installEventFilter(this);
        rename();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show)
            rename();
        return false;
    }

private:
    void rename() {
        QStringList parts;
        for (const QPointer<QLabel>& label : labels_)
            if (label != nullptr && !label->text().trimmed().isEmpty())
                parts.append(label->text().trimmed());
        const QString name = parts.join(QLatin1Char(' '));
        if (window_->accessibleName() != name)
            window_->setAccessibleName(name);
    }

    QWidget* window_;
    std::vector<QPointer<QLabel>> labels_;
};

} // namespace

int PresentingAccessible::childCount() const { return static_cast<int>(presented().size()); }

QAccessibleInterface* PresentingAccessible::child(int index) const {
    const QObjectList children = presented();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

int PresentingAccessible::indexOfChild(const QAccessibleInterface* child) const {
    return child != nullptr ? static_cast<int>(presented().indexOf(child->object())) : -1;
}

QObjectList PresentingAccessible::presented() const {
    QObjectList found;
    for (QObject* object : widget()->children()) {
        const auto* w = qobject_cast<QWidget*>(object);
        if (w != nullptr && !w->isWindow() && !leftOut(w))
            found.append(object);
    }
    return found;
}

void announce(QWidget* window, const QString& text) {
    installFactory();
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // An announcement: the screen reader says the text itself, with no word of its own
    // before it, and nothing is made or shown for it.
    QAccessibleAnnouncementEvent event(window, text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    // A screen reader reads the text when it comes to the event, which on a busy machine
    // may be a second later: the next few sentences go to other notifications, so that
    // each one still holds its own text by then.
    constexpr int kept = 8;
    const QList<QWidget*> announcers =
        window->findChildren<QWidget*>(QLatin1String(announcerName), Qt::FindDirectChildrenOnly);
    int next = 0;
    if (const QVariant last = window->property(lastAnnouncerProperty); last.isValid())
        next = (last.toInt() + 1) % kept;
    window->setProperty(lastAnnouncerProperty, next);
    QWidget* announcer = next < announcers.size() ? announcers.at(next) : nullptr;
    if (announcer == nullptr) {
        // No size, no focus, no mouse: nothing of it shows or takes input.
        announcer = new QWidget(window);
        announcer->setObjectName(QLatin1String(announcerName));
        announcer->setGeometry(0, 0, 0, 0);
        announcer->setFocusPolicy(Qt::NoFocus);
        announcer->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Heard as it shows, but not met again among the window's controls.
        leaveOut(announcer);
    }
    // Hidden first, so that each showing is news, the same text again too.
    announcer->hide();
    announcer->setAccessibleName(text);
    announcer->show();
#endif
}

void leaveOut(QWidget* control) {
    installFactory();
    control->setProperty(leftOutProperty, true);
}

bool leftOut(const QWidget* control) { return control->property(leftOutProperty).toBool(); }

void nameAfterLabels(QWidget* window, std::initializer_list<QLabel*> labels) {
    installFactory();
    new LabelNamer(window, labels);
}

void rewrite(QLineEdit* box, const QString& text) {
    if (box->text() != text) {
        box->setText(text);
        return;
    }
    box->deselect();
    box->end(false);
    box->setModified(false);
}

} // namespace ui
