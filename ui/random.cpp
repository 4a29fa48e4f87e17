/*
 * Draws numbers from one Mersenne Twister engine, shared through random(). Until it is seeded, the
 * engine runs from its default seed and repeats the same sequence in each run.
 */
#include "ui/random.h"

#include <cassert>
#include <chrono>
#include <cmath>

namespace ui {

void Random::reseedFromClock() {
    const std::uint64_t now =
        clock_ ? clock_()
               : static_cast<std::uint64_t>(
                     std::chrono::high_resolution_clock::now().time_since_epoch().count());
    seed(now);
}

void Random::seed(std::uint64_t value) {
    // A seed_seq keeps 32 bits of each value, so the high half goes in separately.
    std::seed_seq seq{static_cast<std::uint32_t>(value), static_cast<std::uint32_t>(value >> 32)};
    engine_.seed(seq);
}

void Random::setClock(Clock clock) { clock_ = std::move(clock); }

std::int32_t Random::intBelow(std::int32_t n) {
    // With n = 6 the results are 0 to 5; n = 0 would give the distribution an upper bound below
    // its lower one.
    assert(n >= 1);
    return std::uniform_int_distribution<std::int32_t>(0, n - 1)(engine_);
}

double Random::real01() {
    // The standard distribution may round up to 1.0; the interval is half-open.
    const double r = std::uniform_real_distribution<double>(0.0, 1.0)(engine_);
    return r < 1.0 ? r : std::nextafter(1.0, 0.0);
}

Random& random() {
    static Random generator;
    return generator;
}

} // namespace ui
