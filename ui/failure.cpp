#include "ui/failure.h"

#include <QApplication>
#include <QMessageBox>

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

} // namespace

FailureReporter setFailureReporter(FailureReporter next) {
    return std::exchange(reporter(), next ? std::move(next) : FailureReporter(showErrorBox));
}

void reportFailure(const QString& handler, const QString& message) {
    // A reporter that fails itself must not take the program down.
    try {
        reporter()(handler, message);
    } catch (...) {
    }
}

} // namespace ui
