#include "app/form10.h"

#include "art/form9.h"
#include "drill/drimola.h"
#include "hints/form2.h"
#include "rewards/form3.h"
#include "rewards/form4.h"
#include "rewards/form5.h"
#include "rewards/form6.h"

TForm10* Form10 = nullptr;

namespace {

// The normal bounds play no part: the backdrop is shown full screen.
const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form10"),
    .caption = QStringLiteral("Form10"),
    .left = 7,
    .top = 5,
    .clientWidth = 105,
    .clientHeight = 84,
    .fixedSize = false,
    .keepsDrawing = true, // the wallpaper patterns
    // The window manager's own settling of the backdrop at start poses no second problem.
    .ignoresSettling = true,
};

} // namespace

TForm10::TForm10() : ui::Window(windowLayout) {
    Timer1 = new ui::Timer(this, "Timer1", 10, [this](QObject* s) { Timer1Timer(s); });
    onPaint([this] { FormPaint(this); });
    onActivate([this] { FormActivate(this); });
}

void TForm10::Timer1Timer(QObject* Sender) {
    BackdropTicks += 1;
    // Wrap to 10, past the sequence, so that the wrap never runs a step again.
    if (BackdropTicks > 10000)
        BackdropTicks = 10;
    switch (BackdropTicks) {
    case 1:
        setBorder(ui::Border::None);
        break;
    case 3:
        if (!isVisible())
            showCoveringScreen();
        break;
    case 4:
        Form9->showInFront();
        break;
    case 5:
        DRIMOLA->bringToFront();
        break;
    case 6:
        DRIMOLA->Button13Click(Sender);
        break;
    default:
        break;
    }
}

void TForm10::FormPaint(QObject*) { BackdropTicks = 0; }

void TForm10::FormActivate(QObject*) {
    DRIMOLA->bringToFront();
    // The board, the companion and a reward window that were showing stay in sight: the
    // reward windows that wait for their own buttons would otherwise be out of reach for good.
    for (ui::Window* w : {static_cast<ui::Window*>(Form2), static_cast<ui::Window*>(Form6),
                          static_cast<ui::Window*>(Form4), static_cast<ui::Window*>(Form3),
                          static_cast<ui::Window*>(Form5)})
        w->keepInFront();
    Form9->bringToFront();
}
