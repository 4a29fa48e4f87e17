#pragma once

#include "ui/failure.h"
#include "ui/fonts.h"

#include <QEvent>
#include <QStringList>
#include <QTest>
#include <QWidget>

namespace testing {

// Sets the offscreen platform unless one is given, and holds every timer: tests call the tick
// handlers themselves.
void prepareHeadless();

// The clock stands still in tests until they move it (see FakeClock).
void setTimerClock(std::int64_t ms);
std::int64_t timerClock();
// Moves the clock on, and every timer goes off when it comes due, sleeping through
// its idle ticks as in the running program. Returns how often a timer went off.
int runTimersFor(std::int64_t ms);
// Moves the clock on, ticking every timer at every interval as if none ever slept.
int tickTimersFor(std::int64_t ms);

// Runs the event loop until the program ends it (its exit code), or gives up after five
// seconds (99).
int runLoopUntilEnd();

// Counts the paints that reach a window itself, each one a run of its paint handler.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* window) : window_(window) { window->installEventFilter(this); }
    ~PaintCounter() override { window_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
    int count = 0;

private:
    QWidget* window_;
};

// Collects the reports of the error box instead of showing it.
class FailureLog {
public:
    FailureLog();
    ~FailureLog();
    QStringList messages;
    QStringList handlers;
};

// Counts the beeps instead of sounding them.
class BeepCounter {
public:
    BeepCounter();
    ~BeepCounter();
    int count = 0;
};

} // namespace testing

#define POMURIKA_TEST_MAIN(TestClass)                                                              \
    int main(int argc, char** argv) {                                                              \
        testing::prepareHeadless();                                                                \
        ui::Application app(argc, argv);                                                           \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
