#include "art/form1.h"

TForm1* Form1 = nullptr;

namespace {

// Its stored size is an outer one of 591 × 436; the client area is that less a plain frame.
const ui::WindowLayout windowLayout{
    .name = QStringLiteral("Form1"),
    .caption = QStringLiteral("Form1"),
    .left = 35,
    .top = 20,
    .clientWidth = 583,
    .clientHeight = 409,
    .border = ui::Border::Single,
    .colour = QColor(240, 240, 240),
};

} // namespace

TForm1::TForm1() : ui::Window(windowLayout) {}
