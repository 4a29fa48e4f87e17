#include "desktop/weston.h"

#include "desktop/window.h"
#include "desktop/windowsystem.h"
#include "ui/clock.h"

#include <QPointer>

#include <algorithm>
#include <cstdint>
#include <deque>

namespace desktop {
namespace {

// A window that Weston never makes active must not hold the others back for longer.
constexpr int activationWaitMs = 1000;

// The windows go to the front one at a time, each once the one before it has become active:
// Weston activates them in the order their first pictures reach it, not the order they were
// mapped in.
class WestonPolicy : public FrontPolicy {
public:
    void activate(Window* w) override { toFront(w); }
    void raise(Window* w) override { toFront(w); }
    bool mapsActive() const override { return true; }
    // Weston puts an active full-screen window over all others, and the next window it
    // activates only just over it: the others go back in front as that happens.
    bool keepsActiveFullScreenOver() const override { return false; }
    bool takesRequests() const override { return false; }

    // Weston makes a window active when its first picture reaches it, perhaps after a later
    // request for another window: only the one it was asked to put in front is expected.
    bool askedFor(Window* w) override {
        const bool expected = bringing(w);
        // The window Weston was asked to put in front has come: the next one goes.
        if (current_ == w)
            next();
        return expected;
    }

    bool bringing(const Window* w) const override {
        return current_ == w || std::find(queue_.begin(), queue_.end(), w) != queue_.end();
    }

    void reset() override {
        queue_.clear();
        current_ = nullptr;
    }

private:
    void toFront(Window* w) {
        std::erase_if(queue_, [w](const QPointer<Window>& p) { return p.isNull() || p == w; });
        queue_.emplace_back(w);
        if (!current_)
            next();
    }

    void next() {
        current_ = nullptr;
        while (!queue_.empty() && !current_) {
            current_ = queue_.front();
            queue_.pop_front();
            // The active window is the one Weston put in front last. Mapping it again would
            // also hand the keyboard to another window meanwhile, which Weston puts in front.
            if (current_ && (!current_->isVisible() || current_->isActiveWindow()))
                current_ = nullptr;
        }
        if (Window* w = current_) {
            const std::uint64_t turn = ++turns_;
            windowSystem().mapAgain(w);
            ui::clock().after(activationWaitMs, w, [this, w, turn] {
                if (turns_ == turn && current_ == w)
                    next();
            });
        }
    }

    std::deque<QPointer<Window>> queue_;
    QPointer<Window> current_;
    // Counts the windows sent to the front: a wait for an earlier turn of the same window
    // must not end a later one.
    std::uint64_t turns_ = 0;
};

} // namespace

FrontPolicy& westonPolicy() {
    static WestonPolicy policy;
    return policy;
}

} // namespace desktop
