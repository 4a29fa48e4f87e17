// The window-system layer: number reading, the event boundary, controls.
#include "tests/support/fakeclock.h"
#include "tests/support/headless.h"

#include "desktop/backdrop.h"
#include "desktop/screen.h"
#include "desktop/surface.h"
#include "desktop/window.h"
#include "ui/controls.h"
#include "ui/number.h"
#include "ui/random.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTimer>

#include <memory>

using namespace testing;

namespace {

// The name serves as caption too, and it is the first half of the handler names that failures are
// reported under, such as "Owner.Timer2Timer". The caller owns the window. Timers and controls
// built on its raw pointer have to go before it, so tests declare the window first and let scope
// end in reverse order.
std::unique_ptr<desktop::Window> makeWindow(const QString& name) {
    return std::make_unique<desktop::Window>(desktop::WindowLayout{
        .name = name, .caption = name, .clientWidth = 60, .clientHeight = 40});
}

} // namespace

// Qt Test runs the private slots as tests and feeds a slot from the one of the same name ending in
// "_data", once per row. Most tests build a few windows or controls on the spot, drive them
// through a direct call or a simulated event, and compare what came out. Timers are driven by hand
// on a fake clock that the tests share, so a test that moves the clock sets it back to 0. Failures
// are collected through FailureLog, except where the real error box or a reporter of the test's
// own is wanted.
class UiTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after each data row, when the row's local windows are already destroyed.
    // The screen is shared through instance(), so dropping it here keeps one row's size and
    // stacking out of the next.
    void cleanup() { desktop::Screen::destroy(); }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("value");
        QTest::newRow("0") << "0" << true << 0;
        QTest::newRow("99") << "99" << true << 99;
        QTest::newRow("+7") << "+7" << true << 7;
        QTest::newRow("-1") << "-1" << true << -1;
        QTest::newRow("leading zeros") << "007" << true << 7;
        QTest::newRow("largest") << "2147483647" << true << 2147483647;
        // The cast keeps the cell an int: 2147483648 does not fit one, so the negated literal has
        // a wider type, and Qt Test insists that a cell has exactly its column's type.
        QTest::newRow("smallest") << "-2147483648" << true << int(-2147483648LL);
        QTest::newRow("one past largest") << "2147483648" << false << 0;
        QTest::newRow("one past smallest") << "-2147483649" << false << 0;
        QTest::newRow("huge") << "123456789012345678901234567890" << false << 0;
        QTest::newRow("empty") << "" << false << 0;
        QTest::newRow("dot") << "." << false << 0;
        QTest::newRow("sign only") << "-" << false << 0;
        QTest::newRow("letters") << "abc" << false << 0;
        QTest::newRow("space") << "1 " << false << 0;
        // Full-width digits count as digits in Unicode, and QChar::isDigit accepts them, so a
        // reader built on that test would let this row through.
        QTest::newRow("full-width") << "９９" << false << 0;
        QTest::newRow("decimal") << "9.0" << false << 0;
    }

    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(int, value);
        try {
            // Both outcomes are checked against the row: returning is right only for a valid text,
            // throwing only for an invalid one. The 0 in the invalid rows is a filler that is not
            // compared.
            const int read = ui::parseWholeNumber(text);
            QVERIFY(valid);
            QCOMPARE(read, value);
        } catch (const ui::Failure& failure) {
            QVERIFY(!valid);
            // The message has to quote the text exactly as given, within its brackets, even when
            // it is empty or ends in a space.
            QVERIFY(QString::fromStdString(failure.what()).contains("「" + text + "」"));
        }
    }

    void guardReportsAndEndsOnlyTheHandler() {
        FailureLog failures;
        bool after = false;
        // The parse throws before the assignment, so "after" stays false: the rest of the handler
        // is skipped, while guard itself returns normally and the test goes on.
        ui::guard("Test.Handler", [&] {
            ui::parseWholeNumber("x");
            after = true;
        });
        QVERIFY(!after);
        QCOMPARE(failures.messages, QStringList{"「x」は整数ではありません。"});
        // A thrown int is no std::exception and carries no message. It must still be stopped and
        // reported, so only the number of reports is compared.
        ui::guard("Test.Other", [] { throw 42; });
        QCOMPARE(failures.messages.size(), 2);
    }

    // The error box quotes what was not a number, on one line and inside the screen, however
    // long the text pasted and whatever it holds.
    void theErrorBoxStaysInsideTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown"); // empty: elided
        QTest::newRow("short") << "abc"
                               << "「abc」は整数ではありません。";
        QTest::newRow("markup") << "<b>1</b>"
                                << "「<b>1</b>」は整数ではありません。";
        // The "\r\n" pair turns into one space, not two, so the three lines read "1 2 3".
        QTest::newRow("line breaks") << "1\n2\r\n3"
                                     << "「1 2 3」は整数ではありません。";
        // The closing x matters: it makes the text fail as a non-number whatever its length. An
        // empty third cell means that the exact wording depends on where the text is cut, so only
        // its shape is checked.
        QTest::newRow("100 KB") << QString(100 * 1024, u'8') + "x" << QString();
        QTest::newRow("100 KB, no break") << QString(100 * 1024, u'W') << QString();
        QTest::newRow("32767 lines") << QString("1\n").repeated(32767) << QString();
    }
    void theErrorBoxStaysInsideTheScreen() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QRect box;
        QString label;
        // These starting values fail the checks below. If the box never opens or has no label with
        // the opening bracket, the format is not PlainText, oneLine is false and the null
        // rectangle is not inside the screen.
        Qt::TextFormat format = Qt::AutoText;
        bool oneLine = false;
        // The box is modal: it is read, then closed, from inside its own loop.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            QVERIFY(modal != nullptr);
            // The frame is measured as well as the contents, since a title bar pushed off the
            // screen would be just as much out of reach.
            box = modal->frameGeometry();
            for (const QLabel* l : modal->findChildren<QLabel*>())
                if (l->text().startsWith(u'「')) {
                    label = l->text();
                    format = l->textFormat();
                    // Drawn on one line: the whole text fits the label's width.
                    oneLine =
                        l->fontMetrics().horizontalAdvance(label) <= l->contentsRect().width();
                }
            // Accepting the dialog ends its modal loop, and only then does the guard call below
            // return. Without this the test would hang there.
            static_cast<QDialog*>(modal)->accept();
        });
        // No FailureLog stands in here, so guard opens the real box and blocks. The timer set
        // above fires inside the box's loop and fills the locals, which are ready to check once
        // this call is back.
        ui::guard("Form1.Button1Click", [&] { ui::parseWholeNumber(text); });
        QVERIFY2(screen.contains(box), qPrintable(QStringLiteral("the box at %1,%2 %3x%4")
                                                      .arg(box.x())
                                                      .arg(box.y())
                                                      .arg(box.width())
                                                      .arg(box.height())));
        QVERIFY(!label.contains(u'\n'));
        QVERIFY2(oneLine, qPrintable(label));
        QCOMPARE(format, Qt::PlainText); // markup shows as typed
        if (shown.isEmpty()) {
            QVERIFY(label.contains(u'…'));
            // The cut has to fall inside the quoted text: the closing bracket and the sentence
            // after it remain, so the user still learns what is wrong.
            QVERIFY(label.endsWith("」は整数ではありません。"));
        } else {
            QCOMPARE(label, shown);
        }
    }

    void timerTickRunsBehindTheBoundaryUnderItsOwnName() {
        FailureLog failures;
        const auto owner = makeWindow("Owner");
        int runs = 0;
        // The handler refers to the timer that is being constructed. That works because it runs
        // only on a tick, after construction is complete.
        ui::Timer timer(owner.get(), "Timer2", 10, [&](QObject* sender) {
            ++runs;
            QCOMPARE(sender, static_cast<QObject*>(&timer));
            throw ui::Failure("boom");
        });
        // tick() runs the handler at once, without asking the clock, so the interval of 10 plays
        // no part. The second call shows that a handler that threw is still run the next time.
        timer.tick();
        timer.tick();
        QCOMPARE(runs, 2);
        QCOMPARE(failures.messages, (QStringList{"boom", "boom"}));
        QCOMPARE(failures.handlers, (QStringList{"Owner.Timer2Timer", "Owner.Timer2Timer"}));
    }

    // A timer told that its next ticks are idle sleeps through them, makes up what they would
    // have counted, and ticks again in step with its creation.
    void timerSleepsThroughIdleTicks_data() {
        QTest::addColumn<qint64>("idle"); // said at the first tick
        QTest::addColumn<qint64>("wakeAt");
        QTest::addColumn<QList<qint64>>("runs");
        QTest::addColumn<qint64>("madeUp");
        const qint64 never = -1;
        QTest::newRow("no idle ticks")
            << qint64{0} << never << QList<qint64>{100, 200, 300, 400} << qint64{0};
        // Ticks fall at 100, 200, 300 and 400. Told at 100 that two are idle, the timer skips 200
        // and 300, runs again at 400, and reports 2 as made up.
        QTest::newRow("two idle ticks")
            << qint64{2} << never << QList<qint64>{100, 400} << qint64{2};
        // Waking at 250 makes up the one tick already missed, at 200. The next run is at 300 and
        // not at 350, since waking does not shift the rhythm.
        QTest::newRow("woken between ticks") << qint64{ui::Timer::untilWoken} << qint64{250}
                                             << QList<qint64>{100, 300, 400} << qint64{1};
        // A tick that falls exactly on the moment of waking counts as missed: 200 and 300 are made
        // up, and the handler next runs at 400.
        QTest::newRow("woken on a tick")
            << qint64{ui::Timer::untilWoken} << qint64{300} << QList<qint64>{100, 400} << qint64{2};
        // Waking cancels idle ticks still to come. At 150 none of the ten has passed, so nothing
        // is made up and the tick at 200 runs as usual.
        QTest::newRow("woken during idle ticks")
            << qint64{10} << qint64{150} << QList<qint64>{100, 200, 300, 400} << qint64{0};
        QTest::newRow("asleep") << qint64{ui::Timer::untilWoken} << never << QList<qint64>{100}
                                << qint64{3};
    }

    void timerSleepsThroughIdleTicks() {
        QFETCH(qint64, idle);
        QFETCH(qint64, wakeAt);
        QFETCH(QList<qint64>, runs);
        QFETCH(qint64, madeUp);
        const auto owner = makeWindow("Owner");
        setTimerClock(0);
        QList<qint64> ran;
        qint64 made = 0;
        // Only the first run announces idle ticks, from inside the handler as a real one would.
        // Announcing them on later runs too would put the timer back to sleep and spoil the
        // expected times.
        ui::Timer timer(owner.get(), "Timer1", 100, [&](QObject*) {
            ran << timerClock();
            if (ran.size() == 1)
                timer.idleFor(idle);
        });
        timer.onMakeUp([&](std::int64_t n) { made += n; });
        // The wake row's time is part of the same 450 ms: after running to 250, for instance, only
        // 200 remain. Each row therefore ends at 450, between two ticks.
        if (wakeAt >= 0) {
            runTimersFor(wakeAt);
            timer.wake();
        }
        runTimersFor(450 - timerClock());
        // In the "asleep" row nothing wakes the timer, so the ticks at 200, 300 and 400 are still
        // owed at the end. This call settles them before the counts are compared.
        timer.catchUp();
        QCOMPARE(ran, runs);
        QCOMPARE(made, madeUp);
        setTimerClock(0);
    }

    void timerGoingOffEarlyDoesNotTick() {
        const auto owner = makeWindow("Owner");
        setTimerClock(0);
        int runs = 0;
        ui::Timer timer(owner.get(), "Timer1", 100, [&](QObject*) { ++runs; });
        setTimerClock(99);
        // Unlike tick(), fire() looks at the clock first. At 99 the tick due at 100 has not come,
        // so the handler stays unrun. At 100 the first call runs it and moves the due time to 200,
        // which leaves the second call nothing to do.
        timer.fire();
        QCOMPARE(runs, 0);
        setTimerClock(100);
        timer.fire();
        timer.fire();
        QCOMPARE(runs, 1);
        QCOMPARE(timer.nextDue(), 200);
        setTimerClock(0);
    }

    // The running timer is set to go off when its next tick is due on the clock:
    // a timer of 100 ms made at 1000, then each row's steps ("at T" moves the clock), then
    // the delay it is set to (-1: stopped).
    void timerIsSetForItsNextDueTick_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("delay");
        QTest::newRow("made") << QStringList{} << 100;
        QTest::newRow("gone off on time") << QStringList{"at 1100", "fire"} << 100;
        // Ticks are due at 1100, 1200, 1300 and so on, counted from creation. Going off at 1130
        // leaves 70 ms to 1200, so lateness does not add up from tick to tick.
        QTest::newRow("gone off late") << QStringList{"at 1130", "fire"} << 70;
        QTest::newRow("gone off two ticks late") << QStringList{"at 1250", "fire"} << 50;
        QTest::newRow("gone off early") << QStringList{"at 1099", "fire"} << 1;
        QTest::newRow("gone off twice in one millisecond")
            << QStringList{"at 1100", "fire", "fire"} << 100;
        QTest::newRow("two ticks in one millisecond")
            << QStringList{"at 1100", "tick", "tick"} << 100;
        // After the tick at 1100, those at 1200 and 1300 are idle. The next one that matters is at
        // 1400, which is 300 ms away.
        QTest::newRow("idle for two ticks") << QStringList{"at 1100", "fire", "idle 2"} << 300;
        QTest::newRow("asleep") << QStringList{"at 1100", "fire", "sleep"} << -1;
        QTest::newRow("woken between ticks")
            << QStringList{"at 1100", "fire", "sleep", "at 1250", "wake"} << 50;
        QTest::newRow("woken on a tick")
            << QStringList{"at 1100", "fire", "sleep", "at 1300", "wake"} << 100;
        // However long the sleep, the rhythm holds: from 3601010 the next multiple of 100 is
        // 3601100, 90 ms on.
        QTest::newRow("woken an hour later")
            << QStringList{"at 1100", "fire", "sleep", "at 3601010", "wake"} << 90;
        QTest::newRow("woken during idle ticks")
            << QStringList{"at 1100", "fire", "idle 10", "at 1150", "wake"} << 50;
        QTest::newRow("ticked by hand after going off")
            << QStringList{"at 1100", "fire", "at 1120", "tick"} << 80;
    }

    void timerIsSetForItsNextDueTick() {
        QFETCH(QStringList, steps);
        QFETCH(int, delay);
        // This test alone lets the timers run; none goes off, as no event loop runs here.
        struct Running {
            // Manual ticking is switched off before the timer is made, so that it really sets a
            // delay. The destructor restores manual ticks and the clock even when a check returns
            // early, and it runs after the timer declared below is gone.
            Running() { ui::Timer::setManualTicks(false); }
            ~Running() {
                ui::Timer::setManualTicks(true);
                setTimerClock(0);
            }
        } running;
        const auto owner = makeWindow("Owner");
        setTimerClock(1000);
        ui::Timer timer(owner.get(), "Timer1", 100, [](QObject*) {});
        for (const QString& step : steps) {
            const QStringList words = step.split(' ');
            if (words[0] == "at")
                setTimerClock(words[1].toLongLong());
            else if (words[0] == "fire")
                timer.fire();
            else if (words[0] == "tick")
                timer.tick();
            else if (words[0] == "idle")
                timer.idleFor(words[1].toLongLong());
            else if (words[0] == "sleep")
                timer.sleep();
            else if (words[0] == "wake")
                timer.wake();
            else
                QFAIL(qPrintable("no such step: " + step));
        }
        QCOMPARE(timer.delayMs(), delay);
    }

    void clicksReportUnderTheControlsName() {
        FailureLog failures;
        const auto window = makeWindow("Form5");
        QPushButton* button =
            ui::makeButton(window.get(), {.name = "Button2", .at = {0, 0, 20, 20}});
        ui::onClick(button, [](QObject*) { throw ui::Failure("button"); });
        auto* image = new ui::Image(window.get(), {.name = "Image10", .at = {20, 0, 20, 20}});
        image->onClick([](QObject*) { throw ui::Failure("image"); });
        button->click();
        QTest::mouseClick(image, Qt::LeftButton);
        QCOMPARE(failures.handlers, (QStringList{"Form5.Button2Click", "Form5.Image10Click"}));
    }

    // An error box runs a modal loop; inside a paint event it would nest one loop in a paint.
    void aFailedPaintIsReportedAfterThePaint() {
        const auto window = makeWindow("Form10");
        window->onPaint([] { throw ui::Failure("paint"); });
        window->show();
        desktop::Screen::instance().show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        bool painting = false;
        QStringList handlers;
        // This reporter takes the place of FailureLog because it has to know when it is called,
        // not only with what. repaint() paints before it returns, so the flag is up for the whole
        // paint.
        ui::setFailureReporter([&](const QString& handler, const QString&) {
            QVERIFY2(!painting, "reported inside the paint");
            handlers << handler;
        });
        painting = true;
        window->repaint();
        painting = false;
        // The report waits in the event queue, and this check runs the loop until it comes. Only
        // the first entry is compared, since a window may be painted, and fail, more than once.
        QTRY_VERIFY(!handlers.isEmpty());
        QCOMPARE(handlers.first(), QString("Form10.FormPaint"));
        // The reporter holds references to this test's locals, so it must be taken out before they
        // go.
        ui::setFailureReporter({});
    }

    // Every way Qt reaches a handler reports the handler's failure under its name and the
    // program goes on: the failure is caught in the program's own frames, never thrown
    // through Qt's, which cannot carry it on every architecture.
    void everyEntryReportsItsFailureAndTheProgramGoesOn_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("handler");
        QTest::newRow("create") << "create"
                                << "Form5.FormCreate";
        QTest::newRow("activate") << "activate"
                                  << "Form5.FormActivate";
        QTest::newRow("paint") << "paint"
                               << "Form5.FormPaint";
        QTest::newRow("key press") << "key"
                                   << "Form5.FormKeyPress";
        QTest::newRow("button click") << "button"
                                      << "Form5.Button2Click";
        QTest::newRow("image click") << "image"
                                     << "Form5.Image10Click";
        QTest::newRow("timer") << "timer"
                               << "Form5.Timer1Timer";
        QTest::newRow("timer making up idle ticks") << "make-up"
                                                    << "Form5.Timer1Timer";
    }
    void everyEntryReportsItsFailureAndTheProgramGoesOn() {
        QFETCH(QString, entry);
        QFETCH(QString, handler);
        setTimerClock(0);
        FailureLog failures;
        const auto other = makeWindow("Form1");
        const auto window =
            std::make_unique<desktop::Window>(desktop::WindowLayout{.name = "Form5",
                                                                    .caption = "Form5",
                                                                    .left = 100,
                                                                    .clientWidth = 80,
                                                                    .clientHeight = 60,
                                                                    .keyPreview = true});
        // Handlers are attached for all the entries, but only the one named by the row throws. A
        // report from a wrong place would therefore show up as a different name.
        const auto fails = [&entry](const QString& kind) {
            if (entry == kind)
                throw ui::Failure(kind);
        };
        window->onCreate([&] { fails("create"); });
        window->onActivate([&] { fails("activate"); });
        window->onPaint([&] { fails("paint"); });
        window->onKeyPress([&](QChar) { fails("key"); });
        QPushButton* button =
            ui::makeButton(window.get(), {.name = "Button2", .at = {0, 0, 20, 20}});
        ui::onClick(button, [&](QObject*) { fails("button"); });
        auto* image = new ui::Image(window.get(), {.name = "Image10", .at = {20, 0, 20, 20}});
        image->onClick([&](QObject*) { fails("image"); });
        ui::Timer timer(window.get(), "Timer1", 100, [&](QObject*) { fails("timer"); });
        timer.onMakeUp([&](std::int64_t) { fails("make-up"); });
        bool later = false;
        QPushButton* next = ui::makeButton(other.get(), {.name = "Button1", .at = {0, 0, 20, 20}});
        ui::onClick(next, [&](QObject*) { later = true; });
        desktop::Screen::instance().show();
        other->show();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop::Screen::instance()));
        // Activating the other window first makes the later click on Form5 a real change of active
        // window. The loop is then run and the log emptied, because merely showing the windows may
        // already have run the failing activate or paint handler.
        other->raiseAndActivate();
        QCoreApplication::processEvents();
        failures.handlers.clear();
        // Each as Qt delivers it: an event, or a call queued in its event loop.
        const auto queued = [](QObject* to, auto fn) {
            // The call goes through Qt's event loop, so Qt's frames lie between the test and the
            // handler. Called directly, an exception that escaped would not cross them.
            QMetaObject::invokeMethod(to, fn, Qt::QueuedConnection);
            QCoreApplication::processEvents();
        };
        if (entry == "create") {
            queued(window.get(), [&] { window->runCreate(); });
        } else if (entry == "activate") {
            // The point (60, 50) lies inside the 80 by 60 window but clear of the button and the
            // image, which end at x = 40, so the window itself gets the click.
            QTest::mouseClick(window.get(), Qt::LeftButton, {}, {60, 50});
        } else if (entry == "paint") {
            window->repaint();
        } else if (entry == "key") {
            window->raiseAndActivate();
            // The key goes to the screen's native window, so it has to be passed on from there to
            // the window just raised.
            QTest::keyClick(desktop::Screen::instance().windowHandle(), Qt::Key_7);
        } else if (entry == "button") {
            QTest::mouseClick(button, Qt::LeftButton);
        } else if (entry == "image") {
            QTest::mouseClick(image, Qt::LeftButton);
        } else if (entry == "timer") {
            setTimerClock(100);
            queued(&timer, [&] { timer.fire(); });
        } else {
            // At 350 the sleeping timer owes the ticks at 100, 200 and 300. Waking hands them to
            // the make-up handler, which throws; its failure is reported under the timer's own
            // name, like that of a tick.
            timer.sleep();
            setTimerClock(350);
            queued(&timer, [&] { timer.wake(); });
        }
        // The whole list is compared, so a failure reported twice or under a second name does not
        // pass. The click that follows shows that another window's handler still runs.
        QTRY_COMPARE(failures.handlers, QStringList{handler});
        QTest::mouseClick(next, Qt::LeftButton);
        QVERIFY(later);
        QVERIFY(window->isVisible());
        setTimerClock(0);
    }

    // The kept drawing survives a resize that comes before its paint: the grown surface keeps
    // it where it waits to show, and the new rows are the window's colour.
    void keptDrawingSurvivesAResizeBeforeItsPaint() {
        const auto window = std::make_unique<desktop::Backdrop>(desktop::WindowLayout{
            .name = "Backdrop", .caption = "Backdrop", .clientWidth = 100, .clientHeight = 80});
        window->show();
        desktop::Screen::instance().setGeometry(0, 0, 400, 300);
        desktop::Screen::instance().show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        // Empties what has gathered while the window was first shown, so that the region taken at
        // the end comes from the resize alone.
        window->surface().takeForgotten();
        QPixmap red(20, 20);
        red.fill(Qt::red);
        {
            // The inner scope ends the painter before the surface is resized and read. No events
            // run between the drawing and the resize, so the red square is still unpainted on
            // screen at that point.
            desktop::Surface::Painter painter(window->surface());
            painter.drawPicture(10, 10, red);
        }
        window->resize(160, 120);
        QCoreApplication::processEvents();
        const QImage& kept = window->surface().image();
        QCOMPARE(kept.size(), QSize(160, 120));
        // The three points tell the cases apart: (15, 15) is in the red square, (150, 110) is in
        // the part added beyond 100 by 80, and (50, 50) is old surface outside the square.
        QCOMPARE(kept.pixelColor(15, 15), QColor(Qt::red));
        QCOMPARE(kept.pixelColor(150, 110), ui::clGreen);
        QCOMPARE(kept.pixelColor(50, 50), ui::clGreen);
        // The resize asked for the rest: a paint request everywhere but where the drawing
        // waited to show.
        const QRegion requested = window->surface().takeForgotten();
        QVERIFY(requested.contains(QPoint(150, 110)));
        QVERIFY(!requested.intersects(QRect(10, 10, 20, 20)));
    }

    // The chosen item's dot is dark on its white circle; the captions keep the group's colour.
    void chosenRadioItemShowsADarkDot() {
        QWidget parent;
        parent.resize(200, 60);
        ui::RadioGroup group(&parent, {.name = "R",
                                       .at = {0, 0, 121, 33},
                                       .caption = "もんだいの出しかた",
                                       .items = {"じどう", "ボタン"},
                                       .font = {QStringLiteral("DejaVu Sans"), 11, ui::clWhite}});
        for (int chosen : {0, 1}) {
            group.setItemIndex(chosen);
            QRadioButton* item = group.item(chosen);
            QCOMPARE(item->palette().color(QPalette::WindowText), ui::clWhite);
            QStyleOptionButton option;
            option.initFrom(item);
            // The style is asked where the circle lies, so the check does not depend on one
            // style's measurements.
            const QRect indicator =
                item->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, item);
            const QImage shot = item->grab().toImage();
            const QColor centre = shot.pixelColor(indicator.center());
            QVERIFY2(centre.lightness() < 100, qPrintable(centre.name()));
            // Two pixels inside the lower edge the circle must be light: for an indicator 13 high,
            // that is 4 below the centre. Without this, an item filled dark all over would pass.
            QVERIFY(shot.pixelColor(indicator.center() + QPoint(0, indicator.height() / 2 - 2))
                        .lightness() > 150);
        }
    }

    void labelSizing_data() {
        QTest::addColumn<int>("sizing");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("keepsStoredWidth");
        // GrowToText treats the stored 60 as a minimum, so a short text leaves it alone and a long
        // one widens it. SizeToText takes the text's width even when that is narrower.
        QTest::newRow("grow, short text") << int(ui::LabelSizing::GrowToText) << "1" << true;
        QTest::newRow("grow, long text")
            << int(ui::LabelSizing::GrowToText) << "ながいながいながいことば" << false;
        QTest::newRow("size to text") << int(ui::LabelSizing::SizeToText) << "1" << false;
    }

    void labelSizing() {
        QFETCH(int, sizing);
        QFETCH(QString, caption);
        QFETCH(bool, keepsStoredWidth);
        QWidget parent;
        ui::Label label(&parent, {.name = "L",
                                  .at = {5, 6, 60, 20},
                                  .font = {QStringLiteral("DejaVu Sans"), 19, ui::clWhite},
                                  .sizing = ui::LabelSizing(sizing)});
        // Shown before the caption is set, because a label that does not show yet keeps its stored
        // size.
        parent.show();
        label.setCaption(caption);
        QCOMPARE(label.pos(), QPoint(5, 6));
        const int textWidth = QFontMetrics(label.font()).horizontalAdvance(caption);
        QCOMPARE(label.width(), keepsStoredWidth ? 60 : textWidth);
    }

    // A label that does not show yet is measured when it shows, before it is painted.
    void hiddenLabelIsMeasuredWhenItShows() {
        QWidget parent;
        ui::Label label(&parent, {.name = "L",
                                  .at = {5, 6, 60, 20},
                                  .font = {QStringLiteral("DejaVu Sans"), 19, ui::clWhite},
                                  .sizing = ui::LabelSizing::SizeToText});
        const QString caption = QStringLiteral("ながいながいことば");
        label.setCaption(caption);
        QCOMPARE(label.size(), QSize(60, 20));
        parent.show();
        const QFontMetrics metrics(label.font());
        QCOMPARE(label.size(), QSize(metrics.horizontalAdvance(caption), metrics.height()));
        // The second round checks that measuring happens on later showings as well, and that the
        // label can shrink.
        label.hide();
        label.setCaption(QStringLiteral("み"));
        label.show();
        QCOMPARE(label.width(), metrics.horizontalAdvance(QStringLiteral("み")));
    }

    void imageClickNeedsPressAndReleaseInside() {
        QWidget parent;
        ui::Image image(&parent, {.name = "I", .at = {0, 0, 20, 20}});
        int clicks = 0;
        image.onClick([&](QObject*) { ++clicks; });
        QTest::mouseClick(&image, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        QTest::mouseClick(&image, Qt::RightButton);
        QCOMPARE(clicks, 1);
        QTest::mousePress(&image, Qt::LeftButton);
        // The release lands at (30, 30), outside the 20 by 20 image, so the press is abandoned and
        // the count stays at 1.
        QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(30, 30));
        QCOMPARE(clicks, 1);
    }

    void imageDrawsNaturalSizeOrStretched() {
        QPixmap picture(4, 4);
        picture.fill(Qt::red);
        for (bool stretch : {false, true}) {
            ui::Image image(nullptr, {.name = "I", .at = {0, 0, 8, 8}, .stretch = stretch});
            // The blue background has to be painted for the test to tell a bare pixel from a
            // covered one. At (6, 6) a 4 by 4 picture shows blue in its natural size and red when
            // stretched to 8 by 8.
            image.setAutoFillBackground(true);
            QPalette pal = image.palette();
            pal.setColor(QPalette::Window, Qt::blue);
            image.setPalette(pal);
            image.setPicture(picture);
            const QImage shot = image.grab().toImage();
            QCOMPARE(shot.pixelColor(1, 1), QColor(Qt::red));
            QCOMPARE(shot.pixelColor(6, 6), stretch ? QColor(Qt::red) : QColor(Qt::blue));
        }
    }

    void realsStayBelowOne() {
        ui::Random random;
        // The fixed seed gives the same draws on each run. The upper end matters for scaling: with
        // r equal to 1.0, int(r * 9) would be 9, one past the last of nine places.
        random.seed(3);
        for (int i = 0; i < 100000; ++i) {
            const double r = random.real01();
            QVERIFY(r >= 0.0 && r < 1.0);
        }
    }
};

POMURIKA_TEST_MAIN(UiTest)
#include "test_ui.moc"
