#include "tests/support/headless.h"

#include "ui/beep.h"
#include "ui/controls.h"

#include <QApplication>
#include <QTimer>

namespace testing {

void prepareHeadless() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Timer::setManualTicks(true);
}

int runLoopUntilEnd() {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(5000);
    return QApplication::exec();
}

FailureLog::FailureLog() {
    ui::setFailureReporter([this](const QString& handler, const QString& message) {
        handlers.append(handler);
        messages.append(message);
    });
}

FailureLog::~FailureLog() { ui::setFailureReporter({}); }

BeepCounter::BeepCounter() {
    ui::setBeeper([this] { ++count; });
}

BeepCounter::~BeepCounter() { ui::setBeeper({}); }

} // namespace testing
