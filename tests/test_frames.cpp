// The windows inside the screen window, offscreen: stacking, activation, where the keyboard
// goes, the caption drag and its bound, closing, and what the backdrop shows as frames go.
#include "tests/support/fakeclock.h"
#include "tests/support/headless.h"

#include "desktop/accessible.h"
#include "desktop/backdrop.h"
#include "desktop/frame.h"
#include "desktop/screen.h"
#include "desktop/surface.h"
#include "desktop/window.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>

#include <memory>

using namespace testing;
using desktop::Backdrop;
using desktop::Screen;
using desktop::Window;

namespace {

std::unique_ptr<Window> makeWindow(const QString& name, QPoint at, bool keyPreview = false) {
    return std::make_unique<Window>(desktop::WindowLayout{.name = name,
                                                          .caption = name,
                                                          .left = at.x(),
                                                          .top = at.y(),
                                                          .clientWidth = 120,
                                                          .clientHeight = 100,
                                                          .keyPreview = keyPreview});
}

QPushButton* addButton(Window* w, const QString& name, int top) {
    auto* button = new QPushButton(name, w);
    button->setObjectName(name);
    button->setGeometry(10, top, 60, 20);
    return button;
}

// The screen as the program starts it: a backdrop over the whole screen, shown full screen.
struct Desk {
    std::unique_ptr<Backdrop> backdrop = std::make_unique<Backdrop>(desktop::WindowLayout{
        .name = "Backdrop", .caption = "Backdrop", .border = desktop::Border::None});
    int backdropPaints = 0;
    int backdropActivations = 0;
    Desk() {
        backdrop->onPaint([this] { ++backdropPaints; });
        backdrop->onActivate([this] { ++backdropActivations; });
        backdrop->showCoveringScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&Screen::instance()));
        QCoreApplication::processEvents();
        backdropPaints = 0;
        backdropActivations = 0;
    }
};

QStringList stacking() {
    QStringList names;
    for (Window* w : desktop::stackingOrder())
        names << w->name();
    return names;
}

QString active() {
    const Window* w = desktop::activeWindow();
    return w != nullptr ? w->name() : QString();
}

// What the screen shows at a point of it.
// What the screen shows at a point: read from what the window system was given, with no paint.
QColor shown(QPoint at) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(Screen::instance().winId(), at.x(), at.y(), 1, 1)
        .toImage()
        .pixelColor(0, 0);
}

void clickAt(QPoint onScreen) {
    QWidget* target = Screen::instance().childAt(onScreen);
    QVERIFY(target != nullptr);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&Screen::instance(), onScreen));
}

// Hears the paints of a widget and the regions they cover.
class PaintWatch : public QObject {
public:
    PaintWatch(QObject* parent, std::function<void(const QRegion&)> heard)
        : QObject(parent), heard_(std::move(heard)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            heard_(static_cast<QPaintEvent*>(event)->region());
        return false;
    }

private:
    std::function<void(const QRegion&)> heard_;
};

} // namespace

class FramesTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Screen::destroy(); }

    // The screen window is the only window the window system sees: full screen, titled and
    // shown with the icon of the main window.
    void oneWindowOnTheScreen() {
        const auto main = makeWindow("ぽむりか", {180, 29});
        QPixmap icon(16, 16);
        icon.fill(Qt::red);
        main->setWindowIcon(QIcon(icon));
        const auto other = makeWindow("Other", {10, 10});
        Desk desk;
        main->showAndActivate();
        other->show();
        QCoreApplication::processEvents();
        QWidgetList shownWindows;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                shownWindows << top;
        QCOMPARE(shownWindows, QWidgetList{&Screen::instance()});
        QCOMPARE(Screen::instance().windowTitle(), QString("ぽむりか"));
        QVERIFY(!Screen::instance().windowIcon().isNull());
        QVERIFY(Screen::instance().isFullScreen());
        QCOMPARE(Screen::instance().geometry(), QGuiApplication::primaryScreen()->geometry());
        QCOMPARE(desk.backdrop->geometry(), Screen::instance().rect());
    }

    // Positions are the outer frame's; the client area is inside the border and caption bar,
    // so that neighbours meet: a frame at 63 with a client 109 wide ends where one at 180
    // begins.
    void framesMeetTheirNeighbours() {
        Desk desk;
        Window board({.name = "Board",
                      .caption = "　　　　",
                      .left = 63,
                      .top = 29,
                      .clientWidth = 109,
                      .clientHeight = 412});
        Window main({.name = "Main",
                     .caption = "ぽむりか",
                     .left = 180,
                     .top = 29,
                     .clientWidth = 309,
                     .clientHeight = 412});
        board.show();
        main.showAndActivate();
        QCOMPARE(main.framePosition(), QPoint(180, 29));
        QCOMPARE(main.geometry(), QRect(184, 51, 309, 412));
        QCOMPARE(board.frame().geometry().right() + 1, main.frame().geometry().left());
        // The active caption is drawn active, the other not; the border is the frame's.
        QCoreApplication::processEvents();
        QVERIFY(shown({190, 35}).blue() > shown({190, 35}).red() + 60);
        QCOMPARE(shown({70, 35}).red(), shown({70, 35}).blue());
        QCOMPARE(shown({63, 200}), QColor(212, 208, 200));
    }

    // A caption too long for its bar is cut short with an ellipsis, whole characters only.
    void captionsFitTheirBars_data() {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("clientWidth");
        QTest::addColumn<bool>("cut");
        QTest::newRow("fits") << "ぽむりか" << 309 << false;
        QTest::newRow("blank") << "　　" << 178 << false;
        QTest::newRow("too long") << "すきなもようでどうぞ" << 60 << true;
    }
    void captionsFitTheirBars() {
        QFETCH(QString, caption);
        QFETCH(int, clientWidth);
        QFETCH(bool, cut);
        Window w({.name = "W", .caption = caption, .clientWidth = clientWidth, .clientHeight = 50});
        const QString shown = w.frame().shownCaption();
        const QFontMetrics metrics(w.frame().captionFont());
        QVERIFY(metrics.horizontalAdvance(shown) <= w.frame().captionRect().width());
        if (!cut) {
            QCOMPARE(shown, caption);
            return;
        }
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QVERIFY(shown.size() > 1);
        QVERIFY(caption.startsWith(shown.chopped(1)));
    }

    void showingAndRaising_data() {
        QTest::addColumn<QString>("step");
        QTest::addColumn<QStringList>("stacking");
        QTest::addColumn<QString>("active");
        // Starting from A active, then B shown over it without the keyboard.
        QTest::newRow("show") << "" << QStringList{"Backdrop", "A", "B"} << "A";
        QTest::newRow("raise and activate the one under")
            << "A" << QStringList{"Backdrop", "B", "A"} << "A";
        QTest::newRow("raise and activate the one over")
            << "B" << QStringList{"Backdrop", "A", "B"} << "B";
        QTest::newRow("the backdrop stays at the bottom")
            << "Backdrop" << QStringList{"Backdrop", "A", "B"} << "Backdrop";
        QTest::newRow("others over A") << "over A" << QStringList{"Backdrop", "A", "B"} << "A";
        QTest::newRow("a hidden window stays hidden")
            << "hidden" << QStringList{"Backdrop", "A", "B"} << "A";
    }
    void showingAndRaising() {
        QFETCH(QString, step);
        QFETCH(QStringList, stacking);
        QFETCH(QString, active);
        Desk desk;
        const auto a = makeWindow("A", {10, 10});
        const auto b = makeWindow("B", {50, 50});
        const auto hidden = makeWindow("H", {90, 90});
        a->showAndActivate();
        b->show();
        if (step == "A")
            a->raiseAndActivate();
        else if (step == "B")
            b->raiseAndActivate();
        else if (step == "Backdrop")
            desk.backdrop->raiseAndActivate();
        else if (step == "over A") {
            a->raiseAndActivate();
            desktop::raiseOthersOver(a.get());
        } else if (step == "hidden")
            hidden->raiseAndActivate();
        QCOMPARE(::stacking(), stacking);
        QCOMPARE(::active(), active);
        QVERIFY(hidden->isHidden());
        // The window in front is the one the screen shows where they overlap.
        QCoreApplication::processEvents();
        const QPoint overlap(100, 100);
        QCOMPARE(Screen::instance().childAt(overlap)->objectName(), stacking.last());
    }

    // The keyboard goes with the active window: to the control that had it last, the first in
    // the tab order the first time, the window itself where none takes it; Tab goes round the
    // window's own controls only.
    void theKeyboardIsInTheActiveWindow() {
        Desk desk;
        const auto a = makeWindow("A", {10, 10});
        QPushButton* first = addButton(a.get(), "first", 10);
        QPushButton* second = addButton(a.get(), "second", 40);
        const auto b = makeWindow("B", {300, 10});
        QPushButton* other = addButton(b.get(), "other", 10);
        const auto bare = makeWindow("Bare", {600, 10});
        a->showAndActivate();
        b->show();
        bare->show();
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), second);
        QTest::keyClick(second, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), first);
        QTest::keyClick(first, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), second);
        b->raiseAndActivate();
        QCOMPARE(QApplication::focusWidget(), other);
        a->raiseAndActivate();
        QCOMPARE(QApplication::focusWidget(), second);
        bare->raiseAndActivate();
        QCOMPARE(QApplication::focusWidget(), bare.get());
        QVERIFY(bare->isActive());
        QVERIFY(!a->isActive());
    }

    // Keys come to the screen window; the active window's key preview sees each once, and a
    // window without it only the keys that come to it, not to a control.
    void keysReachTheActiveWindow() {
        Desk desk;
        const auto preview = makeWindow("Preview", {10, 10}, true);
        addButton(preview.get(), "button", 10);
        const auto plain = makeWindow("Plain", {300, 10});
        const auto withControl = makeWindow("WithControl", {600, 10});
        QLineEdit* box = new QLineEdit(withControl.get());
        QString heard;
        for (Window* w : {preview.get(), plain.get(), withControl.get()})
            w->onKeyPress([&heard, w](QChar c) { heard += w->name() + ":" + c + " "; });
        for (Window* w : {preview.get(), plain.get(), withControl.get()})
            w->show();
        QWindow* screen = Screen::instance().windowHandle();
        Screen::instance().activateWindow();
        QTRY_VERIFY(Screen::instance().isActiveWindow());
        preview->raiseAndActivate();
        QTest::keyClick(screen, Qt::Key_7);
        plain->raiseAndActivate();
        QTest::keyClick(screen, Qt::Key_8);
        withControl->raiseAndActivate();
        QTest::keyClick(screen, Qt::Key_9);
        QCOMPARE(heard, QString("Preview:7 Plain:8 "));
        QCOMPARE(box->text(), QString("9"));
    }

    // A click anywhere on a window or its frame brings it to the front with the keyboard, and
    // its activation handler runs once; a click on the backdrop activates it where it stays,
    // at the bottom.
    void aClickBringsItsWindowToTheFront_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("front");
        QTest::addColumn<QString>("active");
        QTest::newRow("caption") << QPoint(20, 15) << "A"
                                 << "A";
        QTest::newRow("border") << QPoint(11, 80) << "A"
                                << "A";
        QTest::newRow("client") << QPoint(40, 100) << "A"
                                << "A";
        QTest::newRow("control") << QPoint(25, 42) << "A"
                                 << "A";
        QTest::newRow("backdrop") << QPoint(700, 500) << "B"
                                  << "Backdrop";
    }
    void aClickBringsItsWindowToTheFront() {
        QFETCH(QPoint, at);
        QFETCH(QString, front);
        QFETCH(QString, active);
        Desk desk;
        const auto a = makeWindow("A", {10, 10});
        addButton(a.get(), "button", 0);
        const auto b = makeWindow("B", {60, 60});
        int activations = 0;
        a->onActivate([&] { ++activations; });
        a->show();
        b->showAndActivate();
        clickAt(at);
        QCOMPARE(stacking().last(), front);
        QCOMPARE(stacking().first(), QString("Backdrop"));
        QCOMPARE(::active(), active);
        QCOMPARE(activations, active == "A" ? 1 : 0);
        QCOMPARE(desk.backdropActivations, active == "Backdrop" ? 1 : 0);
        clickAt(at);
        QCOMPARE(activations, active == "A" ? 1 : 0);
        QCOMPARE(desk.backdropActivations, active == "Backdrop" ? 1 : 0);
        // A click brings nothing back to the backdrop's paint handler.
        QCoreApplication::processEvents();
        QCOMPARE(desk.backdropPaints, 0);
    }

    // Dragging the caption moves the window, never so far that the caption leaves the screen.
    void theCaptionDragsTheWindowWithinTheScreen_data() {
        QTest::addColumn<QPoint>("by");
        QTest::addColumn<QPoint>("framesAt");
        const QSize s = QGuiApplication::primaryScreen()->size();
        QTest::newRow("a little") << QPoint(30, 40) << QPoint(130, 140);
        // The caption is the frame's but its 4 px border.
        QTest::newRow("far left and up") << QPoint(-500, -500) << QPoint(-4, -4);
        QTest::newRow("far right") << QPoint(5000, 0) << QPoint(s.width() - 124, 100);
        QTest::newRow("far down") << QPoint(0, 5000)
                                  << QPoint(100, s.height() - desktop::Frame::borderWidth -
                                                     desktop::Frame::captionHeight);
    }
    void theCaptionDragsTheWindowWithinTheScreen() {
        QFETCH(QPoint, by);
        QFETCH(QPoint, framesAt);
        Desk desk;
        const auto w = makeWindow("W", {100, 100});
        w->showAndActivate();
        desktop::Frame& frame = w->frame();
        const QPoint grab(40, 10);
        QTest::mousePress(&frame, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + by),
                         frame.mapToGlobal(QPointF(grab + by)), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&frame, &move);
        QTest::mouseRelease(&frame, Qt::LeftButton, {}, frame.mapFromParent(framesAt) + grab);
        QCOMPARE(w->framePosition(), framesAt);
        QCOMPARE(frame.geometry().topLeft(), framesAt);
        QCOMPARE(w->pos(), framesAt + QPoint(4, 22));
        // Dragged, not a repaint of the backdrop.
        QCoreApplication::processEvents();
        QCOMPARE(desk.backdropPaints, 0);
    }

    // A window that hides or moves uncovers the backdrop's picture as it was: no repaint of
    // the backdrop, nothing forgotten.
    void whatAWindowCoveredShowsAgain_data() {
        QTest::addColumn<bool>("hide");
        QTest::newRow("hidden") << true;
        QTest::newRow("moved") << false;
    }
    void whatAWindowCoveredShowsAgain() {
        QFETCH(bool, hide);
        Desk desk;
        QPixmap red(400, 300);
        red.fill(Qt::red);
        {
            desktop::Surface::Painter painter(desk.backdrop->surface());
            painter.drawPicture(0, 0, red);
        }
        const auto w = makeWindow("W", {50, 50});
        w->showAndActivate();
        QCoreApplication::processEvents();
        desk.backdrop->surface().takeForgotten();
        QVERIFY(shown({100, 100}) != QColor(Qt::red));
        if (hide)
            w->hide();
        else
            w->move(600, 400);
        QCoreApplication::processEvents();
        QCOMPARE(shown({100, 100}), QColor(Qt::red));
        QCOMPARE(shown({60, 55}), QColor(Qt::red));
        QCOMPARE(desk.backdropPaints, 0);
        QVERIFY(desk.backdrop->surface().takeForgotten().isEmpty());
    }

    // A window hidden gives the keyboard back to the one that had it before, past one that has
    // gone since; its activation handler runs as it becomes active again.
    void aHiddenWindowGivesTheKeyboardBack_data() {
        QTest::addColumn<bool>("intermediateHiddenFirst");
        QTest::addColumn<QString>("getsTheKeyboard");
        QTest::newRow("the window before it") << false << "Other";
        QTest::newRow("past a window hidden first") << true << "Main";
    }
    void aHiddenWindowGivesTheKeyboardBack() {
        QFETCH(bool, intermediateHiddenFirst);
        QFETCH(QString, getsTheKeyboard);
        Desk desk;
        const auto main = makeWindow("Main", {0, 0});
        const auto other = makeWindow("Other", {100, 0});
        const auto reward = makeWindow("Reward", {200, 0});
        const auto board = makeWindow("Board", {300, 0});
        for (Window* w : {main.get(), other.get(), reward.get()})
            w->showAndActivate();
        board->show();
        QCOMPARE(active(), QString("Reward"));
        if (intermediateHiddenFirst)
            other->hide();
        reward->hide();
        QCOMPARE(active(), getsTheKeyboard);
        QVERIFY(desktop::activeWindow()->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == desktop::activeWindow());
    }

    // Closing the main window (the first made) ends the program, as does the window system
    // closing the screen window; closing another window only hides it.
    void closing_data() {
        QTest::addColumn<QString>("closed");
        QTest::addColumn<bool>("endsProgram");
        QTest::newRow("another window") << "Other" << false;
        QTest::newRow("the main window") << "Main" << true;
        QTest::newRow("the screen window") << "screen" << true;
    }
    void closing() {
        QFETCH(QString, closed);
        QFETCH(bool, endsProgram);
        const auto main = makeWindow("Main", {0, 0});
        const auto other = makeWindow("Other", {200, 0});
        Desk desk;
        main->showAndActivate();
        other->showAndActivate();
        QWidget* target = closed == "screen" ? static_cast<QWidget*>(&Screen::instance())
                          : closed == "Main" ? static_cast<QWidget*>(main.get())
                                             : static_cast<QWidget*>(other.get());
        QTimer::singleShot(0, [target] {
            target->close();
            QTimer::singleShot(0, [] { QCoreApplication::exit(7); });
        });
        QCOMPARE(runLoopUntilEnd(), endsProgram ? 0 : 7);
        if (!endsProgram) {
            QVERIFY(other->isHidden());
            QCOMPARE(active(), QString("Main"));
        }
        QVERIFY(Screen::instance().isVisible());
    }

    // The screen window follows its screen's size, with or without a window manager; the
    // windows keep their places, their captions on the screen.
    void theScreenWindowFollowsTheScreen() {
        Desk desk;
        const auto near = makeWindow("Near", {30, 40});
        const auto far = makeWindow("Far", {700, 500});
        near->show();
        far->show();
        QScreen* screen = QGuiApplication::primaryScreen();
        const QRect before = screen->geometry();
        const QRect grown(0, 0, before.width() + 320, before.height() + 256);
        emit screen->geometryChanged(grown);
        QTRY_COMPARE(Screen::instance().geometry(), grown);
        QCOMPARE(desk.backdrop->geometry(), QRect(QPoint(), grown.size()));
        QCOMPARE(near->framePosition(), QPoint(30, 40));
        QCOMPARE(far->framePosition(), QPoint(700, 500));
        // A change of the screen's size is a repaint of the backdrop.
        QCoreApplication::processEvents();
        QVERIFY(desk.backdropPaints > 0);
        const QRect shrunk(0, 0, 640, 480);
        emit screen->geometryChanged(shrunk);
        QTRY_COMPARE(Screen::instance().geometry(), shrunk);
        QCOMPARE(near->framePosition(), QPoint(30, 40));
        QCOMPARE(far->framePosition(), QPoint(640 - 124, 480 - 22));
        emit screen->geometryChanged(before);
        QTRY_COMPARE(Screen::instance().geometry(), before);
    }

    // Only the window system's repaints reach the backdrop's handler: not its settling of the
    // screen window (showing it, making it full screen, sizing it), yes to a border change of
    // the backdrop once it shows and to a direct repaint.
    void settlingPaintsAreNoRepaints() {
        Backdrop backdrop({.name = "B", .caption = "B"});
        int repaints = 0;
        backdrop.onPaint([&] { ++repaints; });
        backdrop.showCoveringScreen();
        QVERIFY(QTest::qWaitForWindowExposed(&Screen::instance()));
        QCoreApplication::processEvents();
        QCOMPARE(repaints, 0);
        backdrop.setBorder(desktop::Border::None);
        QCoreApplication::processEvents();
        QCOMPARE(repaints, 1);
        QCOMPARE(backdrop.geometry(), Screen::instance().rect());
        Screen::instance().setWindowState(Qt::WindowNoState);
        Screen::instance().resize(300, 200);
        QCoreApplication::processEvents();
        Screen::instance().setWindowState(Qt::WindowFullScreen);
        QCoreApplication::processEvents();
        QCOMPARE(repaints, 1);
        backdrop.repaint();
        QCOMPARE(repaints, 2);
    }

    // A compositor on a busy machine may lose the first pictures of a window just made full
    // screen: the whole screen is painted again 0.1 s and 1 s after the window manager has it
    // full screen at its screen's size, and not after, nor does it pose a problem.
    void theFirstFullScreenPicturesAreSentAgain() {
        Desk desk;
        const auto main = makeWindow("Main", {180, 29});
        main->showAndActivate();
        QCoreApplication::processEvents();
        // What is sent to the screen: the parts of the backdrop painted, the windows over it
        // going with them from Qt's copy.
        QRegion sent;
        int paints = 0;
        desk.backdrop->installEventFilter(
            new PaintWatch(desk.backdrop.get(), [&](const QRegion& r) {
                sent += r;
                ++paints;
            }));
        const auto sentAfter = [&](std::int64_t ms) {
            sent = QRegion();
            paints = 0;
            fakeClock().advance(ms);
            QCoreApplication::processEvents();
            return paints == 0 ? QRect() : sent.boundingRect();
        };
        const QRect whole = desk.backdrop->rect();
        QCOMPARE(sentAfter(99), QRect());
        QCOMPARE(sentAfter(1), whole);
        QCOMPARE(sentAfter(899), QRect());
        QCOMPARE(sentAfter(1), whole);
        QCOMPARE(sentAfter(60000), QRect());
        QCOMPARE(desk.backdropPaints, 0);
    }

    // A later launch brings the screen window back, minimized or not, and the keyboard with it;
    // its activation token goes where Qt's Wayland platform takes it from as it activates.
    void theScreenComesBackFromMinimized() {
        Desk desk;
        Screen::instance().setWindowState(Qt::WindowMinimized);
        QTRY_VERIFY(Screen::instance().isMinimized());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_ACTIVATION_TOKEN"); });
        Screen::instance().bringToFront("launch-2");
        QTRY_VERIFY(!Screen::instance().isMinimized());
        QVERIFY(Screen::instance().isFullScreen());
        QCOMPARE(qgetenv("XDG_ACTIVATION_TOKEN"), QByteArray("launch-2"));
    }

    // The screen window goes with the windows still in it, their frames first or not.
    void theScreenGoesWithWhatIsInIt() {
        Desk desk;
        auto* a = new Window({.name = "A", .caption = "A", .clientWidth = 50, .clientHeight = 40});
        a->showAndActivate();
        desk.backdrop.release();
        Screen::destroy();
        QVERIFY(!Screen::exists());
        QVERIFY(desktop::windows().empty());
    }

    // A screen reader meets each window as a window, named by its caption, active as the
    // program has it; the frames drawn round them not at all.
    void eachWindowIsAWindowToAScreenReader() {
        Desk desk;
        const auto a = makeWindow("すきなもようでどうぞ", {10, 10});
        const auto b = makeWindow("B", {300, 10});
        b->setAccessibleName("named");
        a->show();
        b->showAndActivate();
        QAccessibleInterface* screen = QAccessible::queryAccessibleInterface(&Screen::instance());
        QStringList children;
        for (int i = 0; i < screen->childCount(); ++i) {
            QAccessibleInterface* child = screen->child(i);
            QCOMPARE(child->role(), QAccessible::Window);
            QCOMPARE(child->parent()->object(), &Screen::instance());
            children << child->text(QAccessible::Name) +
                            (child->state().active ? QStringLiteral(" (active)") : QString());
        }
        QCOMPARE(children, (QStringList{"Backdrop", "すきなもようでどうぞ", "named (active)"}));
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(a.get());
        QCOMPARE(window->rect(), QRect(a->mapToGlobal(QPoint()), a->size()));
    }
};

POMURIKA_TEST_MAIN(FramesTest)
#include "test_frames.moc"
