#include "ui/beep.h"

#include <QApplication>

#include <utility>

namespace ui {
namespace {

std::function<void()>& beeper() {
    static std::function<void()> current = [] { QApplication::beep(); };
    return current;
}

} // namespace

void beep() { beeper()(); }

std::function<void()> setBeeper(std::function<void()> next) {
    if (!next)
        next = [] { QApplication::beep(); };
    return std::exchange(beeper(), std::move(next));
}

} // namespace ui
