#pragma once

#include <cstdint>
#include <functional>

class QObject;

namespace ui {

// The clock that the timers and the window layer's waits run on.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds on a clock that only goes forward.
    virtual std::int64_t now() = 0;
    // Runs fn once after ms milliseconds, unless context is gone by then.
    virtual void after(int ms, QObject* context, std::function<void()> fn) = 0;
};

Clock& clock();
// Puts in another clock, as tests do; null brings back the system's. The caller keeps
// ownership.
void setClock(Clock* clock);

} // namespace ui
