#pragma once

#include <QString>

#include <vector>

class QWidget;

namespace desktop {

// What the window manager reports it has done with the program's windows.
struct Arrangement {
    // Whether the window manager reports its stacking at all; where it does not, nothing
    // below counts.
    bool known = false;
    // The program's mapped windows, bottom to top; null for a panel or task bar of the
    // desktop, which stands where it is in the order.
    std::vector<QWidget*> stacking;
    // The program's window with the keyboard; null where none of them has it.
    QWidget* active = nullptr;
    // The program's windows that the window manager has full screen at their screen's size.
    std::vector<QWidget*> fullScreen;
};

// What the program asks of the window system beyond Qt's own calls. What it hears back (exposures,
// activations, changes of state) comes as Qt's events. The real one speaks X11 where there is an X
// server and plain Qt elsewhere; tests put in one that answers as a given window manager would.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // Raises a shown window to the top of the ordinary windows.
    virtual void raise(QWidget* window) = 0;
    // Asks for a shown window to become active.
    virtual void activate(QWidget* window) = 0;
    // Asks for activation as a pager or task bar does: granted even to a program that holds
    // no recent input (a second launch hands its activation to the first).
    virtual void activateAsPager(QWidget* window) = 0;
    // Raises a shown window as a pager does, through the window manager: granted where a
    // program's own raise is not.
    virtual void raiseAsPager(QWidget* window) = 0;
    // Unmaps a shown window and maps it again where it is.
    virtual void mapAgain(QWidget* window) = 0;
    // Marks a shown window as a transient of its whole window group: window managers keep it
    // above the group's other windows, and a full-screen window of the group in its
    // full-screen layer while it is active. Showing a window again deletes the mark.
    virtual void markTransient(QWidget* window) = 0;
    // Marks a shown window as a transient of another one: window managers keep it above that
    // window, a full-screen one too, and count it as that window's while it is active.
    virtual void markTransientFor(QWidget* window, QWidget* parent) = 0;
    // Asks again, as a pager does, for a shown window to be full screen: for a window manager
    // that let the state go or never took it up.
    virtual void askFullScreen(QWidget* window) = 0;
    // Has a full-screen window give up that state for a window of its screen's size in the
    // layer over panels and task bars, where window managers keep nothing of their own over
    // it. The window manager has to let the window go first: fn runs once it is mapped again
    // there, unless window is gone by then: as the mapping is asked for, which the window
    // manager takes before anything asked after it, and once more as the window shows.
    virtual void coverOverBars(QWidget* window, std::function<void()> fn) = 0;
    // Keeps a shown window over one that covers the screen over the bars: in that layer too,
    // and its transient. Showing a window again deletes the mark.
    virtual void keepOverBarCover(QWidget* window, QWidget* cover) = 0;
    // What the window manager reports it has done.
    virtual Arrangement arrangement() = 0;
    // The window manager's name, empty where there is none. Cheap: a window system asks once
    // and again only when the window manager changes.
    virtual QString windowManager() = 0;
};

// A window system with no calls beyond Qt's own.
class QtWindowSystem : public WindowSystem {
public:
    void raise(QWidget* window) override;
    void activate(QWidget* window) override;
    void activateAsPager(QWidget* window) override;
    void raiseAsPager(QWidget* window) override { raise(window); }
    void mapAgain(QWidget*) override {}
    void markTransient(QWidget*) override {}
    void markTransientFor(QWidget*, QWidget*) override {}
    void askFullScreen(QWidget*) override {}
    void coverOverBars(QWidget*, std::function<void()>) override {}
    void keepOverBarCover(QWidget*, QWidget*) override {}
    Arrangement arrangement() override { return {}; }
    QString windowManager() override { return {}; }
};

WindowSystem& windowSystem();
// Puts in another window system, as tests do; null brings back the real one. The caller
// keeps ownership.
void setWindowSystem(WindowSystem* windowSystem);

} // namespace desktop
