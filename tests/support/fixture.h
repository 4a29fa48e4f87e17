#pragma once

#include "app/form10.h"
#include "app/windowset.h"
#include "drill/drillstate.h"
#include "drill/drimola.h"
#include "ui/controls.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QStringList>
#include <QTest>

namespace testing {

// Sets the offscreen platform unless one is given, and holds every timer: tests call the tick
// handlers themselves.
void prepareHeadless();

// The program as the event loop starts it, with a repeatable clock behind every reseed.
void startProgram(std::uint64_t clockStart = 1);
void stopProgram();
// Ticks the backdrop six times: the start sequence up to the first problem.
void runStartSequence();
// A new problem as "もんだい" poses it, then set to m − s.
void poseProblem(int minuend, int subtrahend);
// Types a digit on the keypad and lets the pencil animation run to the judgement.
void answer(int digit);

// Collects the reports of the error box instead of showing it.
class FailureLog {
public:
    FailureLog();
    ~FailureLog();
    QStringList messages;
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
        QApplication app(argc, argv);                                                              \
        QApplication::setQuitOnLastWindowClosed(false);                                            \
        ui::installFontSubstitutions();                                                            \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
