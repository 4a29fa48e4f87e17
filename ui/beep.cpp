/*
 * Sends each beep through one replaceable function; the setter hands back the one it replaced, and
 * an empty function brings the bell back.
 */
#include "ui/beep.h"

#include <QApplication>

#include <utility>

namespace ui {
namespace {

std::function<void()>& beeper() {
    static std::function<void()> current = bell;
    return current;
}

} // namespace

void beep() { beeper()(); }

std::function<void()> setBeeper(std::function<void()> next) {
    if (!next)
        next = bell;
    return std::exchange(beeper(), std::move(next));
}

void bell() { QApplication::beep(); }

} // namespace ui
