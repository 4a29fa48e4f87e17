/*
 * Gives out one clock for the whole program: the one put in from outside, else a system clock
 * built when first asked for, whose milliseconds count from that moment.
 */
#include "ui/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace ui {
namespace {

// The system's monotonic clock and Qt's timers.
class SystemClock : public Clock {
public:
    SystemClock() { start_.start(); }
    std::int64_t now() override { return start_.elapsed(); }
    void after(int ms, QObject* context, std::function<void()> fn) override {
        QTimer::singleShot(ms, context, std::move(fn));
    }

private:
    QElapsedTimer start_;
};

Clock* chosen = nullptr;

} // namespace

Clock& clock() {
    if (chosen != nullptr)
        return *chosen;
    static SystemClock system;
    return system;
}

void setClock(Clock* clock) { chosen = clock; }

} // namespace ui
