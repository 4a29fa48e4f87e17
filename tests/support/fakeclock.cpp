/*
 * Keeps waits in an unsorted list and runs them by moving a counter, so a test passes through
 * hours without waiting; each callback sees the clock at its due time or later.
 */
#include "tests/support/fakeclock.h"

#include <QCoreApplication>

#include <algorithm>

namespace testing {

void FakeClock::after(int ms, QObject* context, std::function<void()> fn) {
    due_.push_back({now_ + std::max(ms, 0), ++order_, context, std::move(fn)});
}

bool FakeClock::runNext(std::int64_t until) {
    const auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
        return a.at != b.at ? a.at < b.at : a.order < b.order;
    });
    if (next == due_.end() || next->at > until)
        return false;
    // Copied and erased before the call: fn may call after(), which can reallocate due_ and leave
    // next dangling.
    const Due due = *next;
    due_.erase(next);
    now_ = std::max(now_, due.at);
    // A wait whose context is gone is dropped, yet still counts as run, so the callers' loops go
    // on.
    if (due.context)
        due.fn();
    return true;
}

void FakeClock::moveTo(std::int64_t to) {
    while (runNext(to)) {
    }
    now_ = std::max(now_, to);
}

void FakeClock::advance(std::int64_t ms) {
    const std::int64_t until = now_ + ms;
    do {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    } while (runNext(until));
    now_ = std::max(now_, until);
    QCoreApplication::processEvents();
}

FakeClock& fakeClock() {
    static FakeClock clock;
    return clock;
}

} // namespace testing
