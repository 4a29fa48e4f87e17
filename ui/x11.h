#pragma once

#include "ui/windowsystem.h"

#include <memory>

namespace ui::x11 {

// The window system of an X server, where the program speaks to one; else none.
std::unique_ptr<WindowSystem> makeWindowSystem();

} // namespace ui::x11
