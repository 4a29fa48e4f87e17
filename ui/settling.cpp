#include "ui/settling.h"

namespace ui {
namespace {

// The states the program asks for; the window manager's own (active, for one) do not count.
constexpr Qt::WindowStates askable = Qt::WindowFullScreen | Qt::WindowMaximized;

} // namespace

void Settling::shown(QSize size, Qt::WindowStates state) {
    asked_ = size;
    askedState_ = state & askable;
    reaching_ = true;
    repaintAsked_ = false;
}

void Settling::resized(QSize size) {
    if (size == asked_)
        reached_ = true;
}

void Settling::stateChanged(Qt::WindowStates state) {
    if ((state & askable) == askedState_)
        reached_ = true;
}

void Settling::borderChanged() {
    if (!reaching_)
        repaintAsked_ = true;
}

bool Settling::paint(QSize size, Qt::WindowStates state) {
    const bool settling = (reaching_ || reached_) && !repaintAsked_;
    reached_ = false;
    repaintAsked_ = false;
    if (size == asked_ && (state & askable) == askedState_)
        reaching_ = false;
    return settling;
}

} // namespace ui
