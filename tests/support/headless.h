#pragma once

#include "ui/failure.h"
#include "ui/fonts.h"

#include <QStringList>
#include <QTest>

namespace testing {

// Sets the offscreen platform unless one is given, and holds every timer: tests call the tick
// handlers themselves.
void prepareHeadless();

// Runs the event loop until the program ends it (its exit code), or gives up after five
// seconds (99).
int runLoopUntilEnd();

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
        ui::installFontSubstitutions();                                                            \
        TestClass tc;                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
