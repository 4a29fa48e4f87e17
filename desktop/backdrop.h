#pragma once

#include "desktop/settling.h"
#include "desktop/window.h"

#include <memory>

namespace desktop {

class Surface;

// The window over the whole screen, under the program's others: it fills the screen window and
// stays at the bottom of the frames. It keeps the program's own drawing on a surface of its
// own (see Surface), and its paint handler hears only the window system's repaints: not the
// window system settling the screen window (see Settling), nor a frame that hides or moves
// and uncovers what the backdrop showed.
class Backdrop : public Window {
    Q_OBJECT

public:
    explicit Backdrop(const WindowLayout& layout);
    ~Backdrop() override;

    // Shows the window maximized over the whole screen, and the screen window full screen.
    void showCoveringScreen();
    // Whether the window was shown covering the screen.
    bool coversScreen() const { return covering_; }

    Surface& surface() const { return *surface_; }

    // The screen window shows, changes size or changes state at the window system's hand.
    void screenSettling() { settling_.step(); }
    // The screen has changed size: the paint that follows is a repaint.
    void screenChanged() { settling_.repaintAsked(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void borderChanged() override;
    bool hearsPaint(QPaintEvent* event) override;

private:
    Settling settling_;
    bool covering_ = false;
    std::unique_ptr<Surface> surface_;
};

} // namespace desktop
