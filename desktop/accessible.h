#pragma once

namespace desktop {

// What a screen reader meets of the screen: each window a window of its own, named by its
// caption (or what it shows), active as the program has it; the frames drawn round them not
// at all.
void installAccessibles();

} // namespace desktop
