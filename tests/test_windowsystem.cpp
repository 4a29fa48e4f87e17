// The window layer against window managers that answer as the real ones do: what maps when,
// what they activate of their own accord, what requests they grant.
#include "tests/support/fakeclock.h"
#include "tests/support/fakewm.h"
#include "tests/support/headless.h"

#include "desktop/backdrop.h"

#include <QApplication>
#include <QScreen>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

using namespace testing;

Q_DECLARE_METATYPE(testing::WindowManagerTraits)

namespace {

// Openbox and KWin focus a window as they map it, unless told not to.
const WindowManagerTraits openbox{.name = "Openbox", .focusesWhatItMaps = true};
const WindowManagerTraits kwin{.name = "KWin", .focusesWhatItMaps = true};
const WindowManagerTraits gnomeShell{.name = "GNOME Shell",
                                     .mapsFullScreenLate = true,
                                     .keepsTransientsOver = false,
                                     .fullScreenOverAllWhileActive = true};
const WindowManagerTraits weston{
    .name = "Weston WM", .grantsRequests = false, .activatesOnMap = true};
// xfwm4, IceWM and Fluxbox with their bars.
const WindowManagerTraits barred{.name = "Barred",
                                 .focusesWhatItMaps = true,
                                 .keepsTransientsOver = false,
                                 .barOverEveryMark = true};

// The program's windows as the drill has them: a full-screen backdrop that hears neither the
// window manager's settling nor its activations before any input, and ordinary windows.
struct Windows {
    Windows() {
        desktop::reset();
        backdrop.onActivate([this] { ++backdropHeard; });
        backdrop.onPaint([this] { ++backdropPaints; });
    }
    ~Windows() { desktop::reset(); }

    // As the drill starts: the backdrop, the chooser, and the main window asked to the front.
    void start() {
        backdrop.showCoveringScreen();
        chooser->showAndActivate();
        main->showAndActivate();
        main->raiseAndActivate();
    }

    static std::unique_ptr<desktop::Window> make(const QString& name, int left) {
        return std::make_unique<desktop::Window>(desktop::WindowLayout{
            .name = name, .caption = name, .left = left, .clientWidth = 60, .clientHeight = 40});
    }

    desktop::Backdrop backdrop{{.name = "Backdrop",
                                .caption = "Backdrop",
                                .clientWidth = 100,
                                .clientHeight = 80,
                                .fixedSize = false}};
    std::unique_ptr<desktop::Window> main = make("Main", 0);
    std::unique_ptr<desktop::Window> chooser = make("Chooser", 100);
    std::unique_ptr<desktop::Window> board = make("Board", 200);
    int backdropHeard = 0;
    int backdropPaints = 0;
};

QWidget* activeWindow() { return QApplication::activeWindow(); }

// A press that the window system delivers: input, as a click of the person at the screen.
void press(QWidget* window) {
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle(), QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
        Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle(), QPointF(5, 5), window->mapToGlobal(QPointF(5, 5)), {},
        Qt::LeftButton, QEvent::MouseButtonRelease);
}

void exposeAgain(QWidget* window) {
    QWindowSystemInterface::handleExposeEvent<QWindowSystemInterface::SynchronousDelivery>(
        window->windowHandle(), QRect(0, 0, 20, 20));
}

} // namespace

class WindowSystemTest : public QObject {
    Q_OBJECT

private slots:
    // GNOME Shell maps the full-screen window well after the others: they go back over it in
    // the order they had, and the keyboard stays where it was asked for.
    void aBackdropMappedLateGoesUnderTheOthers() {
        FakeWindowManager wm(gnomeShell);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.chooser->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(0);
        QCOMPARE(wm.stacking(), QStringList({"Chooser", "Main"}));
        wm.mapHeld(&w.backdrop);
        wm.advance(0);
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Chooser", "Main"}));
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(w.backdropPaints, 0);
    }

    // GNOME Shell and KWin activate the full-screen window again of their own accord before
    // any input: the program's last request wins, the others go back over it, and the
    // backdrop hears nothing of it. mutter keeps the active full-screen window over all until
    // another window of the program is active.
    void anActivationBeforeAnyInputIsTheWindowManagers_data() {
        QTest::addColumn<WindowManagerTraits>("traits");
        QTest::newRow("GNOME Shell") << gnomeShell;
        QTest::newRow("KWin") << kwin;
        QTest::newRow("Openbox") << openbox;
    }

