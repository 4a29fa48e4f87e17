#include "tests/support/headless.h"

#include "ui/beep.h"
#include "ui/controls.h"

namespace testing {

void prepareHeadless() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Timer::setManualTicks(true);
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
