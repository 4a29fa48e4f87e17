#pragma once

#include "drill/drillstate.h"
#include "ui/random.h"

#include <cstdint>

// A borrowing problem: minuend 10..18 minus subtrahend 1..9, difference 1..9.
struct Problem {
    std::int32_t minuend = 0;
    std::int32_t subtrahend = 0;
    std::int32_t difference = 0;
    // minuend × 10 + subtrahend: 101 to 189, never 0.
    std::int32_t key() const { return minuend * 10 + subtrahend; }
};

// Draws each difference with equal chance, then one of its problems, and draws again while
// the problem is in the history.
Problem drawProblem(const DrillState& state, ui::Random& random);

// Stores the key in the next slot; the 44th store clears the history and counts from slot 1,
// so later cycles fill slots 2 to 44.
void rememberProblem(DrillState& state, std::int32_t key);
