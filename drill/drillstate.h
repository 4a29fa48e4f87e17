#pragma once

#include <array>
#include <cstdint>

inline constexpr int HistorySlots = 44;

// The drill's shared integers; all zero at start and never saved.
struct DrillState {
    std::int32_t EnteredAnswer = 0;
    std::int32_t CorrectAnswer = 0;
    std::int32_t WrongTries = 0;
    std::int32_t ShrinkActive = 0;
    std::int32_t ShrinkStep = 0;
    std::int32_t AutoNextTicks = 0;
    std::int32_t PencilStep = 0;
    std::int32_t HistoryCount = 0;
    std::int32_t AutoNextPending = 0;
    std::int32_t PencilPending = 0;
    std::int32_t ProblemsDone = 0;
    std::int32_t FirstTryCount = 0;
    std::int32_t Streak = 0;
    // Slots are numbered 1 to 44 as the history counts them; element 0 is never used.
    std::array<std::int32_t, HistorySlots + 1> History{};
};

extern DrillState Drill;
