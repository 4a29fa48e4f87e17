/*
 * Chooses how windows come to the front by the name the window manager reports; a name not in the
 * table gets the default policy, which passes requests straight to the window system.
 */
#include "desktop/frontpolicy.h"

#include "desktop/weston.h"
#include "desktop/window.h"
#include "desktop/windowsystem.h"

#include <utility>

namespace desktop {

void FrontPolicy::activate(Window* w) { windowSystem().activate(w); }

void FrontPolicy::raise(Window* w) { windowSystem().raise(w); }

namespace {

// Window managers that need a policy of their own, by name.
const std::pair<QLatin1StringView, FrontPolicy& (*)()> own[] = {
    {westonName, westonPolicy},
};

} // namespace

FrontPolicy& frontPolicy() {
    static FrontPolicy usual;
    const QString name = windowSystem().windowManager();
    for (const auto& [wm, policy] : own)
        if (name == wm)
            return policy();
    return usual;
}

void resetFrontPolicies() {
    // The default policy is left out: it holds no state.
    for (const auto& [wm, policy] : own)
        policy().reset();
}

} // namespace desktop
