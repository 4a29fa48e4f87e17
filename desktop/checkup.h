#pragma once

namespace desktop {

class Window;

// Checks what the window manager did with the program's requests and mends what it did not
// do, whichever window manager it is: the drill's windows over the full-screen one, no panel
// over that, the keyboard where it was asked for. A look follows each request for the front
// once the window manager has had time to answer; where the result is wrong, the means that
// remain are tried one at a time, each kept only where it has mended, and the last of them
// for good.
namespace checkup {

// The program asked for a window to come to the front.
void soon();
// A window shows that must stay over the full-screen window w.
void shownOver(Window* shown, Window* fullScreen);
// Whether the full-screen window has become the cover of the bars, with the others kept
// over it in its layer.
bool barsCovered();
// As at start: no means tried yet.
void reset();

} // namespace checkup
} // namespace desktop
