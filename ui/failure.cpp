#include "ui/failure.h"

#include <QMessageBox>

#include <optional>

namespace ui {
namespace {

void showErrorBox(const QString& handler, const QString& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("ぽむりか"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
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

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        std::optional<ReportsAfterPaint> later;
        if (type == QEvent::Paint || type == QEvent::UpdateRequest)
            later.emplace();
        try {
            throw;
        } catch (const std::exception& e) {
            reportFailure(receiver->objectName(), QString::fromStdString(e.what()));
        } catch (...) {
            reportFailure(receiver->objectName(), QStringLiteral("unknown failure"));
        }
    }
    return true;
}

} // namespace ui
