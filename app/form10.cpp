#include "app/form10.h"

#include "app/fonts.h"

#include "art/form9.h"
#include "drill/drimola.h"
#include "ui/accessible.h"

#include <iterator>

TForm10* Form10 = nullptr;

namespace {

// The normal bounds play no part: the backdrop is shown full screen.
const desktop::WindowLayout windowLayout{
    .name = QStringLiteral("Form10"),
    .caption = QStringLiteral("Form10"),
    .left = 7,
    .top = 5,
    .clientWidth = 105,
    .clientHeight = 84,
    .font = app::windowFont,
};

// The start sequence: at these counts since the last repaint, these steps.
struct StartStep {
    std::int32_t tick;
    void (*run)(TForm10& backdrop, QObject* sender);
};

constexpr StartStep startSequence[] = {
    {1, [](TForm10& backdrop, QObject*) { backdrop.setBorder(desktop::Border::None); }},
    {3,
     [](TForm10& backdrop, QObject*) {
         if (!backdrop.isVisible())
             backdrop.showCoveringScreen();
     }},
    {4, [](TForm10&, QObject*) { Form9->showAndActivate(); }},
    {5, [](TForm10&, QObject*) { DRIMOLA->raiseAndActivate(); }},
    {6, [](TForm10&, QObject* sender) { DRIMOLA->Button13Click(sender); }},
};
constexpr std::int32_t lastStep = std::end(startSequence)[-1].tick;

// The count wraps to 10, past the sequence, so that the wrap never runs a step again. The
// timer sleeps past the last step; the ticks it slept through are added at once on waking.
constexpr std::int32_t wrapAbove = 10000;
constexpr std::int32_t wrapTo = 10;

std::int32_t addTicks(std::int32_t ticks, std::int64_t more) {
    const std::int64_t n = std::int64_t{ticks} + more;
    if (n <= wrapAbove)
        return static_cast<std::int32_t>(n);
    return static_cast<std::int32_t>(wrapTo + (n - wrapAbove - 1) % (wrapAbove - wrapTo + 1));
}

} // namespace

// The backdrop's surface keeps the wallpaper patterns; the window manager's own settling of
// the screen window, however late, poses no second problem.
TForm10::TForm10() : desktop::Backdrop(windowLayout) {
    // Its caption is the window's internal name; a screen reader says what the child sees.
    setAccessibleName(QStringLiteral("かべがみ"));
    Timer1 = new ui::Timer(this, "Timer1", 10, [this](QObject* s) { Timer1Timer(s); });
    Timer1->onMakeUp([this](std::int64_t idle) { BackdropTicks = addTicks(BackdropTicks, idle); });
    onPaint([this] { FormPaint(this); });
    onActivate([this] { FormActivate(this); });
}

void TForm10::Timer1Timer(QObject* Sender) {
    BackdropTicks = addTicks(BackdropTicks, 1);
    for (const StartStep& step : startSequence)
        if (step.tick == BackdropTicks)
            step.run(*this, Sender);
    // Past its last step the sequence waits for the next repaint.
    if (BackdropTicks >= lastStep)
        Timer1->sleep();
}

void TForm10::FormPaint(QObject*) {
    Timer1->wake();
    BackdropTicks = 0;
}

void TForm10::FormActivate(QObject*) {
    DRIMOLA->raiseAndActivate();
    // The board, the companion and a reward window that were showing stay in sight over the
    // main window, in their order: the reward windows that wait for their own buttons would
    // otherwise be out of reach for good.
    desktop::raiseOthersOver(DRIMOLA);
    Form9->raiseAndActivate();
}