    void anActivationBeforeAnyInputIsTheWindowManagers() {
        QFETCH(WindowManagerTraits, traits);
        FakeWindowManager wm(traits);
        Windows w;
        w.backdrop.showCoveringScreen();
        wm.advance(0);
        wm.mapHeld(&w.backdrop);
        w.main->showAndActivate();
        w.chooser->showAndActivate();
        wm.advance(0);
        QCOMPARE(activeWindow(), w.chooser.get());
        wm.activateOnItsOwn(&w.backdrop);
        wm.advance(0);
        QCOMPARE(activeWindow(), w.chooser.get());
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Main", "Chooser"}));
        QCOMPARE(w.backdropHeard, 0);
    }

    // A click on the backdrop is heard, and while it is active the others stay over it: each
    // is marked as the group's transient when it shows.
    void aClickOnTheBackdropKeepsTheOthersOver_data() {
        QTest::addColumn<WindowManagerTraits>("traits");
        QTest::newRow("Openbox") << openbox;
        QTest::newRow("KWin") << kwin;
    }

    void aClickOnTheBackdropKeepsTheOthersOver() {
        QFETCH(WindowManagerTraits, traits);
        FakeWindowManager wm(traits);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.board->showAndActivate();
        wm.advance(0);
        press(&w.backdrop);
        wm.activateOnItsOwn(&w.backdrop);
        wm.advance(0);
        QCOMPARE(w.backdropHeard, 1);
        QCOMPARE(activeWindow(), &w.backdrop);
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Main", "Board"}));
    }

    // A window the child brought forward stays in front when the backdrop is exposed again, and
    // when a click on the backdrop puts the others back over it.
    void aWindowTheChildBroughtForwardStays() {
        FakeWindowManager wm(openbox);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.board->showAndActivate();
        w.chooser->showAndActivate();
        wm.advance(0);
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Main", "Board", "Chooser"}));
        press(w.board.get());
        wm.activateOnItsOwn(w.board.get());
        wm.advance(0);
        exposeAgain(&w.backdrop);
        wm.advance(0);
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Main", "Chooser", "Board"}));
        QCOMPARE(activeWindow(), w.board.get());
        press(&w.backdrop);
        wm.activateOnItsOwn(&w.backdrop);
        wm.advance(0);
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Main", "Chooser", "Board"}));
    }

    // A window that shows takes the keyboard only when asked for, whenever it maps: the
    // request asked last wins, from the moment the window maps, and past the second in which
    // the program would take the keyboard back from a window manager's choice.
    void aWindowMapsWithoutTakingTheKeyboard_data() {
        QTest::addColumn<WindowManagerTraits>("traits");
        QTest::addColumn<int>("mapsAfterMs");
        QTest::newRow("Openbox") << openbox << 0;
        QTest::newRow("KWin") << kwin << 0;
        QTest::newRow("Openbox, mapped two seconds on") << openbox << 2000;
    }

    void aWindowMapsWithoutTakingTheKeyboard() {
        QFETCH(WindowManagerTraits, traits);
        QFETCH(int, mapsAfterMs);
        FakeWindowManager wm(traits);
        Windows w;
        w.main->showAndActivate();
        w.board->show();
        wm.advance(0);
        QCOMPARE(activeWindow(), w.main.get());
        wm.holdMapping(w.chooser.get());
        w.chooser->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(mapsAfterMs);
        wm.mapHeld(w.chooser.get());
        wm.advance(0);
        QCOMPARE(activeWindow(), w.main.get());
        wm.advance(2000);
        QCOMPARE(activeWindow(), w.main.get());
        QVERIFY(wm.stacking().contains("Chooser"));
    }

    // A request carried out is done with: a later exposure of its window does not take the
    // keyboard back from the window the child pressed on.
    void anExposureLeavesTheKeyboardWhereTheChildPut() {
        FakeWindowManager wm(openbox);
        Windows w;
        w.main->showAndActivate();
        w.board->show();
        wm.advance(0);
        QCOMPARE(activeWindow(), w.main.get());
        press(w.board.get());
        wm.activateOnItsOwn(w.board.get());
        exposeAgain(w.main.get());
        wm.advance(0);
        QCOMPARE(activeWindow(), w.board.get());
    }

