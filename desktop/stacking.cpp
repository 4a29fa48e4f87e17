#include "desktop/stacking.h"

#include "desktop/checkup.h"
#include "desktop/frontpolicy.h"
#include "desktop/window.h"
#include "desktop/windowsystem.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace desktop::stacking {
namespace {

// Whether the full-screen window is active over the others, which have not gone back over it
// yet.
bool othersCovered = false;

// The showing windows but the full-screen one, in the order they came to the front.
std::vector<Window*> othersByFront() {
    std::vector<Window*> others;
    for (Window* window : windows())
        if (!window->covering() && window->isVisible())
            others.push_back(window);
    std::sort(others.begin(), others.end(),
              [](const Window* a, const Window* b) { return a->frontSerial() < b->frontSerial(); });
    return others;
}

void putOthersBackOver() {
    FrontPolicy& policy = frontPolicy();
    for (Window* window : othersByFront())
        policy.putInFront(window);
    checkup::soon();
}

} // namespace

void clicked(Window* w) {
    // Window managers raise a window that is clicked: it is the frontmost now.
    if (!w->covering())
        w->cameToFront();
}

void keepOthersOver(const Window* w) {
    for (Window* window : othersByFront())
        if (window != w)
            window->keepInFront();
}

void shown(Window* w) {
    // Showing a window deletes its transient mark: it is set again for each showing.
    if (w->covering())
        return;
    for (Window* window : windows())
        if (window->covering() && window->isVisible())
            checkup::shownOver(w, window);
}

void mapped(Window* w) {
    // A window manager may map the full-screen window after the others (GNOME Shell does,
    // well after them). Where it maps windows active, the activation tells instead.
    if (w->covering() && !frontPolicy().mapsActive())
        putOthersBackOver();
}

void becameActive(Window* w) {
    if (w->covering()) {
        putOthersBackOver();
        othersCovered = frontPolicy().keepsActiveFullScreenOver();
        return;
    }
    if (std::exchange(othersCovered, false))
        putOthersBackOver();
}

void reset() { othersCovered = false; }

} // namespace desktop::stacking
