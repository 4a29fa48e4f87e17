#pragma once

#include <functional>

namespace ui {

// The wrong answer's beep: the X bell until the program sets the desktop's sound; tests
// replace the sound to hear what a beep asks for.
void beep();
std::function<void()> setBeeper(std::function<void()> beeper);

// The X bell: what sounds where no other sound can, if the desktop lets it.
void bell();

} // namespace ui
