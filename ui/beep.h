#pragma once

#include <functional>

namespace ui {

// The system's default beep; tests replace the sound to count beeps.
void beep();
std::function<void()> setBeeper(std::function<void()> beeper);

} // namespace ui
