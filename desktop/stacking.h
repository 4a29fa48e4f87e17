#pragma once

namespace desktop {

class Window;

// Keeps the program's windows over its full-screen one. Whatever brings that window over them
// (its late mapping, a click on it, the window manager's own settling) puts the windows that
// were showing back over it once, in the order they had.
namespace stacking {

// The child pressed a button in w.
void clicked(Window* w);
// Keeps the showing windows but w and the full-screen one in front of w, in the order they had.
void keepOthersOver(const Window* w);
// w shows: a window shown over a full-screen one is marked to stay over it.
void shown(Window* w);
// The window system has exposed w for the first time since it showed.
void mapped(Window* w);
// w has become active.
void becameActive(Window* w);
// As at start.
void reset();

} // namespace stacking
} // namespace desktop
