#pragma once

namespace desktop {

// Tells a window manager's settling of a window from repaints. A window manager maps a window,
// makes it full screen and sizes it to its screen in steps of its own timing, some of them
// late and through other sizes on the way; the paint each step brings is not a repaint. Every
// other paint is: one that a change of the screen's size brings, a border change once the
// window is on screen, a direct repaint.
class Settling {
public:
    // The window shows, changes size or changes state.
    void step() { settling_ = true; }
    // The program asks for its screen's new size, or changes the border of a window on screen:
    // the paint that follows is a repaint.
    void repaintAsked() { repaintAsked_ = true; }
    // A paint comes: whether it is settling.
    bool paint() {
        const bool settling = settling_ && !repaintAsked_;
        settling_ = false;
        repaintAsked_ = false;
        return settling;
    }

private:
    bool settling_ = false;
    bool repaintAsked_ = false;
};

} // namespace desktop
