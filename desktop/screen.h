#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QScreen;

namespace desktop {

class Backdrop;
class Window;

// The one window the window system sees: full screen on the primary screen, titled and shown
// with the icon of the main window, so that the task bar and the window switcher show the
// drill. Every window of the program is a frame inside it; stacking, activation and where the
// keyboard goes among them are the program's own, the same on every desktop.
class Screen : public QWidget {
    Q_OBJECT

public:
    // The screen window, made with the first window of the program.
    static Screen& instance();
    // Whether it has been made and not yet destroyed.
    static bool exists();
    // Destroys it with what is left in it, as at a fresh start.
    static void destroy();

    // Shows the screen window full screen on the primary screen, and keeps it covering that
    // screen as the screen changes or another becomes the primary. With no window manager,
    // or one that grants no full-screen state, the window is given the screen's geometry.
    void showCovering();
    // A later launch of the program asks for the drill: the screen window comes to the front,
    // restored if it was minimized, and asks for the keyboard as a task bar would, with the
    // later launch's activation token where it had one (Wayland).
    void bringToFront(const QString& activationToken = {});

    // The active window, if it shows.
    Window* active() const;
    // Makes w active: its caption drawn active, the keyboard in it, its handler run.
    void activate(Window* w);
    // Raises w's frame to the top, or keeps it at the bottom where it is a backdrop.
    void raise(Window* w);
    // w is about to hide: the keyboard goes back to the window that had it before.
    void hiding(Window* w);
    // w's outer rectangle no longer covers what it covered: the backdrop shows its picture
    // there again, as its own drawing.
    void uncovered(const QRect& rect);

    Backdrop* backdrop() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Screen();
    void coverScreen(QScreen* s, const QRect& geometry);
    void followScreens();
    void repaintWhenFullScreen();

    QPointer<Window> active_;
    // Windows in the order they last became active, the latest at the back.
    std::vector<QPointer<Window>> history_;
    bool covering_ = false;
    bool followingScreens_ = false;
    bool fullScreenRepainted_ = false;
};

} // namespace desktop
