#include "desktop/activation.h"

#include "desktop/frontpolicy.h"
#include "desktop/window.h"
#include "ui/clock.h"

#include <QPointer>

#include <vector>

namespace desktop::activation {
namespace {

// A window system that never exposes a window must not leave a request waiting for longer.
constexpr int exposureWaitMs = 1000;
// A window manager that keeps giving the keyboard elsewhere is not answered forever.
constexpr int answersPerRequest = 3;
// A window manager gives the keyboard to a window it maps as the window's first picture
// reaches it, up to most of a second late; later, an activation with no input to the
// program is a person's choice through the desktop (a task bar, a key of the window
// manager's own).
constexpr int firstPictureLagMs = 1000;
// A window manager activates a clicked window before the press reaches it: the answer waits
// this long for a press, which comes at once where there is one.
constexpr int pressWaitMs = 200;

struct State {
    QPointer<Window> wanted;
    bool waiting = false;
    // Counts the requests: a wait for an earlier one must not carry out a later one.
    std::uint64_t requests = 0;
    bool inputSeen = false;
    bool inputSinceRequest = false;
    std::int64_t carriedOutAt = -1;
    std::int64_t activatedAt = -1;
    int answers = 0;
    // Windows in the order they last became active, the latest at the back.
    std::vector<QPointer<Window>> history;
};

State& state() {
    static State s;
    return s;
}

void carryOut(Window* w) {
    State& s = state();
    s.waiting = false;
    s.inputSinceRequest = false;
    s.carriedOutAt = ui::clock().now();
    frontPolicy().activate(w);
}

} // namespace

void request(Window* w) {
    State& s = state();
    s.wanted = w;
    s.answers = 0;
    const std::uint64_t id = ++s.requests;
    if (w->onScreen()) {
        carryOut(w);
        return;
    }
    s.waiting = true;
    ui::clock().after(exposureWaitMs, w, [w, id] {
        const State& now = state();
        if (now.requests == id && now.waiting && w->isVisible())
            carryOut(w);
    });
}

void exposed(Window* w) {
    const State& s = state();
    if (s.waiting && s.wanted == w && w->onScreen())
        carryOut(w);
}

void becameActive(Window* w) {
    state().activatedAt = ui::clock().now();
    auto& history = state().history;
    std::erase_if(history, [w](const QPointer<Window>& p) { return p.isNull() || p == w; });
    history.emplace_back(w);
}

Window* previousActive(const Window* w) {
    const auto& history = state().history;
    for (auto it = history.rbegin(); it != history.rend(); ++it)
        if (*it && *it != w && (*it)->isVisible())
            return *it;
    return nullptr;
}

Window* otherWanted(const Window* w) {
    const State& s = state();
    return s.wanted && s.wanted != w && s.wanted->isVisible() && !s.waiting ? s.wanted.data()
                                                                            : nullptr;
}

Window* wanted() {
    const State& s = state();
    return s.wanted && s.wanted->isVisible() ? s.wanted.data() : nullptr;
}

bool waiting() { return state().waiting; }

bool answerUnasked(Window* w) {
    State& s = state();
    Window* wanted = otherWanted(w);
    if (wanted == nullptr || s.inputSinceRequest || s.answers >= answersPerRequest ||
        s.carriedOutAt < 0 || ui::clock().now() - s.carriedOutAt >= firstPictureLagMs ||
        frontPolicy().bringing(wanted))
        return false;
    const std::uint64_t id = s.requests;
    const QPointer<Window> again(wanted);
    ui::clock().after(pressWaitMs, wanted, [id, again] {
        State& now = state();
        if (now.requests != id || now.inputSinceRequest || !again || !again->isVisible())
            return;
        const int answers = now.answers + 1;
        request(again);
        state().answers = answers;
    });
    return true;
}

void inputPressed() {
    state().inputSeen = true;
    state().inputSinceRequest = true;
}

bool inputSeen() { return state().inputSeen; }

bool inputSinceRequest() { return state().inputSinceRequest; }

int pressMayFollowFor() {
    const State& s = state();
    if (s.activatedAt < 0 || s.inputSinceRequest)
        return 0;
    const std::int64_t left = s.activatedAt + pressWaitMs - ui::clock().now();
    return left > 0 ? static_cast<int>(left) : 0;
}

void reset() {
    // A wait still pending belongs to the requests before: it must carry out none of the next.
    const std::uint64_t requests = state().requests;
    state() = State{};
    state().requests = requests;
}

} // namespace desktop::activation
