/*
 * Drives the windows' timers by hand on the fake clock and routes failure reports and beeps into
 * counters a test can read. Both ways of running timers go through one loop, which picks the
 * earliest due timer, moves the clock to it and runs it; they differ in how a due time is worked
 * out.
 */
#include "tests/support/headless.h"

#include "tests/support/fakeclock.h"

#include "desktop/window.h"
#include "desktop/window.h"
#include "ui/beep.h"
#include "ui/controls.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <map>
#include <vector>

namespace testing {

namespace {

// Every timer of every window, in a fixed order for timers due at the same moment.
std::vector<ui::Timer*> allTimers() {
    std::vector<ui::Timer*> timers;
    for (desktop::Window* window : desktop::windows())
        for (ui::Timer* timer : window->findChildren<ui::Timer*>())
            timers.push_back(timer);
    return timers;
}

// Runs each timer event that `due` names up to `until`, earliest first; returns how many.
template <class Due, class Run> int runUntil(std::int64_t until, Due due, Run run) {
    // After `run`, the timer's due time must have moved on or turned negative, or the loop picks
    // it again without end.
    int events = 0;
    const std::vector<ui::Timer*> timers = allTimers();
    for (;;) {
        ui::Timer* next = nullptr;
        // One past the end, so a timer due exactly at `until` still runs; the strict comparison
        // leaves ties to the first in the list.
        std::int64_t when = until + 1;
        for (ui::Timer* timer : timers)
            if (const std::int64_t t = due(timer); t >= 0 && t < when) {
                next = timer;
                when = t;
            }
        if (next == nullptr)
            break;
        fakeClock().moveTo(when);
        run(next);
        ++events;
    }
    fakeClock().moveTo(until);
    return events;
}

} // namespace

void prepareHeadless() {
    // Qt reads this variable when the application object is built, so this has to run before that.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Timer::setManualTicks(true);
    ui::setClock(&fakeClock());
}

void setTimerClock(std::int64_t ms) { fakeClock().set(ms); }

std::int64_t timerClock() { return fakeClock().now(); }

int runTimersFor(std::int64_t ms) {
    return runUntil(
        fakeClock().now() + ms, [](const ui::Timer* t) { return t->nextDue(); },
        [](ui::Timer* t) { t->fire(); });
}

int tickTimersFor(std::int64_t ms) {
    // Timers due at the same moment all tick, whichever goes first.
    std::map<const ui::Timer*, std::int64_t> last;
    const std::int64_t start = fakeClock().now();
    return runUntil(
        fakeClock().now() + ms,
        [&](const ui::Timer* t) {
            const auto seen = last.find(t);
            // Counted from the timer's own last tick, not the clock: with the clock already at
            // 150, a second timer due at 150 would otherwise skip to 200.
            const std::int64_t after = seen != last.end() ? seen->second : start;
            const std::int64_t elapsed = std::max<std::int64_t>(after - t->origin(), 0);
            // The next multiple of the interval strictly after that moment: origin 100, interval
            // 50, start 120 gives 150, then 200.
            return t->origin() + (elapsed / t->interval() + 1) * t->interval();
        },
        [&](ui::Timer* t) {
            last[t] = fakeClock().now();
            t->tick();
        });
}

int runLoopUntilEnd() {
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    // Real milliseconds: a plain QTimer does not follow the fake clock.
    watchdog.start(5000);
    return QApplication::exec();
}

FailureLog::FailureLog() {
    ui::setFailureReporter([this](const QString& handler, const QString& message) {
        handlers.append(handler);
        messages.append(message);
    });
}

// The reporter holds `this`, so it must go before the log does.
FailureLog::~FailureLog() { ui::setFailureReporter({}); }

BeepCounter::BeepCounter() {
    ui::setBeeper([this] { ++count; });
}

BeepCounter::~BeepCounter() { ui::setBeeper({}); }

} // namespace testing
