#include "desktop/stacking.h"

#include "desktop/backdrop.h"
#include "desktop/checkup.h"
#include "desktop/frontpolicy.h"
#include "desktop/window.h"
#include "desktop/windowsystem.h"

#include <algorithm>
#include <utility>

namespace desktop::stacking {
namespace {

// Whether the backdrop is active over the others, which have not gone back over it yet.
bool othersCovered = false;

// Whether the raised windows come to the front after every window raised before.
enum class FrontOrder { Kept, Renewed };

// Raises the others but `except`, in the order they came to the front.
void raiseOthers(const Window* except, FrontOrder order) {
    FrontPolicy& policy = frontPolicy();
    for (Window* window : othersByFront(Minimized::Counted)) {
        if (window == except)
            continue;
        if (order == FrontOrder::Renewed)
            window->markFrontmost();
        policy.raise(window);
    }
    checkup::soon();
}

} // namespace

std::vector<Window*> othersByFront(Minimized minimized) {
    std::vector<Window*> others;
    for (Window* window : windows())
        if (!coversScreen(window) && window->isVisible() &&
            (minimized == Minimized::Counted || !window->isMinimized()))
            others.push_back(window);
    std::sort(others.begin(), others.end(),
              [](const Window* a, const Window* b) { return a->frontSerial() < b->frontSerial(); });
    return others;
}

void clicked(Window* w) {
    // Window managers raise a window that is clicked: it is the frontmost now.
    if (!coversScreen(w))
        w->markFrontmost();
}

void raiseOthersOver(const Window* w) { raiseOthers(w, FrontOrder::Renewed); }

void shown(Window* w) {
    // Showing a window deletes its transient mark: it is set again for each showing.
    if (coversScreen(w))
        return;
    if (Backdrop* backdrop = coveringBackdrop())
        checkup::shownOver(w, backdrop);
}

void mapped(Window* w) {
    // A window manager may map the backdrop after the others (GNOME Shell does, well after
    // them). Where it maps windows active, the activation tells instead.
    if (!coversScreen(w) || frontPolicy().mapsActive())
        return;
    // Over the cover of the bars, as a pager asks: a window manager that takes a program's
    // raise for a request to activate (xfwm4) would activate each in turn, and leave the
    // keyboard in the first, as it ignores one for the window that has it.
    if (checkup::barsCovered()) {
        for (Window* other : othersByFront(Minimized::Skipped))
            windowSystem().raiseAsPager(other);
        return;
    }
    raiseOthers(nullptr, FrontOrder::Kept);
}

void becameActive(Window* w) {
    if (coversScreen(w)) {
        raiseOthers(nullptr, FrontOrder::Kept);
        othersCovered = frontPolicy().keepsActiveFullScreenOver();
        return;
    }
    if (std::exchange(othersCovered, false))
        raiseOthers(nullptr, FrontOrder::Kept);
}

void reset() { othersCovered = false; }

} // namespace desktop::stacking
