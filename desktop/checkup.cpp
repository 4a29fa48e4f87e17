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
    // For a bar that stays over the full-screen window whatever it is marked: that window
    // gives up full screen for a window of its screen's size in the layer over the bars,
    // with the other windows over it there. For good.
    overBars,
    // The full-screen window gives up that state for a window the size of its screen that the
    // window manager keeps below the others.
    below,
    none,
};

// How often a full-screen window that the window manager has not made full screen yet is looked
// at again for one request.
constexpr int lateFullScreenLooks = 4;
// A means that mended once may be tried again for a later fault; so many at most for one
// request.
constexpr int meansPerRequest = 6;

struct Fault {
    std::vector<Window*> under; // shown windows under the full-screen one, by front order
    bool panelOver = false;
    // The window manager has the full-screen window full screen at its screen's size.
    bool fullScreenGranted = false;
    // The window manager shows the window that asks for full screen, but not full screen.
    bool fullScreenRefused = false;
    Window* keyboard = nullptr; // the window the keyboard should be in
    bool any() const { return !under.empty() || panelOver || keyboard != nullptr; }
};

struct State {
    std::uint64_t asks = 0;
    std::array<bool, none> failed{};
    bool transientMarks = false;
    bool overBars = false;
    bool below = false;
    // Looks in a row that saw a bar over the window the window manager has full screen.
    int barOverFullScreen = 0;
    bool fullScreenAsked = false;
    bool overBarsMarkedAgain = false;
    bool coverRaisedAgain = false;
    bool pressWaited = false;
    int applied = 0;
    // Looks still to come after the cover of the bars is mapped, fault or none.
    int coverLooks = 0;
    Means tried = none;
    int wait = firstLookMs;
    int lateLooks = 0;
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
    fault.fullScreenGranted =
        std::find(a.fullScreen.begin(), a.fullScreen.end(), fullScreen) != a.fullScreen.end();
    // Full screen by the window manager's word, read from the window system at once, or by
    // Qt's, which hears it a moment later; or the cover of the bars, over which a bar may
    // raise itself in their layer.
    fault.panelOver =
        (fullScreen->isFullScreen() || fault.fullScreenGranted || state().overBars) &&
        std::find(at, a.stacking.end(), nullptr) != a.stacking.end();
    fault.fullScreenRefused = !fault.fullScreenGranted && !state().overBars && !state().below;
    return fault;
}

// Whether what a means is for is still wrong: a means fails by that alone, not by another
// fault that it was never for (raises and activation that put the keyboard right, with a bar
// still over the backdrop, have not failed).
bool persists(Means m, const Fault& fault) {
    switch (m) {
    case pager:
        return !fault.under.empty() || fault.keyboard != nullptr;
    case transient:
        return !fault.under.empty() || fault.panelOver;
    case overBars:
        return fault.panelOver;
    case below:
        return !fault.under.empty();
    case none:
        break;
    }
    return false;
}

