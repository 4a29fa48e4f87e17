#include "ui/failure.h"

#include <QMessageBox>
#include <QScreen>

#include <algorithm>

namespace ui {
namespace {

// A window of the program: a top-level one, or one drawn inside the screen window.
bool isWindow(const QObject* object) {
    if (!object->isWidgetType())
        return false;
    const auto* w = static_cast<const QWidget*>(object);
    return w->isWindow() || w->windowType() == Qt::SubWindow;
}

void showErrorBox(const QString& handler, const QString& message) {
    const auto* app = dynamic_cast<const Application*>(QCoreApplication::instance());
    QWidget* parent = QApplication::activeWindow();
    QMessageBox box(QMessageBox::Critical, app ? app->title() : QString(), QString(),
                    QMessageBox::Ok, parent);
    // A message may quote what a child pasted: any length, with line breaks or what looks
    // like markup. It shows as plain text on one line, elided in its middle to the width at
    // which the box would wrap it (half the screen, at most 500 px), so the box stays inside
    // the screen.
    const QScreen* screen = parent != nullptr ? parent->screen() : QGuiApplication::primaryScreen();
    const int width =
        screen != nullptr ? std::min(screen->availableGeometry().width() / 2, 500) : 400;
    box.setTextFormat(Qt::PlainText);
    box.setText(box.fontMetrics().elidedText(message.simplified(), Qt::ElideMiddle,
                                             std::max(width - 20, 100)));
    box.setInformativeText(QStringLiteral("(%1)").arg(handler));
    box.exec();
}

FailureReporter& reporter() {
    static FailureReporter current = showErrorBox;
    return current;
}

int paintDepth = 0;

void reportNow(const QString& handler, const QString& message) {
    // A reporter that fails itself must not take the program down.
    try {
        reporter()(handler, message);
    } catch (...) {
    }
}

} // namespace

QString handlerName(const QObject* object, const char* event) {
    if (isWindow(object))
        return object->objectName() + QLatin1Char('.') + QLatin1String(event);
    const QObject* owner = object->parent();
    while (owner != nullptr && !isWindow(owner))
        owner = owner->parent();
    const QString prefix = owner != nullptr ? owner->objectName() + QLatin1Char('.') : QString();
    return prefix + object->objectName() + QLatin1String(event);
}

FailureReporter setFailureReporter(FailureReporter next) {
    return std::exchange(reporter(), next ? std::move(next) : FailureReporter(showErrorBox));
}

void reportFailure(const QString& handler, const QString& message) {
    if (paintDepth > 0 && QCoreApplication::instance() != nullptr)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handler, message] { reportNow(handler, message); },
            Qt::QueuedConnection);
    else
        reportNow(handler, message);
}

ReportsAfterPaint::ReportsAfterPaint() { ++paintDepth; }
ReportsAfterPaint::~ReportsAfterPaint() { --paintDepth; }

Application::Application(int& argc, char** argv, QString title)
    : QApplication(argc, argv), title_(std::move(title)) {}

} // namespace ui
