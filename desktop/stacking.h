#pragma once

#include <vector>

namespace desktop {

class Window;

// Keeps the program's windows over its backdrop. Whatever brings the backdrop over them (its
// late mapping, a click on it, the window manager's own settling) puts the windows that were
// showing back over it once, in the order they had.
namespace stacking {

// The child pressed a button in w.
void clicked(Window* w);
// Raises the showing windows but w and the backdrop over w, in the order they had: they come
// to the front after w.
void raiseOthersOver(const Window* w);
// w shows: a window shown over the backdrop is marked to stay over it.
void shown(Window* w);
// The window system has exposed w for the first time since it showed.
void mapped(Window* w);
// w has become active.
void becameActive(Window* w);
// As at start.
void reset();

// Whether a minimized window counts among the others.
enum class Minimized { Counted, Skipped };
// The showing windows but the backdrop, in the order they came to the front.
std::vector<Window*> othersByFront(Minimized minimized);

} // namespace stacking
} // namespace desktop
