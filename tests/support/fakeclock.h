#pragma once

#include "ui/clock.h"

#include <QPointer>

#include <cstdint>
#include <functional>
#include <vector>

namespace testing {

// The clock of the timers and the window layer in every unit test: it stands still until the
// test moves it, and the waits on it run as it passes them, earliest first.
class FakeClock : public ui::Clock {
public:
    std::int64_t now() override { return now_; }
    void after(int ms, QObject* context, std::function<void()> fn) override;

    // Sets the clock, as a test starts; the waits keep their times.
    void set(std::int64_t ms) { now_ = ms; }
    // Moves the clock on to a later time, running the waits due by then.
    void moveTo(std::int64_t to);
    // Moves the clock on, running what comes due and the events it brings: Qt's own events,
    // the zero-time timers of "once this event is handled" in a pass of their own, before each
    // wait and at the end.
    void advance(std::int64_t ms);

private:
    struct Due {
        std::int64_t at;
        std::uint64_t order;
        QPointer<QObject> context;
        std::function<void()> fn;
    };
    // Runs the earliest wait due by `until`, the clock at its time; false where none is.
    bool runNext(std::int64_t until);

    std::int64_t now_ = 0;
    std::uint64_t order_ = 0;
    std::vector<Due> due_;
};

FakeClock& fakeClock();

} // namespace testing
