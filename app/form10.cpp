#include "app/form10.h"

#include "art/form9.h"
#include "drill/drimola.h"

TForm10* Form10 = nullptr;
BackdropState Backdrop;

namespace {

// The normal bounds play no part: the backdrop is shown maximized.
const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form10"),
    .caption = QStringLiteral("Form10"),
    .left = 7,
    .top = 5,
    .clientWidth = 105,
    .clientHeight = 84,
    .fixedSize = false,
};

} // namespace

TForm10::TForm10() : ui::Window(windowLayout) {
    Timer1 = new ui::Timer(this, "Timer1", 10, "Form10.Timer1Timer",
                           [this](QObject* s) { Timer1Timer(s); });
    onPaint("Form10.FormPaint", [this] { FormPaint(this); });
    onActivate("Form10.FormActivate", [this] { FormActivate(this); });
}

void TForm10::Timer1Timer(QObject* Sender) {
    Backdrop.BackdropTicks += 1;
    // Wrap to 10, past the sequence, so that the wrap never runs a step again.
    if (Backdrop.BackdropTicks > 10000)
        Backdrop.BackdropTicks = 10;
    switch (Backdrop.BackdropTicks) {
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

void TForm10::FormPaint(QObject*) { Backdrop.BackdropTicks = 0; }

void TForm10::FormActivate(QObject*) {
    DRIMOLA->bringToFront();
    Form9->bringToFront();
}
