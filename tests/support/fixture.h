#pragma once

#include "app/form10.h"
#include "app/windowset.h"
#include "drill/drillstate.h"
#include "drill/drimola.h"
#include "tests/support/headless.h"
#include "ui/controls.h"

#include <QApplication>

namespace testing {

// The program as the event loop starts it, with a repeatable clock behind every reseed.
void startProgram(std::uint64_t clockStart = 1);
void stopProgram();
// The ten windows in their order of creation, and one of them by name.
QList<desktop::Window*> allWindows();
desktop::Window* windowNamed(const QString& name);
// Ticks the backdrop six times: the start sequence up to the first problem.
void runStartSequence();
// A new problem as "もんだい" poses it, then set to m − s.
void poseProblem(int minuend, int subtrahend);
// The keypad's button for a digit.
QPushButton* keypad(int digit);
// Types a digit on the keypad and lets the pencil animation run to the judgement.
void answer(int digit);

} // namespace testing
