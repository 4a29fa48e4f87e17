#pragma once

namespace desktop {

class Window;

// How the program's windows come to the front under one window manager. Most take raise and
// activation requests; one that does not has a policy of its own.
class FrontPolicy {
public:
    virtual ~FrontPolicy() = default;

    // Makes a window that is on screen active.
    virtual void activate(Window* w);
    // Puts a showing window over the others without asking for the keyboard; a window
    // manager that grants no raise may make it active all the same.
    virtual void putInFront(Window* w);
    // The window manager has made w active. Returns whether that was its own choice, answered
    // here: the program hears nothing of it.
    virtual bool activated(Window*) { return false; }
    // Whether a window the window manager maps comes over the others only as it becomes
    // active, rather than as it shows.
    virtual bool mapsActive() const { return false; }
    // Whether an active full-screen window may stay over the program's other windows, however
    // they are raised, until another of them is active (mutter does so).
    virtual bool keepsActiveFullScreenOver() const { return true; }
};

// The policy of the window manager running now.
FrontPolicy& frontPolicy();

} // namespace desktop
