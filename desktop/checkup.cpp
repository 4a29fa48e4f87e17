#include "desktop/checkup.h"

#include "desktop/activation.h"
#include "desktop/backdrop.h"
#include "desktop/frontpolicy.h"
#include "desktop/stacking.h"
#include "desktop/window.h"
#include "desktop/windowsystem.h"
#include "ui/clock.h"

#include <QApplication>
#include <QPointer>

#include <algorithm>
#include <array>
#include <vector>

namespace desktop::checkup {
namespace {

// A window manager has mostly answered a request by then; on a busy machine a look may come
// too early, so each means gets a longer wait than the one before before it counts as failed.
constexpr int firstLookMs = 400;

enum Means {
    // Raises and activation as a pager asks for them: granted where the program's own are not.
    pager,
    // The other windows marked as transients of the full-screen one: kept over it, and its
    // own while they are active, so that it stays in its layer over panels.
    transient,
    // The full-screen window gives up that state for a window the size of its screen that the
    // window manager keeps below the others.
    below,
    none,
};

struct Fault {
    std::vector<Window*> under; // shown windows under the full-screen one, by front order
    bool panelOver = false;
    Window* keyboard = nullptr; // the window the keyboard should be in
    bool any() const { return !under.empty() || panelOver || keyboard != nullptr; }
};

struct State {
    std::uint64_t asks = 0;
    std::array<bool, none> failed{};
    bool transientMarks = false;
    Means tried = none;
    int wait = firstLookMs;
};

State& state() {
    static State s;
    return s;
}

// A minimized window is out of the stacking the window manager reports: neither under the
// backdrop nor raised over it.
std::vector<Window*> othersByFront() {
    return stacking::othersByFront(stacking::Minimized::Skipped);
}

Fault look() {
    Fault fault;
    const Arrangement a = windowSystem().arrangement();
    if (!a.known)
        return fault;
    if (Window* wanted = activation::wanted();
        wanted != nullptr && !activation::inputSinceRequest() && a.active != wanted)
        fault.keyboard = wanted;
    Backdrop* fullScreen = coveringBackdrop();
    const auto at = std::find(a.stacking.begin(), a.stacking.end(), fullScreen);
    if (fullScreen == nullptr || at == a.stacking.end())
        return fault;
    for (Window* w : othersByFront())
        if (std::find(at, a.stacking.end(), w) == a.stacking.end() &&
            std::find(a.stacking.begin(), at, w) != at)
            fault.under.push_back(w);
    fault.panelOver =
        fullScreen->isFullScreen() && std::find(at, a.stacking.end(), nullptr) != a.stacking.end();
    return fault;
}

// The means that may mend the fault, in the order they are tried.
Means nextMeans(const Fault& fault) {
    const State& s = state();
    for (Means m : {pager, transient, below}) {
        if (s.failed[m])
            continue;
        const bool fits =
            (m == pager && (!fault.under.empty() || fault.keyboard)) ||
            (m == transient && (!fault.under.empty() || fault.panelOver) && !s.transientMarks) ||
            (m == below && !fault.under.empty());
        if (fits)
            return m;
    }
    return none;
}

void apply(Means means, const Fault& fault) {
    WindowSystem& ws = windowSystem();
    Backdrop* fullScreen = coveringBackdrop();
    if (means == transient) {
        state().transientMarks = true;
        for (Window* w : othersByFront())
            ws.markTransientFor(w, fullScreen);
    } else if (means == below) {
        fullScreen->coverScreenFromBelow();
    }
    for (Window* w : othersByFront())
        ws.raiseAsPager(w);
    if (Window* wanted = activation::wanted();
        wanted != nullptr && (fault.keyboard || means != pager))
        ws.activateAsPager(wanted);
}

void lookAgain(std::uint64_t ask);

void check(std::uint64_t ask) {
    State& s = state();
    if (ask != s.asks)
        return;
    // A request still waiting for its window to map is not answered yet.
    if (activation::waiting()) {
        lookAgain(ask);
        return;
    }
    const Fault fault = look();
    if (!fault.any()) {
        s.tried = none;
        return;
    }
    if (s.tried != none)
        s.failed[s.tried] = true;
    const Means means = nextMeans(fault);
    s.tried = means;
    if (means == none)
        return;
    apply(means, fault);
    s.wait *= 2;
    lookAgain(ask);
}

void lookAgain(std::uint64_t ask) {
    ui::clock().after(state().wait, qApp, [ask] { check(ask); });
}

} // namespace

void soon() {
    State& s = state();
    // Only the front policy that takes the usual requests is checked: one that brings
    // windows forward by other means checks its own answers.
    if (!frontPolicy().takesRequests())
        return;
    const std::uint64_t ask = ++s.asks;
    s.tried = none;
    s.wait = firstLookMs;
    ui::clock().after(s.wait, qApp, [ask] { check(ask); });
}

void shownOver(Window* shown, Window* fullScreen) {
    if (state().transientMarks)
        windowSystem().markTransientFor(shown, fullScreen);
    else
        windowSystem().markTransient(shown);
}

void reset() {
    // A look still waiting belongs to the requests before: it must find none of the next.
    const std::uint64_t asks = state().asks;
    state() = State{};
    state().asks = asks;
}

} // namespace desktop::checkup
