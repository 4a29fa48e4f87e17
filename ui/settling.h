#pragma once

#include <QSize>
#include <Qt>

namespace ui {

// Tells a window manager's settling of a window from repaints. A window manager maps a window,
// makes it full screen and sizes it to its screen in steps of its own timing, some of them
// late; the paints those bring are not repaints. Every other paint is: one that a change of
// the screen's size brings, a border change once the window is on screen, a direct repaint.
class Settling {
public:
    // The window shows at this size and state: what it asked for.
    void shown(QSize size, Qt::WindowStates state);
    void resized(QSize size);
    void stateChanged(Qt::WindowStates state);
    // The program changed the window's border: a real repaint once the window is on screen.
    void borderChanged();
    // A paint comes with the window at this size and state: whether it is settling.
    bool paint(QSize size, Qt::WindowStates state);

private:
    QSize asked_;
    Qt::WindowStates askedState_;
    // Between showing and reaching what was asked for, every paint is settling.
    bool reaching_ = false;
    // The next paint comes from the window manager reaching it again.
    bool reached_ = false;
    bool repaintAsked_ = false;
};

} // namespace ui
