#pragma once

#include "desktop/settling.h"
#include "desktop/window.h"

#include <memory>

namespace desktop {

class Surface;

// The window over the whole screen, under the program's others. It keeps the program's own
// drawing on a surface of its own (see Surface), and its handlers do not hear the window
// system settling it: paints of its showing and of reaching the size and state it asked for
// (see Settling), and an activation that a window manager gives before any key or button was
// pressed (the program's last request wins; a first click is heard with its press).
class Backdrop : public Window {
    Q_OBJECT

public:
    explicit Backdrop(const WindowLayout& layout);
    ~Backdrop() override;

    // Shows the window full screen over panels and top bars, whether or not there is a
    // window manager, and keeps it covering its screen when the screen changes size. The
    // program's other windows stay above it.
    void showCoveringScreen();
    // Whether the window was shown covering its screen.
    bool coversScreen() const { return covering_; }
    // Gives up the full-screen state for the screen's size, kept below the program's other
    // windows: for a window manager that keeps a full-screen window over them however asked.
    void coverScreenFromBelow();

    Surface& surface() const { return *surface_; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void borderChanged() override;
    bool hearsPaint(QPaintEvent* event) override;
    bool answersWindowManagersActivation(bool asked) override;
    void exposureChanged() override;

private:
    // covering.cpp
    void coverScreen(const QRect& screenGeometry);
    void followScreens();
    bool covering_ = false;
    bool followingScreens_ = false;

    // backdrop.cpp
    // The screen has changed: the window covers it anew.
    void coverChangedScreen(const QRect& screenGeometry);
    void showFirstFullScreenFrame();
    Settling settling_;
    bool fullScreenFrameShown_ = false;
    std::unique_ptr<Surface> surface_;
};

// Whether w is a backdrop shown covering its screen.
bool coversScreen(const Window* w);
// The backdrop that covers its screen and shows, if any.
Backdrop* coveringBackdrop();

} // namespace desktop
