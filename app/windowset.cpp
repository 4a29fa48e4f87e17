/*
 * Builds and tears down the program's windows through their global pointers, by which the windows
 * also reach one another without null checks. The order therefore matters: the main window comes
 * first and goes last, while the backdrop, whose timer drives others, does the reverse.
 */
#include "app/windowset.h"

#include "app/form10.h"
#include "art/form1.h"
#include "art/form7.h"
#include "art/form9.h"
#include "desktop/screen.h"
#include "drill/drillstate.h"
#include "drill/drimola.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

namespace app {
namespace {

template <class T> T* create(T*& reference) {
    reference = new T;
    reference->runCreate();
    return reference;
}

// Deleting null does nothing, so a window never created or already destroyed may pass through
// here.
template <class T> void destroy(T*& reference) {
    delete reference;
    reference = nullptr;
}

} // namespace

void createWindowSet() {
    create(DRIMOLA);
    create(Form2);
    create(Form3);
    create(Form4);
    create(Form5);
    create(Form6);
    create(Form1);
    create(Form7);
    create(Form9);
    create(Form10)->showCoveringScreen();
}

void showMainWindow() { DRIMOLA->showAndActivate(); }

void bringMainWindowBack(const QString& token) {
    desktop::Screen::instance().bringToFront(token);
    DRIMOLA->raiseAndActivate();
}

void destroyWindowSet() {
    destroy(Form10);
    destroy(Form9);
    destroy(Form7);
    destroy(Form1);
    destroy(Form6);
    destroy(Form5);
    destroy(Form4);
    destroy(Form3);
    destroy(Form2);
    destroy(DRIMOLA);
    Drill = DrillState{};
    desktop::Screen::destroy();
}

} // namespace app
