#pragma once

#include "desktop/windowsystem.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <qpa/qwindowsysteminterface_p.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace testing {

// How a window manager answers the program.
struct WindowManagerTraits {
    QString name;
    // Maps a full-screen window only when the test says so, well after the others.
    bool mapsFullScreenLate = false;
    // Raises and activates windows when asked; Weston does neither.
    bool grantsRequests = true;
    // Makes every window it maps active, once its first picture arrives (Weston).
    bool activatesOnMap = false;
    // Gives the keyboard to a window it maps unless the program asks it not to, as the
    // platform tells it (Qt's "show without activating").
    bool focusesWhatItMaps = false;
    // Keeps the group's transients over its other windows, a full-screen one too.
    bool keepsTransientsOver = true;
    // Keeps an active full-screen window over all others, transient or not (mutter).
    bool fullScreenOverAllWhileActive = false;
    // Focus-stealing prevention at its strictest: grants a program that has had no input no
    // raise and no activation of its own (it marks the window as wanting attention), only a
    // pager's.
    bool refusesRequestsBeforeInput = false;
    // Gives the keyboard to every window it maps, whatever the program asks.
    bool focusesEveryMappedWindow = false;
    // Keeps a transient of one window over that window (every window manager but the
    // simplest).
    bool keepsTransientsForOver = true;
    // Runs a task bar that stays over a full-screen window unless that window, or a
    // transient of it, is active.
    bool panelOverInactiveFullScreen = false;
    // Runs a bar that stays over a full-screen window whatever it and the program's other
    // windows are marked, active or not: only windows in the layer over the bars go over it
    // (xfwm4, IceWM and Fluxbox with their bars).
    bool barOverEveryMark = false;
    // Makes a window full screen that it held back (holdFullScreen) once the program asks
    // for it again, as Fluxbox does that now and then drops the state at mapping.
    bool grantsFullScreenAskedAgain = false;
    // Takes a program's raise of a window as asking for its activation, and ignores one for
    // the window that has the keyboard, another's activation on its way or not (xfwm4).
    bool activatesWhatItRaises = false;
    // Loses the first picture of a window that has just become full screen at its screen's
    // size (a compositor on a busy machine): the screen shows it only once it paints again.
    bool losesFirstFullScreenFrame = false;
};

// A window manager on the offscreen platform: it takes the program's requests and decides
// what maps, what is exposed and what becomes active, through Qt's own events, on the tests'
// clock (FakeClock). It stands in for the window system while it lives.
class FakeWindowManager : public desktop::WindowSystem, public QWindowSystemEventHandler {
public:
    explicit FakeWindowManager(WindowManagerTraits traits);
    ~FakeWindowManager() override;

    void raise(QWidget* window) override;
    void activate(QWidget* window) override;
    void activateAsPager(QWidget* window) override;
    void raiseAsPager(QWidget* window) override;
    void mapAgain(QWidget* window) override;
    void markTransient(QWidget* window) override;
    void markTransientFor(QWidget* window, QWidget* parent) override;
    void askFullScreen(QWidget* window) override;
    void coverOverBars(QWidget* window, std::function<void()> fn) override;
    void keepOverBarCover(QWidget* window, QWidget* cover) override;
    desktop::Arrangement arrangement() override;
    QString windowManager() override { return traits_.name; }

    bool sendEvent(QWindowSystemInterfacePrivate::WindowSystemEvent* event) override;

    // The window manager's own doing.
    // Holds the window's next mapping back until mapHeld.
    void holdMapping(QWidget* window);
    void mapHeld(QWidget* window);
    void activateOnItsOwn(QWidget* window);
    // Takes the full-screen state from the window and gives it back, its size unchanged.
    void takeAndGiveBackFullScreen(QWidget* window);
    // Leaves a window that asks for full screen as it is until grantFullScreen (a slow
    // window manager under load). Qt hears the state the window manager gives the window
    // as X tells it (_NET_WM_STATE): not full screen once mapped, full screen once granted.
    void holdFullScreen(QWidget* window) { fullScreenHeld_.insert(window); }
    void grantFullScreen(QWidget* window);
    // Takes a window on in its usual layer however its next mark over the cover of the bars
    // says (a mark that comes too late for its mapping).
    void missNextBarLayerMark(QWidget* window) { barLayerMissed_.insert(window); }
    // Its bar raises itself in the layer over the bars, over every window there, until the
    // cover is raised again (xfce4-panel now and then under load), or for good.
    void raiseBarOverCover(QWidget* cover, bool forGood = false) {
        barOverCover_ = cover;
        barKeepsOverCover_ = forGood;
    }
    // Delays the activation of a window it maps by so much (its first picture is late).
    void setPictureDelay(QWidget* window, int ms);
    // Gives the keyboard back to window soon after any other window becomes active, however
    // often the program asks for another.
    void keepTheKeyboardIn(QWidget* window);

    // Moves the clock on, running what comes due and the events it brings (FakeClock::advance).
    void advance(std::int64_t ms);

    // The mapped windows as they show, bottom to top, by object name; the task bar as
    // "Panel".
    QStringList stacking() const;
    // Whether the screen shows the window's picture (see losesFirstFullScreenFrame).
    bool showsPicture(const QWidget* window) const { return pictureShown_.count(window) != 0; }
    QWidget* active() const { return active_; }
    // Every window made active, in order, by object name.
    QStringList activations;
    // Every raise the program asked for, in order, by object name.
    QStringList raises;
    // How often each window was mapped again, by object name.
    std::map<QString, int> mappedAgain;
    // The windows that gave up full screen for the layer over the bars, by object name.
    QStringList coveredOverBars;

private:
    class Watch;
    bool mapped(const QWidget* w) const;
    bool fullScreen(const QWidget* w) const;
    bool grants() const {
        return traits_.grantsRequests && (!traits_.refusesRequestsBeforeInput || input_);
    }
    void painted(QWidget* w);
    void tellState(QWidget* w, Qt::WindowState state);
    void stateChanged(QWidget* w);
    std::vector<QWidget*> shown() const;
    void map(QWidget* w);
    void unmap(QWidget* w);
    void toTop(QWidget* w);
    void makeActive(QWidget* w);
    void activateSoon(QWidget* w);
    template <class F> void inject(F f);

    WindowManagerTraits traits_;
    desktop::WindowSystem* previous_;
    std::vector<QPointer<QWidget>> stack_; // mapped, bottom to top
    // Transients by the window they belong to; null for the whole group.
    std::map<const QWidget*, const QWidget*> transient_;
    std::set<const QWidget*> firstFrameLost_;
    std::set<const QWidget*> pictureShown_;
    std::set<const QWidget*> fullScreenHeld_;
    // The windows full screen by their last change of state that Qt told.
    std::set<const QWidget*> statedFullScreen_;
    // Held windows that asked for full screen, which Qt has heard are not.
    std::set<const QWidget*> heldAsked_;
    std::set<const QWidget*> overBars_; // in the layer over the bars
    std::set<const QWidget*> barLayerMissed_;
    std::set<const QWindow*> withdrawn_; // by the program, until mapped again
    QPointer<QWidget> barOverCover_;
    bool barKeepsOverCover_ = false;
    bool input_ = false;
    std::unique_ptr<QObject> watch_;
    std::set<const QWidget*> holding_;
    std::vector<QPointer<QWidget>> held_;
    std::map<const QWidget*, int> pictureDelay_;
    QPointer<QWidget> keeper_;
    QPointer<QWidget> active_;
    bool injecting_ = false;
};

} // namespace testing
