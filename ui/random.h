#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace ui {

// The program's one pseudo-random generator.
class Random {
public:
    using Clock = std::function<std::uint64_t()>;

    // Reseeds from a high-resolution clock, so two reseeds in one second still differ.
    void reseedFromClock();
    void seed(std::uint64_t value);
    // Tests give a clock of their own so that reseeding stays repeatable.
    void setClock(Clock clock);

    // Uniform integer in [0, n - 1]; n must be at least 1.
    std::int32_t intBelow(std::int32_t n);
    // Uniform real in [0, 1).
    double real01();

private:
    std::mt19937_64 engine_{};
    Clock clock_{};
};

Random& random();

} // namespace ui