// The means that may mend the fault, in the order they are tried.
Means nextMeans(const Fault& fault) {
    const State& s = state();
    for (Means m : {pager, transient, overBars, below}) {
        if (s.failed[m])
            continue;
        // A bar over a window that is not full screen yet is no fault of the marks: only a
        // bar still over it once the window manager has it full screen, after the marks were
        // tried and looked at again, calls for the layer over the bars.
        const bool fits =
            (m == pager && (!fault.under.empty() || fault.keyboard)) ||
            (m == transient && (!fault.under.empty() || fault.panelOver) && !s.transientMarks) ||
            (m == overBars && s.barOverFullScreen >= 2 && s.failed[transient] && !s.overBars) ||
            (m == below && !fault.under.empty() && !s.overBars);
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
    } else if (means == overBars) {
        state().overBars = true;
        // The others go over it once it is mapped again there; until then it is unmapped.
        ws.coverOverBars(fullScreen, [fullScreen] {
            WindowSystem& ws = windowSystem();
            for (Window* w : othersByFront()) {
                ws.keepOverBarCover(w, fullScreen);
                ws.raiseAsPager(w);
            }
            // Asked for again as a request of the program's: a window manager that gives the
            // keyboard to a window of its choosing meanwhile (xfwm4) is answered.
            if (Window* wanted = activation::wanted()) {
                ws.activateAsPager(wanted);
                activation::request(wanted);
            }
            state().coverLooks = lateFullScreenLooks;
            soon();
        });
        return;
    } else if (means == below) {
        state().below = true;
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
    // A window just made active may be the child's click, whose press is still on its way:
    // the keyboard taken from it now would let the button go without a click. The look waits
    // for the press, once for each request.
    if (const int wait = activation::pressMayFollowFor(); wait > 0 && !s.pressWaited) {
        s.pressWaited = true;
        ui::clock().after(wait, qApp, [ask] { check(ask); });
        return;
    }
    const Fault fault = look();
    s.barOverFullScreen = fault.panelOver && fault.fullScreenGranted ? s.barOverFullScreen + 1 : 0;
    // A window manager that shows the window but let full screen go, or never took it up
    // (Fluxbox now and then under load), is asked once more for each request.
    if (fault.fullScreenRefused && !s.fullScreenAsked) {
        s.fullScreenAsked = true;
        windowSystem().askFullScreen(coveringBackdrop());
    }
    // Looked at again while the window manager has not made it full screen: a slow one (KWin
    // with a dock under load, Fluxbox asked again) may still, and puts a bar under it or
    // leaves one over it once it has. And once more where a bar was over it only once since
    // it is.
    const bool late = (fault.fullScreenRefused || s.barOverFullScreen == 1) && !s.overBars;
    const auto lookLater = [&] {
        // A window manager settles the windows over the cover of the bars for a while after
        // mapping it, and may give the keyboard to one of them late (xfwm4 under load).
        const bool settling = s.coverLooks > 0;
        if ((late || settling) && s.lateLooks++ < lateFullScreenLooks) {
            if (settling)
                --s.coverLooks;
            s.wait *= 2;
            lookAgain(ask);
        }
    };
    if (!fault.any()) {
        s.tried = none;
        lookLater();
        return;
    }
    // A window shown over the cover of the bars that the window manager took on before its
    // marks (Fluxbox now and then) is marked and raised once more, once for each request.
    if (s.overBars && !fault.under.empty() && !s.overBarsMarkedAgain) {
        s.overBarsMarkedAgain = true;
        WindowSystem& ws = windowSystem();
        Window* cover = coveringBackdrop();
        for (Window* w : fault.under)
            ws.keepOverBarCover(w, cover);
        for (Window* w : othersByFront())
            ws.raiseAsPager(w);
        s.wait *= 2;
        lookAgain(ask);
        return;
    }
    // A bar that raised itself over the cover in their layer (xfce4-panel now and then under
    // load) goes under it again: the cover raised, and the others over it, once for each
    // request.
    if (s.overBars && fault.panelOver && !s.coverRaisedAgain) {
        s.coverRaisedAgain = true;
        WindowSystem& ws = windowSystem();
        ws.raiseAsPager(coveringBackdrop());
        for (Window* w : othersByFront())
            ws.raiseAsPager(w);
        s.wait *= 2;
        lookAgain(ask);
        return;
    }
    if (s.tried != none && persists(s.tried, fault))
        s.failed[s.tried] = true;
    const Means means = nextMeans(fault);
    s.tried = means;
    if (means == none || s.applied >= meansPerRequest) {
        s.tried = none;
        lookLater();
        return;
    }
    ++s.applied;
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
    s.lateLooks = 0;
    s.fullScreenAsked = false;
    s.overBarsMarkedAgain = false;
    s.coverRaisedAgain = false;
    s.pressWaited = false;
    s.applied = 0;
    ui::clock().after(s.wait, qApp, [ask] { check(ask); });
}

void shownOver(Window* shown, Window* fullScreen) {
    if (state().overBars)
        windowSystem().keepOverBarCover(shown, fullScreen);
    else if (state().transientMarks)
        windowSystem().markTransientFor(shown, fullScreen);
    else
        windowSystem().markTransient(shown);
}

bool barsCovered() { return state().overBars; }

void reset() {
    // A look still waiting belongs to the requests before: it must find none of the next.
    const std::uint64_t asks = state().asks;
    state() = State{};
    state().asks = asks;
}

} // namespace desktop::checkup
