#pragma once

namespace desktop {

// Sees what the window system sends to the program's native windows: key and button presses
// (the input the activation rules wait for), typed keys for the key preview, and exposures.
// Each key reaches the native window first, so each is seen exactly once and still goes on to
// the focused control.
void watchWindowSystemEvents();

} // namespace desktop