    // Only the backdrop's first exposure since it showed puts the others back over it; a
    // later one (a window moved off it, a workspace switch) raises nothing.
    void aLaterExposureOfTheBackdropRaisesNothing() {
        FakeWindowManager wm(openbox);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.board->showAndActivate();
        wm.advance(0);
        QVERIFY(!wm.raises.isEmpty());
        wm.raises.clear();
        exposeAgain(&w.backdrop);
        wm.advance(0);
        QCOMPARE(wm.raises, QStringList());
        QCOMPARE(activeWindow(), w.board.get());
    }

    // Whatever a window manager does with the program's requests, the program reads what it
    // did and mends it with what the window manager grants: the drill's windows over the
    // backdrop and the keyboard in the window asked for last. Where nothing else is granted,
    // the backdrop gives up its full-screen state and goes below the others.
    void whatTheWindowManagerRefusedIsMended_data() {
        QTest::addColumn<WindowManagerTraits>("traits");
        QTest::addColumn<QString>("keyboard");
        // Focus-stealing prevention at its strictest grants a pager what it refuses the
        // program; it gave the keyboard to the backdrop and keeps it over all.
        QTest::newRow("strict focus-stealing prevention")
            << WindowManagerTraits{.name = "Strict",
                                   .keepsTransientsOver = false,
                                   .fullScreenOverAllWhileActive = true,
                                   .refusesRequestsBeforeInput = true}
            << "Main";
        // One that grants nothing at all leaves the keyboard where it is.
        QTest::newRow("grants nothing") << WindowManagerTraits{.name = "Deaf",
                                                               .grantsRequests = false,
                                                               .keepsTransientsOver = false,
                                                               .fullScreenOverAllWhileActive = true,
                                                               .keepsTransientsForOver = false}
                                        << "Backdrop";
    }

    void whatTheWindowManagerRefusedIsMended() {
        QFETCH(WindowManagerTraits, traits);
        QFETCH(QString, keyboard);
        FakeWindowManager wm(traits);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.chooser->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(0);
        wm.activateOnItsOwn(&w.backdrop);
        wm.advance(0);
        QCOMPARE(wm.stacking().last(), QStringLiteral("Backdrop"));
        wm.advance(10000);
        QCOMPARE(activeWindow()->objectName(), keyboard);
        QCOMPARE(wm.stacking().size(), 3);
        QCOMPARE(wm.stacking().first(), QStringLiteral("Backdrop"));
        QCOMPARE(w.backdropHeard, 0);
        // Mended once, not again and again.
        const qsizetype raises = wm.raises.size();
        wm.advance(60000);
        QCOMPARE(wm.raises.size(), raises);
    }

    // A window manager that focuses every window it maps, whatever the program asks, gives
    // the keyboard to a window as its first picture arrives, perhaps after the drill was
    // asked for: the drill takes it back, and a click takes it where the child clicked,
    // whichever of the press and the activation comes first.
    void theKeyboardComesBackToTheWindowAskedFor_data() {
        QTest::addColumn<int>("pictureDelay");
        QTest::newRow("picture at once") << 0;
        QTest::newRow("picture late") << 300;
        QTest::newRow("picture very late") << 900;
    }

