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
    virtual void raise(Window* w);
    // The window manager has made w active: whether the policy asked for that.
    virtual bool askedFor(Window*) { return false; }
    // Whether w is still on its way to the front at the policy's asking.
    virtual bool bringing(const Window*) const { return false; }
    // Whether windows come to the front by the usual raise and activation requests, whose
    // answers the program checks (see checkup.h).
    virtual bool takesRequests() const { return true; }
    // Whether a window the window manager maps comes over the others only as it becomes
    // active, rather than as it shows.
    virtual bool mapsActive() const { return false; }
    // Whether an active full-screen window may stay over the program's other windows, however
    // they are raised, until another of them is active (mutter does so).
    virtual bool keepsActiveFullScreenOver() const { return true; }
    // As at start: no window on its way to the front.
    virtual void reset() {}
};

// The policy of the window manager running now.
FrontPolicy& frontPolicy();
// Every policy as at start.
void resetFrontPolicies();

} // namespace desktop
