#pragma once

#include <cstdint>

namespace desktop {

class Window;

// Which window has the keyboard. Activation on X is asynchronous: a request for a window that
// is not mapped yet is carried out when the map arrives, possibly after a later request for
// another window. So a request for a window that is not on screen waits, and only the latest
// request is ever carried out.
namespace activation {

// Asks for w to become active; the last request wins.
void request(Window* w);
// The window system has exposed w: a request waiting for it is carried out.
void exposed(Window* w);
// w has become active.
void becameActive(Window* w);

// The window asked for last, if it shows.
Window* wanted();
// Whether the last request waits for its window to be on screen.
bool waiting();
// w has become active without the program asking for it. Where that comes within a second of
// the last request being carried out, with no key or button pressed since, the window
// manager chose w of its own accord (mapping it, answering an older request late): the window
// asked for last is asked for again, a few times at most for one request, unless a press
// follows at once (a click, whose activation comes before its press). Returns whether the
// activation was the window manager's own.
bool answerUnasked(Window* w);

// The window that had the keyboard before w, if it still shows.
Window* previousActive(const Window* w);
// The window asked for last, where it is another than w, shows, and its request is not
// waiting.
Window* otherWanted(const Window* w);

// A key or a button was pressed.
void inputPressed();
// Whether the person at the screen has pressed a key or a button yet.
bool inputSeen();
// Whether a key or a button has been pressed since the last request was carried out.
bool inputSinceRequest();
// How much longer a press may still follow the last activation, in milliseconds: a window
// manager activates a clicked window before the press reaches the program. 0 once input has
// come since the last request.
int pressMayFollowFor();
// As at start: no request, no input, no window active yet.
void reset();

} // namespace activation
} // namespace desktop