    void theKeyboardComesBackToTheWindowAskedFor() {
        QFETCH(int, pictureDelay);
        FakeWindowManager wm({.name = "Eager", .focusesEveryMappedWindow = true});
        Windows w;
        wm.setPictureDelay(w.chooser.get(), pictureDelay);
        wm.setPictureDelay(&w.backdrop, pictureDelay / 2);
        w.main->showAndActivate();
        w.backdrop.showCoveringScreen();
        w.chooser->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.stacking().first(), QStringLiteral("Backdrop"));
        QCOMPARE(w.backdropHeard, 0);
        // The child's click: the window manager's activation first, then the press.
        wm.activateOnItsOwn(w.chooser.get());
        press(w.chooser.get());
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.chooser.get());
        // The press first.
        press(w.main.get());
        wm.activateOnItsOwn(w.main.get());
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
    }

    // A click's activation comes before its press; a look of the checkup that falls between
    // the two leaves the keyboard in the clicked window (taken away, the button would let go
    // without a click).
    void aClickJustBeforeALookKeepsTheKeyboard_data() {
        QTest::addColumn<int>("clickAt");
        QTest::newRow("just before the look") << 390;
        QTest::newRow("well before the look") << 250;
        QTest::newRow("just after the look") << 410;
    }

    void aClickJustBeforeALookKeepsTheKeyboard() {
        QFETCH(int, clickAt);
        FakeWindowManager wm(openbox);
        Windows w;
        w.main->showAndActivate();
        w.chooser->showAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.chooser.get());
        // A request: the checkup looks 400 ms later.
        w.chooser->raiseAndActivate();
        wm.advance(clickAt);
        wm.activateOnItsOwn(w.main.get());
        const qsizetype before = wm.activations.size();
        // The press reaches the program 50 ms after the window manager's activation.
        wm.advance(50);
        QCOMPARE(activeWindow(), w.main.get());
        press(w.main.get());
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        QVERIFY2(!wm.activations.mid(before).contains(QStringLiteral("Chooser")),
                 qPrintable(wm.activations.mid(before).join(u' ')));
    }

    // A window manager that keeps giving the keyboard to another window is answered a few
    // times, not for ever: the keyboard comes to rest where it puts it.
    void aWindowManagerThatKeepsTheKeyboardElsewhereIsAnsweredAFewTimes() {
        FakeWindowManager wm(openbox);
        Windows w;
        w.chooser->showAndActivate();
        w.main->showAndActivate();
        wm.advance(0);
        QCOMPARE(activeWindow(), w.main.get());
        wm.keepTheKeyboardIn(w.chooser.get());
        w.main->raiseAndActivate();
        wm.advance(5000);
        QCOMPARE(activeWindow(), w.chooser.get());
        const QStringList settled = wm.activations;
        wm.advance(60000);
        QCOMPARE(wm.activations, settled);
        QCOMPARE(activeWindow(), w.chooser.get());
    }

    // A task bar that stays over a full-screen window that is not active goes under the
    // backdrop while the drill is active: the drill's windows are marked as the backdrop's
    // own transients.
    void aTaskBarStaysUnderTheBackdrop() {
        FakeWindowManager wm({.name = "Panelled",
                              .focusesWhatItMaps = true,
                              .keepsTransientsOver = false,
                              .panelOverInactiveFullScreen = true});
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.board->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Board", "Main"}));
        // A window shown later is marked too.
        w.chooser->showAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.chooser.get());
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Board", "Main", "Chooser"}));
    }

    // A bar that stays over the backdrop whatever it and the drill's windows are marked
    // (xfwm4's panels, IceWM's task bar, Fluxbox's toolbar) goes under it once the backdrop
    // covers the screen in the layer over the bars, the drill over it there. A bar over a
    // backdrop that the window manager has not made full screen yet is no such bar: the
    // backdrop stays as it is until the window manager has, if ever. One that dropped the
    // state makes it full screen when asked again. Full screen is the window manager's word:
    // Qt drops the state without a word when the program sizes the window to its screen
    // after the window manager framed it at another size (Fluxbox does, under load).
    void aBarOverEveryMarkGoesUnderTheBackdrop_data() {
        QTest::addColumn<int>("fullScreenAfter"); // ms; -1: never
        QTest::addColumn<bool>("grantsAskedAgain");
        QTest::addColumn<bool>("framedAtAnotherSize");
        QTest::newRow("full screen at once") << 0 << false << false;
        QTest::newRow("full screen late") << 5000 << false << false;
        QTest::newRow("never full screen") << -1 << false << false;
        QTest::newRow("full screen dropped, asked again") << 0 << true << false;
        QTest::newRow("framed at another size, sized again") << 0 << false << true;
    }

    void aBarOverEveryMarkGoesUnderTheBackdrop() {
        QFETCH(int, fullScreenAfter);
        QFETCH(bool, grantsAskedAgain);
        QFETCH(bool, framedAtAnotherSize);
        WindowManagerTraits traits = barred;
        traits.grantsFullScreenAskedAgain = grantsAskedAgain;
        FakeWindowManager wm(traits);
        Windows w;
        if (fullScreenAfter != 0 || grantsAskedAgain)
            wm.holdFullScreen(&w.backdrop);
        w.backdrop.showCoveringScreen();
        if (framedAtAnotherSize) {
            wm.advance(0);
            const QRect screen = w.backdrop.screen()->geometry();
            QWindowSystemInterface::handleGeometryChange<
                QWindowSystemInterface::SynchronousDelivery>(w.backdrop.windowHandle(),
                                                             screen.adjusted(0, 0, 0, 22));
            w.backdrop.setBorder(desktop::Border::None);
            QVERIFY(!w.backdrop.isFullScreen());
        }
        w.main->showAndActivate();
        w.board->showAndActivate();
        w.main->raiseAndActivate();
        if (fullScreenAfter != 0) {
            wm.advance(fullScreenAfter > 0 ? fullScreenAfter : 60000);
            QCOMPARE(wm.stacking().last(), QStringLiteral("Panel"));
            QCOMPARE(wm.coveredOverBars, QStringList());
            if (fullScreenAfter < 0)
                return;
            wm.grantFullScreen(&w.backdrop);
        }
        wm.advance(10000);
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Board", "Main"}));
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.coveredOverBars, QStringList({"Backdrop"}));
        // A window shown later goes over it too.
        w.chooser->showAndActivate();
        wm.advance(3000);
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Board", "Main", "Chooser"}));
        QCOMPARE(activeWindow(), w.chooser.get());
        // Once, for good.
        w.main->raiseAndActivate();
        wm.advance(60000);
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Board", "Chooser", "Main"}));
        QCOMPARE(wm.coveredOverBars, QStringList({"Backdrop"}));
        const qsizetype raises = wm.raises.size();
        wm.advance(60000);
        QCOMPARE(wm.raises.size(), raises);
    }

    // A window shown over the cover of the bars that the window manager took on in its usual
    // layer, under the cover, is marked and raised once more and goes over it.
    void aWindowShownUnderTheBarCoverGoesOverIt() {
        FakeWindowManager wm(barred);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(10000);
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Main"}));
        wm.missNextBarLayerMark(w.chooser.get());
        w.chooser->showAndActivate();
        wm.advance(0);
        QCOMPARE(wm.stacking(), QStringList({"Chooser", "Panel", "Backdrop", "Main"}));
        wm.advance(3000);
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Main", "Chooser"}));
        QCOMPARE(activeWindow(), w.chooser.get());
        QCOMPARE(wm.coveredOverBars, QStringList({"Backdrop"}));
    }

    // A window manager that gives the keyboard to another of the drill's windows of its own
    // accord a while after the cover of the bars is mapped (xfwm4 under load), too late for
    // an answer to a request, has it taken back by a look that follows the cover.
    void theKeyboardComesBackAfterTheBarCover() {
        FakeWindowManager wm(barred);
        Windows w;
        w.start();
        wm.advance(1400);
        QCOMPARE(wm.coveredOverBars, QStringList({"Backdrop"}));
        wm.advance(1500);
        wm.activateOnItsOwn(w.chooser.get());
        wm.advance(0);
        QCOMPARE(activeWindow(), w.chooser.get());
        wm.advance(10000);
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Chooser", "Main"}));
    }

    // The cover of the bars is the program's own mapping: the drill's windows are already
    // asked over it, and a window manager that takes a raise for a request to activate
    // (xfwm4) must not be sent one for each window, which would leave the keyboard in the
    // first raised while the main window has it.
    void theBarCoverLeavesTheKeyboardInTheDrill() {
        WindowManagerTraits xfwm4 = barred;
        xfwm4.activatesWhatItRaises = true;
        FakeWindowManager wm(xfwm4);
        Windows w;
        w.start();
        for (int ms = 0; ms < 5000 && wm.coveredOverBars.isEmpty(); ms += 10)
            wm.advance(10);
        QCOMPARE(wm.coveredOverBars, QStringList({"Backdrop"}));
        const qsizetype before = wm.activations.size();
        for (int ms = 0; ms < 3000; ms += 10) {
            wm.advance(10);
            QCOMPARE(activeWindow(), w.main.get());
        }
        QCOMPARE(wm.activations.mid(before).count("Chooser"), 0);
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Chooser", "Main"}));
    }

    // A bar that raises itself over the cover of the bars, in their layer, a while after the
    // cover is mapped (xfce4-panel now and then under load) goes under it again: the cover is
    // raised, and the drill's windows over it, with the keyboard where it was. One that stays
    // over it whatever is raised gets that once, not over and over.
    void aBarRaisedOverTheCoverGoesUnderItAgain_data() {
        QTest::addColumn<bool>("forGood");
        QTest::newRow("until the cover is raised") << false;
        QTest::newRow("for good") << true;
    }

    void aBarRaisedOverTheCoverGoesUnderItAgain() {
        QFETCH(bool, forGood);
        FakeWindowManager wm(barred);
        Windows w;
        w.start();
        wm.advance(2000);
        QCOMPARE(wm.coveredOverBars, QStringList({"Backdrop"}));
        QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Chooser", "Main"}));
        // The looks that follow the cover go on for a while yet.
        wm.raiseBarOverCover(&w.backdrop, forGood);
        QCOMPARE(wm.stacking().last(), QStringLiteral("Panel"));
        const qsizetype before = wm.raises.size();
        wm.advance(60000);
        QCOMPARE(wm.raises.mid(before).count("Backdrop"), 1);
        if (forGood)
            QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Chooser", "Main", "Panel"}));
        else
            QCOMPARE(wm.stacking(), QStringList({"Panel", "Backdrop", "Chooser", "Main"}));
        QCOMPARE(activeWindow(), w.main.get());
    }

    // A compositor may lose the first picture of a window that has just become full screen:
    // the backdrop paints once more once it is full screen at its screen's size, mapped late
    // or not, or given the state again with no change of size, and its paint handler hears
    // none of it.
    void theFirstFullScreenPictureReachesTheScreen_data() {
        QTest::addColumn<bool>("mapsLate");
        QTest::addColumn<bool>("stateGivenBack");
        QTest::newRow("mapped at once") << false << false;
        QTest::newRow("mapped late") << true << false;
        QTest::newRow("full screen taken away and given back") << false << true;
    }

    void theFirstFullScreenPictureReachesTheScreen() {
        QFETCH(bool, mapsLate);
        QFETCH(bool, stateGivenBack);
        FakeWindowManager wm(
            {.name = "Mutter", .mapsFullScreenLate = mapsLate, .losesFirstFullScreenFrame = true});
        Windows w;
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        wm.advance(1000);
        if (mapsLate) {
            wm.mapHeld(&w.backdrop);
            wm.advance(1000);
        }
        if (stateGivenBack) {
            QVERIFY(wm.showsPicture(&w.backdrop));
            wm.takeAndGiveBackFullScreen(&w.backdrop);
            QVERIFY(!wm.showsPicture(&w.backdrop));
            wm.advance(1000);
        }
        QVERIFY(wm.showsPicture(&w.backdrop));
        QCOMPARE(w.backdropPaints, 0);
    }

    // Weston grants no request; it activates each window as its first picture arrives, in
    // that order rather than the order of mapping, perhaps most of a second late. The windows
    // go to the front one at a time, each as soon as the one before it is active, and the
    // last request wins.
    void westonTakesTheWindowsToTheFrontInTurn_data() {
        QTest::addColumn<int>("pictureDelay");
        QTest::newRow("picture at once") << 40;
        QTest::newRow("picture late") << 400;
        QTest::newRow("picture very late") << 900;
    }

    void westonTakesTheWindowsToTheFrontInTurn() {
        QFETCH(int, pictureDelay);
        FakeWindowManager wm(weston);
        Windows w;
        wm.setPictureDelay(w.main.get(), 40);
        w.backdrop.showCoveringScreen();
        w.main->showAndActivate();
        w.chooser->showAndActivate();
        w.main->raiseAndActivate();
        // The backdrop's picture comes first and Weston puts it over all: the others go back
        // over it, each once the one before is active, well before any one-second limit.
        wm.advance(100);
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.stacking().last(), QStringLiteral("Main"));
        QCOMPARE(wm.stacking().first(), QStringLiteral("Backdrop"));
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        QCOMPARE(wm.stacking(), QStringList({"Backdrop", "Chooser", "Main"}));
        // A window shown in front, and the main window asked for right after it: Weston
        // makes the new window active when its picture comes, however late, and the main
        // window is sent to the front again.
        w.chooser->hide();
        wm.advance(0);
        wm.setPictureDelay(w.chooser.get(), pictureDelay);
        w.chooser->showAndActivate();
        w.main->raiseAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        QVERIFY(wm.stacking().contains("Chooser"));
    }

    // Mapping the active window again would hand the keyboard to another window meanwhile.
    void westonSkipsTheActiveWindow() {
        FakeWindowManager wm(weston);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.chooser->showAndActivate();
        w.main->showAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        wm.activations.clear();
        w.main->raiseWithoutActivating();
        w.main->raiseAndActivate();
        wm.advance(3000);
        QCOMPARE(wm.activations, QStringList());
        QCOMPARE(activeWindow(), w.main.get());
    }

    // A wait for an earlier turn of a window must not end a later one: a window waiting for
    // its late first picture keeps the next one waiting until its own limit.
    void westonStaleWaitsEndNothing() {
        FakeWindowManager wm(weston);
        Windows w;
        w.backdrop.showCoveringScreen();
        w.chooser->showAndActivate();
        w.board->showAndActivate();
        w.main->showAndActivate();
        wm.advance(3000);
        QCOMPARE(activeWindow(), w.main.get());
        press(w.main.get());
        const std::int64_t start = fakeClock().now();
        w.chooser->raiseWithoutActivating(); // its wait ends at start + 1000
        wm.advance(100);
        QCOMPARE(activeWindow(), w.chooser.get());
        w.main->raiseAndActivate();
        wm.advance(100);
        QCOMPARE(activeWindow(), w.main.get());
        wm.setPictureDelay(w.chooser.get(), 5000);
        wm.advance(700 - (fakeClock().now() - start));
        w.chooser
            ->raiseWithoutActivating(); // a second turn, waiting at start + 1000 for its picture
        w.board->raiseWithoutActivating();
        wm.advance(1100 - (fakeClock().now() - start));
        QCOMPARE(activeWindow(), w.main.get());
        wm.advance(1800 - (fakeClock().now() - start));
        QCOMPARE(activeWindow(), w.board.get());
    }

    // A request waits for its window's exposure; a wait left from an earlier request for the
    // same window carries out nothing.
    void aStaleWaitCarriesOutNothing() {
        FakeWindowManager wm(openbox);
        Windows w;
        w.main->showAndActivate();
        wm.advance(0);
        wm.holdMapping(w.chooser.get());
        w.chooser->showAndActivate(); // waits until its exposure, or 1000 ms
        wm.advance(500);
        QCOMPARE(activeWindow(), w.main.get());
        wm.mapHeld(w.chooser.get());
        wm.advance(0);
        QCOMPARE(activeWindow(), w.chooser.get());
        w.main->raiseAndActivate();
        w.chooser->hide();
        wm.holdMapping(w.chooser.get());
        wm.advance(100);
        w.chooser->showAndActivate(); // waits until its exposure, or until 1600
        wm.advance(500);
        QCOMPARE(activeWindow(), w.main.get());
        wm.mapHeld(w.chooser.get());
        wm.advance(0);
        QCOMPARE(activeWindow(), w.chooser.get());
    }

    // What the window manager does to reach the size and state asked for is settling, however
    // late; a change of the screen's size, a border change once showing and a direct repaint
    // are repaints.
    void settlingIsReachingWhatWasAskedFor() {
        FakeWindowManager wm(gnomeShell);
        Windows w;
        w.backdrop.showCoveringScreen();
        wm.advance(0);
        wm.mapHeld(&w.backdrop);
        wm.advance(0);
        QCOMPARE(w.backdropPaints, 0);
        // The window manager takes full screen away and gives it back, with no change of
        // size; the paint after it is settling.
        QWindow* handle = w.backdrop.windowHandle();
        for (const Qt::WindowState state : {Qt::WindowNoState, Qt::WindowFullScreen})
            QWindowSystemInterface::handleWindowStateChanged<
                QWindowSystemInterface::SynchronousDelivery>(handle, state);
        QCOMPARE(w.backdrop.windowState(), Qt::WindowFullScreen);
        w.backdrop.update();
        wm.advance(0);
        QCOMPARE(w.backdropPaints, 0);
        // The window manager goes through another size on its way back to full screen.
        const QSize asked = w.backdrop.size();
        w.backdrop.resize(asked - QSize(0, 32));
        wm.advance(0);
        w.backdrop.resize(asked);
        wm.advance(0);
        QCOMPARE(w.backdropPaints, 0);
        // The screen changes size.
        QScreen* screen = w.backdrop.screen();
        emit screen->geometryChanged(QRect(QPoint(), asked + QSize(320, 256)));
        wm.advance(0);
        QCOMPARE(w.backdrop.size(), asked + QSize(320, 256));
        QCOMPARE(w.backdropPaints, 1);
        w.backdrop.setBorder(desktop::Border::Single);
        wm.advance(0);
        QCOMPARE(w.backdropPaints, 2);
        w.backdrop.repaint();
        QCOMPARE(w.backdropPaints, 3);
    }
};

POMURIKA_TEST_MAIN(WindowSystemTest)
#include "test_windowsystem.moc"
