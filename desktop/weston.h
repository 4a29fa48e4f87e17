#pragma once

#include "desktop/frontpolicy.h"

#include <QLatin1StringView>

namespace desktop {

// The name Weston's X11 window manager gives itself.
inline constexpr QLatin1StringView westonName("Weston WM");

// Weston grants no raise or activation request from a program, but puts a window it maps in
// front and makes it active: the program's windows come to the front by being mapped again.
FrontPolicy& westonPolicy();

} // namespace desktop
